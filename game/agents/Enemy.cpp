/*
 * Connects an enemy's body to its state machine, the navigation mesh and the message bus. Health,
 * speed, damage and kills are passed to the machine when there is one, and the plain health field
 * serves otherwise. OnInitialized finds the machine and weapon and subscribes to noises, which
 * reach the machine as audio threats; OnDestroy ends the subscription. Each update looks for a
 * link under the enemy and starts a routine to cross it once its door is open, and a teleport
 * cancels that routine before moving the body. The activator at the end lets a trigger volume work
 * an object for the enemy and pause it briefly.
 */
#include "game/agents/Enemy.h"

#include <algorithm>

#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "game/agents/AIUtils.h"
#include "game/agents/EnemyStateMachine.h"
#include "game/agents/Weapon.h"
#include "game/core/bus/Messages.h"
#include "game/world/SpawnPoints.h"
#include "game/world/AnimatedInteractiveObjects.h"
#include "game/world/IAttractivePoint.h"

namespace game {

using engine::Vec3;

void Enemy::Reflect(engine::Fields& f) {
    Agent::Reflect(f);
    f.Field("LookAt", m_LookAt);
    f.Field("MaxHealth", m_MaxHealth);
}

void Enemy::State(engine::Fields& f) {
    Agent::State(f);
    bool crossing = IsCrossingLink();
    f.Field("IsCrossingLink", crossing);
}

EnemyStateMachine* Enemy::StateMachine() const {
    return m_AIStateMachine.Get();
}

// The machine's health wins over m_Health, which is left unchanged while a machine exists.
float Enemy::Health() const {
    if (const EnemyStateMachine* m = m_AIStateMachine.Get()) return static_cast<float>(m->Health());
    return m_Health;
}

float Enemy::Speed() const {
    const EnemyStateMachine* m = m_AIStateMachine.Get();
    return m ? m->Speed() : 0.f;
}

engine::Transform* Enemy::LookAt() const {
    if (engine::GameObject* go = m_LookAt.Get()) return &go->transform();
    return &transform();
}

Weapon* Enemy::GetWeapon() const {
    return m_Weapon.Get();
}

void Enemy::OnInitialized() {
    m_AIStateMachine = GetComponent<EnemyStateMachine>();
    for (IAgentComponent* c : Components())
        if (auto* weapon = dynamic_cast<Weapon*>(c)) {
            m_Weapon = weapon;
            break;
        }
    // Links are crossed by DoorTraversal instead, so the enemy does not walk through one before
    // its door is open.
    if (engine::nav::NavAgent* nav = Navigation()) nav->SetAutoTraverseOffMeshLink(false);
    // The flag keeps a second initialization from subscribing again, and tells OnDestroy whether
    // there is anything to undo.
    if (Messages* bus = Messages::In(world()); bus && !m_Subscribed) {
        bus->Subscribe(MessageID::Noise::Appeared, this, MessageCallback::Of<&Enemy::OnNoiseAppeared>(this));
        m_Subscribed = true;
    }
}

void Enemy::OnDestroy() {
    if (Messages* bus = Messages::In(world()); bus && m_Subscribed)
        bus->Unsubscribe(MessageID::Noise::Appeared, this,
                         MessageCallback::Of<&Enemy::OnNoiseAppeared>(this));
    m_Subscribed = false;
}

void Enemy::Stop() {
    // A knocked-down enemy has its navigation agent switched off, so Stop and Resume pass it by.
    if (engine::nav::NavAgent* nav = Navigation(); nav && nav->isActiveAndEnabled()) nav->SetStopped(true);
}

void Enemy::Resume() {
    if (engine::nav::NavAgent* nav = Navigation(); nav && nav->isActiveAndEnabled()) nav->SetStopped(false);
}

// The threats are emptied before ClearState enters the idle state, so that state does not start
// with old ones.
void Enemy::ClearTarget() {
    EnemyStateMachine* m = m_AIStateMachine.Get();
    if (!m) return;
    m->ClearTarget();
    m->AudioThreat.Clear();
    m->VisualThreat.Clear();
    m->ClearState();
}

void Enemy::OnSpawn(SpawnPoint* spawnPoint) {
    Agent::OnSpawn(spawnPoint);
    if (spawnPoint) TeleportTo(spawnPoint->Position());
}

void Enemy::OnRespawn(SpawnPoint* spawnPoint) {
    ++m_RespawnCount;
    if (spawnPoint) TeleportTo(spawnPoint->Position());
}

void Enemy::Kill() {
    if (EnemyStateMachine* m = m_AIStateMachine.Get()) m->Kill();
}

// Forgetting comes first and happens even if no place on the mesh is found and the enemy stays
// where it is.
void Enemy::TeleportTo(const Vec3& position) {
    ClearTarget();
    engine::nav::NavAgent* nav = Navigation();
    if (!nav) {
        // Without navigation the body is simply moved.
        SetPosition(position);
        return;
    }
    if (nav->isOnOffMeshLink()) {
        // The routine belongs to the old link; left running, it would go on with that crossing
        // after the move.
        StopRoutine(m_OffMeshLinkRoutine);
        nav->CompleteOffMeshLink();
    }
    engine::nav::NavHit hit;
    // The place must have mesh within 1.5 that the agent's area mask allows; otherwise the move is
    // dropped.
    if (!engine::nav::SamplePosition(world(), position, 1.5f, nav->areaMask(), hit)) return;
    nav->Warp(hit.position);
    // The hit lies on the mesh, while the enemy's origin sits baseOffset above it: a hit at height
    // 2 with an offset of 0.1 puts it at 2.1.
    SetPosition(hit.position + Vec3(0, nav->baseOffset(), 0));
    // Off and on again: a knocked-down enemy's agent comes back here too.
    nav->SetEnabled(false);
    nav->SetEnabled(true);
}

void Enemy::OnUpdate() {
    engine::nav::NavAgent* nav = Navigation();
    // The check for a running routine keeps later frames on the same link from starting a second
    // crossing.
    if (!nav || !nav->isOnOffMeshLink() || IsRoutineRunning(m_OffMeshLinkRoutine)) return;
    // The door is tried here, so a link the enemy cannot pass holds it without a routine a frame.
    const engine::nav::OffMeshLinkData& data = nav->currentOffMeshLinkData();
    engine::GameObject* link = data.owner.Get();
    OpenableInteractiveObject* door =
        link ? link->GetComponentInChildren<OpenableInteractiveObject>(false) : nullptr;
    if (!door || !door->IsUsableByAI()) return; // held on the link; the next frame tries again
    bool opened = false;
    if (!door->IsOpen()) {
        // A refused interaction leaves the enemy on the link, and since no routine was started the
        // next frame asks again.
        if (!door->Interact(this)) return;
        opened = true;
    }
    m_OffMeshLinkRoutine = StartRoutine(DoorTraversal(data, opened));
}

// The link data is taken by value because the routine outlives the call that read it from the
// navigation agent. The one-second wait applies just to a door opened for this crossing; one
// already open is crossed at once.
engine::Routine Enemy::DoorTraversal(engine::nav::OffMeshLinkData data, bool waitForSwing) {
    if (waitForSwing) co_await engine::wait::Seconds{1.f}; // the door swings open
    co_await AIUtils::TraverseOffMeshLink(this, data);
}

// Senders that are not an attractive point, or have no node, are ignored.
void Enemy::OnNoiseAppeared(engine::Object* sender, const MessagePayload&) {
    EnemyStateMachine* m = m_AIStateMachine.Get();
    const auto* source = dynamic_cast<const IAttractivePoint*>(sender);
    engine::Transform* node = source ? source->AttractivePoint() : nullptr;
    if (!m || !node) return;
    engine::physics::Collider* shape = node->gameObject().GetComponent<engine::physics::Collider>();
    Vec3 p = node->position();
    engine::nav::NavHit hit;
    const int mask = Navigation() ? Navigation()->areaMask() : engine::nav::kAllAreas;
    // The threat is moved onto the mesh so that it can be walked to; with no mesh within 2 the raw
    // position stays.
    if (engine::nav::SamplePosition(world(), p, 2.0f, mask, hit)) p = hit.position;
    // Every noise is heard, wherever it is; the latest replaces the one before.
    m->AudioThreat.Set(AITargetType::Audio, shape, p, glm::distance(Position(), p),
                       static_cast<float>(world().time().time));
}

void Enemy::OnAttack() {
    if (Weapon* weapon = m_Weapon.Get()) weapon->OnAttack();
}

// A taunt asked of the body is carried out as an attack, whatever its type.
void Enemy::OnTaunt(int) {
    Attack();
}

void Enemy::OnTakeDamage(float damage) {
    // A hit that names no body part: the machine decides whether it flinches or falls.
    if (EnemyStateMachine* m = m_AIStateMachine.Get()) {
        // The cast drops the fraction, so 9.8 arrives as 9. The null body part lets the machine
        // answer with a flinch.
        m->TakeDamage(Position(), Vec3(0), static_cast<int>(damage), nullptr, 0);
        return;
    }
    // Without a machine the health stops at zero: 30 less 50 gives 0.
    m_Health = std::max(0.f, m_Health - damage);
}

void Enemy::OnKill(bool useRagdoll, bool) {
    // The enemy is never killed for good: it is knocked down and rises again.
    if (EnemyStateMachine* m = m_AIStateMachine.Get()) {
        m->Kill();
        return;
    }
    m_Health = 0;
    if (useRagdoll) EnableRagdoll();
}

void AIInteractiveObjectActivator::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("InteractiveObject", m_InteractiveObject);
}

void AIInteractiveObjectActivator::OnTriggerEnter(engine::physics::Collider& other) {
    InteractiveObject* object = m_InteractiveObject.Get();
    // The enemy's body, not the volume of its senses.
    if (!object || !object->IsUsableByAI() || object->IsFinished || other.isTrigger()) return;
    Enemy* enemy = other.GetComponentInParent<Enemy>();
    if (!enemy) return;
    // The pause follows only an interaction that succeeded, so a refused one does not hold the
    // enemy up.
    if (object->Interact(enemy)) StartRoutine(PauseEnemy(enemy));
}

engine::Routine AIInteractiveObjectActivator::PauseEnemy(Enemy* enemy) {
    // The enemy may be destroyed during the wait, so it is held by a Ref and looked up again
    // before Resume.
    engine::Ref<Enemy> ref = enemy;
    enemy->Stop();
    co_await engine::wait::Seconds{0.5f};
    if (Enemy* e = ref.Get()) e->Resume();
}

} // namespace game
