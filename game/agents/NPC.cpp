/*
 * Carries a pooled character from initialization to its despawn. OnInitialized gathers the body
 * parts, drag points, dragging hand and script manager that the later methods work on, so it has
 * to run before them. Spawn and respawn place the body through TeleportTo, which snaps it to the
 * navigation mesh. OnUpdate then takes it across off-mesh links once their door lets it through.
 * OnUpdate and TeleportTo share the crossing routine's handle: one starts a crossing when none is
 * running, the other stops it before moving the body elsewhere.
 */
#include "game/agents/NPC.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/agents/AIUtils.h"
#include "game/agents/NPCChainSaw.h"
#include "game/agents/script/AIScriptCommandManager.h"
#include "game/core/IRound.h"
#include "game/world/SpawnPoints.h"
#include "game/world/AnimatedInteractiveObjects.h"
#include "game/core/Tags.h"

namespace game {

using engine::Vec3;

void NPC::Reflect(engine::Fields& f) {
    Agent::Reflect(f);
    f.Field("NPCType", m_NPCType);
    f.Field("PreCacheAmount", m_PreCacheAmount);
    f.Field("MaxHealth", m_MaxHealth);
    f.Field("LoopSound", m_LoopSound);
}

void NPC::State(engine::Fields& f) {
    Agent::State(f);
    bool script = IsScriptRunning(), crossing = IsCrossingLink();
    float speed = Speed();
    f.Field("IsScriptRunning", script);
    f.Field("IsCrossingLink", crossing);
    f.Field("Speed", speed);
}

// A route still being worked out counts as moving, so the speed is reported from the moment a
// destination is pending, not just once the path is there.
float NPC::Speed() const {
    const engine::nav::NavAgent* nav = Navigation();
    // A character standing without a route makes no steps, stopped or not.
    if (!nav || nav->isStopped() || (!nav->hasPath() && !nav->pathPending())) return 0;
    return nav->speed();
}

AIScriptCommandManager* NPC::ScriptManager() const {
    return m_ScriptManager.Get();
}

bool NPC::IsScriptRunning() const {
    const AIScriptCommandManager* m = m_ScriptManager.Get();
    return m && m->IsRunning();
}

namespace {
// Active below the character, whether or not the character itself is on yet: pooled copies are
// initialized while switched off.
bool IsActiveBelow(const engine::Component& c, const engine::Transform& root) {
    // Only behaviours carry an enabled switch; other components are judged by their nodes alone.
    if (c.isBehaviour() && !static_cast<const engine::Behaviour&>(c).enabled()) return false;
    // The walk ends before root, so a component sitting on root itself passes without a node test.
    for (const engine::Transform* t = &c.transform(); t && t != &root; t = t->parent())
        if (!t->gameObject().activeSelf()) return false;
    return true;
}

template <class T>
void CollectActiveBelow(const engine::Component& root, std::vector<engine::Ref<T>>& out) {
    std::vector<T*> all;
    // Nodes that are switched off are asked for too, since root may be off itself; IsActiveBelow
    // then sorts out the ones off in their own right.
    root.GetComponentsInChildren<T>(all, true);
    out.clear();
    for (T* t : all)
        if (IsActiveBelow(*t, root.transform())) out.emplace_back(t);
}
} // namespace

void NPC::OnInitialized() {
    CollectActiveBelow(*this, m_BodyParts);
    m_ScriptManager = GetComponent<AIScriptCommandManager>();
    CollectActiveBelow(*this, m_DragPoints);
    // The first hand switched on below the character drags for it.
    std::vector<IBodyDragger*> draggers;
    GetComponentsInChildren<IBodyDragger>(draggers, true);
    m_Dragger = nullptr;
    for (IBodyDragger* d : draggers)
        if (IsActiveBelow(dynamic_cast<const engine::Component&>(*d), transform())) {
            m_Dragger = d;
            break;
        }
    for (size_t i = m_BodyParts.size(); i-- > 0;)
        if (Bodypart* part = m_BodyParts[i].Get()) part->Initialize(this);
    if (engine::nav::NavAgent* nav = Navigation()) {
        // The agent must wait on a link instead of crossing by itself: OnUpdate looks for the door
        // first and starts the crossing routine.
        nav->SetAutoTraverseOffMeshLink(false);
        nav->SetUpdatePosition(true);
        nav->SetUpdateRotation(true);
    }
    if (engine::anim::Animator* a = Animation()) m_DeadParam = a->ParameterId("Dead");
    IgnoreOwnContacts();
}

void NPC::IgnoreOwnContacts() {
    // A body's own parts overlap at every joint and inside its volume: never a contact worth a test.
    std::vector<engine::physics::Collider*> shapes;
    GetComponentsInChildren<engine::physics::Collider>(shapes, true);
    engine::physics::PhysicsWorld& physics = world().physics();
    // The inner loop starts after i, so a pair is handed over once and no shape is paired with
    // itself: 4 shapes make 6 calls.
    for (size_t i = 0; i < shapes.size(); ++i)
        for (size_t j = i + 1; j < shapes.size(); ++j)
            physics.IgnoreCollision(*shapes[i], *shapes[j]);
}

void NPC::ResetAgent() {
    DisableRagdoll();
    m_Health = m_MaxHealth;
    // The script starts before the spawn places the body; its first command must see it there.
    if (const SpawnPoint* point = GetSpawnPoint()) {
        // The raw spawn position, not yet snapped to the mesh; OnSpawn does that later through
        // TeleportTo.
        SetPosition(point->Position());
        // LookAt wants a place, not a direction: a point at (2, 0, 3) with forward (0, 0, 1) makes
        // the body look at (2, 0, 4).
        transform().LookAt(point->Position() + point->Forward(), Vec3(0, 1, 0));
    }
}

void NPC::OnSpawn(SpawnPoint* spawnPoint) {
    Agent::OnSpawn(spawnPoint);
    if (spawnPoint) TeleportTo(spawnPoint->Position());
    StartLoopSound();
}

void NPC::OnRespawn(SpawnPoint* spawnPoint) {
    ResetBodyParts();
    m_Health = m_MaxHealth;
    if (spawnPoint) TeleportTo(spawnPoint->Position());
}

void NPC::OnDespawn() {
    ResetBodyParts();
    StopLoopSound();
}

void NPC::ResetBodyParts() {
    for (const auto& ref : m_BodyParts)
        if (Bodypart* part = ref.Get()) part->ResetToDefault();
}

// Looks for the mesh within kTeleportReach, using the agent's own area mask so that it lands on
// ground this agent may walk. With the nearest mesh 2 m away nothing is found and neither the body
// nor a running crossing is touched. Without an agent the body is simply set on the point found.
void NPC::TeleportTo(const Vec3& position) {
    engine::nav::NavAgent* nav = Navigation();
    const int mask = nav ? nav->areaMask() : engine::nav::kAllAreas;
    engine::nav::NavHit hit;
    if (!engine::nav::SamplePosition(world(), position, kTeleportReach, mask, hit)) return;
    if (!nav) {
        SetPosition(hit.position);
        return;
    }
    // A crossing belongs to the old place. Its routine is stopped before the link is completed, so
    // it can't go on moving the body after the warp.
    if (nav->isOnOffMeshLink()) {
        StopRoutine(m_OffMeshLinkRoutine);
        nav->CompleteOffMeshLink();
    }
    nav->Warp(hit.position);
    // The agent's base offset lifts the body above the mesh point: a hit at height 2 with an
    // offset of 0.1 puts it at 2.1.
    SetPosition(hit.position + Vec3(0, nav->baseOffset(), 0));
    nav->SetEnabled(false);
    nav->SetEnabled(true);
}

void NPC::StartLoopSound() {
    engine::audio::AudioSource* audio = Audio();
    if (!audio || !m_LoopSound) return;
    audio->SetClip(m_LoopSound);
    audio->loop = true;
    audio->Play();
}

void NPC::StopLoopSound() {
    engine::audio::AudioSource* audio = Audio();
    if (!audio) return;
    audio->loop = false;
    audio->SetClip({});
    audio->Stop();
}

// Acts only while the agent waits on a link with no crossing under way; without the routine test a
// new crossing would start every frame.
void NPC::OnUpdate() {
    engine::nav::NavAgent* nav = Navigation();
    if (!nav || !nav->isOnOffMeshLink() || IsRoutineRunning(m_OffMeshLinkRoutine)) return;
    const engine::nav::OffMeshLinkData& data = nav->currentOffMeshLinkData();
    engine::GameObject* link = data.owner.Get();
    OpenableInteractiveObject* door =
        link ? link->GetComponentInChildren<OpenableInteractiveObject>(false) : nullptr;
    if (!door || !door->IsUsableByAI()) return; // held on the link; the next frame tries again
    // A door already open is left alone. A closed one is asked to open, and if it refuses the
    // character stays on the link and asks again next frame.
    if (!door->IsOpen() && !door->Interact(this)) return;
    // Characters walk through as the door swings, unlike the enemy.
    m_OffMeshLinkRoutine = StartRoutine(AIUtils::TraverseOffMeshLink(this, data));
}

// Has two endings: the death animation, or the ragdoll. removeBodyParts counts only for the
// ragdoll, because the animated death returns before the limbs are reached.
void NPC::OnKill(bool useRagdoll, bool removeBodyParts) {
    m_Health = 0;
    if (!useRagdoll) {
        if (engine::anim::Animator* a = Animation()) a->SetBool(m_DeadParam, true);
        return;
    }
    EnableRagdoll();
    if (!removeBodyParts) return;
    // Plain body parts fail the cast and stay on; just the separable ones come off.
    for (size_t i = m_BodyParts.size(); i-- > 0;)
        if (auto* limb = dynamic_cast<SeparableBodypart*>(m_BodyParts[i].Get())) limb->Separate();
}

// With several points of the same type the first one collected wins; null when the character has
// none of that type.
DragPoint* NPC::GetDragPoint(DragPoint::EDragPoint type) const {
    for (const auto& ref : m_DragPoints)
        if (DragPoint* p = ref.Get(); p && p->Type == type) return p;
    return nullptr;
}

void NPC::StartDragClosestNPC(DragPoint::EDragPoint type) {
    if (IBodyDragger* d = m_Dragger.Get()) d->StartDragClosestNPC(type);
}

void NPC::StopDragNPC() {
    if (IBodyDragger* d = m_Dragger.Get()) d->StopDrag();
}

// Without a round, or a round without spawns, the call does nothing and the character stays in
// play.
void NPC::DespawnFromRound() {
    const IRound* d = Round();
    if (IRoundSpawns* spawns = d ? d->Spawns() : nullptr) spawns->DespawnNPC(this);
}

void NPC::OnAnimatorIK(int) {
    engine::anim::Animator* a = Animation();
    if (!a) return;
    // Half a metre up and half a metre along z: a body at (2, 0, 3) gives (2, 0.5, 3.5).
    const Vec3 target = Position() + Vec3(0, 0, 0.5f) + Vec3(0, 0.5f, 0);
    for (auto goal : {engine::anim::AvatarIKGoal::LeftHand, engine::anim::AvatarIKGoal::RightHand}) {
        a->SetIKPositionWeight(goal, 1);
        a->SetIKPosition(goal, target);
    }
    // A hand node that holds something (the butcher's saw) takes the right hand to its grip.
    const auto* hand = dynamic_cast<const engine::Component*>(m_Dragger.Get());
    if (hand && !hand->transform().children().empty())
        a->SetIKPosition(engine::anim::AvatarIKGoal::RightHand, hand->transform().position());
}

// Serves both collisions and triggers, so the blade's shape may be either. The saw is looked for
// on the shape's own object first and then above it, which lets the shape sit on a child node.
void NPC::TouchWeapon(engine::physics::Collider* shape, bool touching) {
    if (!shape || !shape->gameObject().CompareTag(kWeaponTag)) return;
    NPCChainSaw* saw = shape->GetComponent<NPCChainSaw>();
    if (!saw) saw = shape->GetComponentInParent<NPCChainSaw>();
    if (!saw) return;
    if (touching)
        saw->StartEffect();
    else
        saw->StopEffect();
}

void NPC::OnCollisionEnter(const engine::physics::Collision& collision) {
    TouchWeapon(collision.collider, true);
}

void NPC::OnCollisionExit(const engine::physics::Collision& collision) {
    TouchWeapon(collision.collider, false);
}

void NPC::OnTriggerEnter(engine::physics::Collider& other) {
    TouchWeapon(&other, true);
}

void NPC::OnTriggerExit(engine::physics::Collider& other) {
    TouchWeapon(&other, false);
}

} // namespace game
