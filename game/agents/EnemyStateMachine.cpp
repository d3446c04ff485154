/*
 * Runs the enemy's side of its state machine: animator parameters, paths, threats, and being
 * knocked down and getting up. While the round runs, each update lets the states work and then
 * passes their results to the animator. A blow that fells the enemy leaves its state, switches off
 * navigation and collider, and starts a timed routine. That routine either ends the dead animation
 * or freezes the ragdoll, records its pose and starts the getting-up animation. LateUpdate then
 * blends from the recorded pose to the animated one and returns control to navigation and the
 * Alerted state. m_BoneControlType says which of these stages the body is in.
 */
#include "game/agents/EnemyStateMachine.h"

#include <algorithm>
#include <array>

#include "engine/anim/Animator.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Queries.h"
#include "engine/physics/Rigidbody.h"
#include "game/agents/states/AIState.h"
#include "game/core/bus/Messages.h"
#include "game/core/IPlayer.h"
#include "game/core/settings/GameSettings.h"
#include "game/core/IRound.h"
#include "game/world/Traps.h"
#include "game/core/Tags.h"

namespace game {

using engine::Vec3;

void EnemyStateMachine::Reflect(engine::Fields& f) {
    AIStateMachine::Reflect(f);
    f.Field("fov", m_Fov);
    f.Field("crawlThreshold", m_CrawlThreshold);
    f.Field("intelligence", m_Intelligence);
    f.Field("reanimationBlendTime", m_ReanimationBlendTime);
    f.Field("animationTransitionTime", m_AnimationTransitionTime);
    f.Field("updateNavAgentSpeed", m_UpdateNavAgentSpeed);
    f.Field("tauntReuseTime", m_TauntReuseTime);
    // The mask goes through the field as an int and is cast back, so a value read in reaches
    // m_GeometryLayers.
    int geometry = static_cast<int>(m_GeometryLayers);
    f.Field("geometryLayers", geometry);
    m_GeometryLayers = static_cast<uint32_t>(geometry);
}

void EnemyStateMachine::State(engine::Fields& f) {
    AIStateMachine::State(f);
    f.Field("Health", m_Health);
    f.Field("Speed", m_Speed);
    f.Field("Seeking", m_Seeking);
    f.Field("AttackType", m_AttackType);
    f.Field("TauntType", m_TauntType);
    f.Field("LowerBodyDamage", m_LowerBodyDamage);
    f.Field("UpperBodyDamage", m_UpperBodyDamage);
    f.Field("IsTrapSpawnPlanned", IsTrapSpawnPlanned);
    f.Field("BoneControl", m_BoneControlType);
}

void EnemyStateMachine::OnStart() {
    AIStateMachine::OnStart();
    if (engine::anim::Animator* a = m_Animator.Get()) {
        m_Params.speed = a->ParameterId("Speed");
        m_Params.seeking = a->ParameterId("Seeking");
        m_Params.feeding = a->ParameterId("Feeding");
        m_Params.attack = a->ParameterId("Attack");
        m_Params.state = a->ParameterId("State");
        m_Params.taunt = a->ParameterId("Taunt");
        m_Params.crawling = a->ParameterId("Crawling");
        m_Params.lowerBodyDamage = a->ParameterId("Lower Body Damage");
        m_Params.upperBodyDamage = a->ParameterId("Upper Body Damage");
        m_Params.hitType = a->ParameterId("HitType");
        m_Params.hit = a->ParameterId("Hit");
        m_Params.fromBack = a->ParameterId("Reanimate From Back");
        m_Params.fromFront = a->ParameterId("Reanimate From Front");
        m_Params.dead = a->ParameterId("Dead");
    }
    if (engine::GameObject* root = m_RootBone.Get()) {
        // The list grows while it is walked, so the loop uses an index; a range-for would break
        // when the vector reallocates. Parents come before their children, and an inactive node is
        // left out with everything under it.
        std::vector<engine::Transform*> nodes{&root->transform()};
        for (size_t i = 0; i < nodes.size(); ++i)
            for (engine::Transform* child : nodes[i]->children())
                if (child->gameObject().activeSelf()) nodes.push_back(child);
        m_BodyPartSnapShots.reserve(nodes.size());
        for (engine::Transform* n : nodes)
            m_BodyPartSnapShots.push_back({n, n->position(), n->rotation()});
        for (engine::physics::Rigidbody* b : m_BodyParts)
            if (b->gameObject().CompareTag("Head")) m_HeadBone = &b->transform();
        m_LeftFoot = FindBone("LeftFoot");
        m_RightFoot = FindBone("RightFoot");
    }
    UpdateAnimationDamage();
    // A negative id means the animator lacks the parameter. With "Dead" present a knock-down is
    // animated, without it the body becomes a ragdoll; without "Taunt" the enemy does not taunt.
    m_UseDeadAnimation = m_Params.dead >= 0;
    m_CanTaunt = m_Params.taunt >= 0;
}

void EnemyStateMachine::OnUpdate() {
    const IRound* d = Round();
    if (!d || !d->GameRunning()) {
        StopNavigation();
        return;
    }
    // The states run first, so the animator receives the values they chose in this frame.
    UpdateStates();
    if (engine::anim::Animator* a = m_Animator.Get()) {
        a->SetFloat(m_Params.speed, m_Speed);
        a->SetBool(m_Params.feeding, m_Feeding);
        a->SetInt(m_Params.seeking, m_Seeking);
        a->SetInt(m_Params.attack, m_AttackType);
        a->SetInt(m_Params.state, static_cast<int>(m_CurrentStateType));
        if (m_CanTaunt) a->SetInt(m_Params.taunt, m_TauntType);
    }
}

// With m_UpdateNavAgentSpeed off, the value reaches the animator but the navigation agent keeps
// its own speed.
void EnemyStateMachine::SetSpeed(float speed) {
    m_Speed = speed;
    if (m_UpdateNavAgentSpeed)
        if (engine::nav::NavAgent* nav = m_NavAgent.Get()) nav->SetSpeed(speed);
}

// Returns the point the enemy really heads for, which can differ from the one asked for, or the
// zero vector if no way was found. On failure the agent's earlier destination is left in place.
Vec3 EnemyStateMachine::SetDestination(const Vec3& position) {
    engine::nav::NavAgent* nav = m_NavAgent.Get();
    if (!nav) return Vec3(0);
    Vec3 point;
    if (!SampleNav(position, 2.0f, point)) return Vec3(0);
    // If the path cannot be calculated, the point is sampled once more within 1.5 and tried again;
    // the status of that second attempt is then what counts.
    if (!nav->CalculatePath(point, m_Path)) {
        Vec3 again;
        if (!SampleNav(point, 1.5f, again)) return Vec3(0);
        point = again;
        nav->CalculatePath(point, m_Path);
    }
    switch (m_Path.status) {
    case engine::nav::PathStatus::Invalid:
        return Vec3(0);
    case engine::nav::PathStatus::Complete:
        nav->SetDestination(point);
        return point;
    case engine::nav::PathStatus::Partial:
        if (m_Path.cornerCount == 0) return Vec3(0);
        // When the goal cannot be reached, the enemy goes as far as the path leads: with 4
        // corners, to the one at index 3.
        point = m_Path.corners[static_cast<size_t>(m_Path.cornerCount - 1)];
        nav->SetDestination(point);
        return point;
    }
    return Vec3(0);
}

// Asks for more than a way through: a complete path with three or more corners is refused, so one
// with many turns fails. The result overwrites m_Path, which SetDestination also uses.
bool EnemyStateMachine::IsPathValid(const Vec3& position) {
    engine::nav::NavAgent* nav = m_NavAgent.Get();
    return nav && nav->CalculatePath(position, m_Path) &&
           m_Path.status == engine::nav::PathStatus::Complete && m_Path.cornerCount < 3;
}

// Null when there is no mesh within 1 of the place, no round or no trap. In the first case the
// flag keeps its old value; otherwise it tells whether a trap came out.
Trap* EnemyStateMachine::SpawnTrap(const Vec3& position) {
    Vec3 point;
    if (!SampleNav(position, 1.0f, point)) return nullptr;
    const IRound* d = Round();
    IRoundTraps*  traps = d ? d->Traps() : nullptr;
    Trap* trap = traps ? traps->SpawnTrap(point) : nullptr;
    IsTrapSpawnPlanned = trap != nullptr;
    return trap;
}

void EnemyStateMachine::CheckIsPlayerInAutoDetectRange(uint32_t layerMask) {
    const IRound* d = Round();
    IPlayer* player = d ? d->GetPlayer() : nullptr;
    if (!player || !player->IsAlive() || player->Hidden()) return;
    const Vec3 eyes = Eyes()->position();
    const Vec3 v = player->TargetPosition() - eyes;
    const float length = glm::length(v);
    // A length of zero would leave the cast below without a direction.
    if (length > m_AutoDetectRange || length <= 0) return;
    engine::physics::RaycastHit hit;
    if (!engine::physics::SphereCast(world(), eyes, 0.1f, v, length, hit, layerMask,
                                     engine::physics::QueryTriggers::Ignore))
        return;
    engine::physics::Collider* c = hit.collider();
    // The cast reports what it meets first, so a wall in front of the player ends the check here.
    if (!c || !c->gameObject().CompareTag(kPlayerTag)) return;
    // Where the player stands, not where the ray met its body: the floor nearest the top of the
    // body can lie behind a wall or up a flight, and the pursuit walks to the floor.
    VisualThreat.Set(AITargetType::Visual_Player, c, player->Position(), length,
                     static_cast<float>(world().time().time));
    // Seeing the player replaces whatever was heard, so an old noise does not draw the enemy away.
    AudioThreat.Clear();
}

// Order is priority: a player in sight comes before light, light before sound, and sound before
// food. A visual threat of the player counts only with playerSeen set; without it the later cases
// are tried. When nothing applies, next is left untouched and the result is false.
bool EnemyStateMachine::ReactToThreats(bool playerSeen, AIStateType& next) {
    if (VisualThreat.type == AITargetType::Visual_Player && playerSeen) {
        SetTarget(VisualThreat);
        // This call has a side effect: a yes also starts the waiting time for the next taunt.
        next = GetIsTauntReady() ? AIStateType::Taunt : AIStateType::Pursuit;
    } else if (VisualThreat.type == AITargetType::Visual_Light) {
        SetTarget(VisualThreat);
        next = AIStateType::Alerted;
    } else if (AudioThreat.type == AITargetType::Audio || targetType() == AITargetType::Audio) {
        SetTarget(AudioThreat);
        next = AIStateType::Alerted;
    } else if (VisualThreat.type == AITargetType::Visual_Food) {
        SetTarget(VisualThreat);
        next = AIStateType::Pursuit;
    } else {
        return false;
    }
    return true;
}

// Not a plain query: returning true uses up the taunt. With a reuse time of 10, a yes at 40 means
// no further taunt before 50.
bool EnemyStateMachine::GetIsTauntReady() {
    if (!m_CanTaunt || GetIsInMeleeRange()) return false;
    const IRound* d = Round();
    // Close to the player the enemy goes on attacking instead: with a melee range of 1.5, a player
    // nearer than 3 rules the taunt out.
    if (const IPlayer* p = d ? d->GetPlayer() : nullptr;
        p && glm::distance(p->Position(), Position()) < 2 * m_MeleeRange)
        return false;
    if (LevelTime() < m_TauntTime) return false;
    m_TauntTime = LevelTime() + m_TauntReuseTime;
    return true;
}

void EnemyStateMachine::StopNavigation() {
    if (engine::nav::NavAgent* nav = m_NavAgent.Get(); nav && nav->isActiveAndEnabled())
        nav->SetStopped(true);
}

// Resets the taunt timer even if there is no idle state to go to. The old state is left before
// idle is entered, so each sees its own exit or entry once.
void EnemyStateMachine::ClearState() {
    m_TauntTime = 0;
    AIState* idle = GetState(AIStateType::Idle);
    if (!idle) return;
    if (m_CurrentState) m_CurrentState->OnExitState();
    m_CurrentState = idle;
    m_CurrentStateType = AIStateType::Idle;
    idle->OnEnterState();
}

void EnemyStateMachine::UpdateAnimationDamage() {
    engine::anim::Animator* a = m_Animator.Get();
    if (!a) return;
    a->SetBool(m_Params.crawling, isCrawling());
    a->SetInt(m_Params.lowerBodyDamage, m_LowerBodyDamage);
    a->SetInt(m_Params.upperBodyDamage, m_UpperBodyDamage);
}

// Knock-down

engine::Transform* EnemyStateMachine::FindBone(std::string_view name) const {
    // Searches the nodes gathered in OnStart, so before that, or for a node that was inactive
    // then, the result is null.
    for (const BodyPartSnapshot& s : m_BodyPartSnapShots)
        if (s.node->gameObject().GetName() == name) return s.node;
    return nullptr;
}

void EnemyStateMachine::SetBodiesKinematic(bool kinematic) {
    for (engine::physics::Rigidbody* b : m_BodyParts)
        b->SetKinematic(kinematic);
}

// Takes the enemy down without a push. The state is left first, while navigation and collider are
// still on, and the null state afterwards means nobody is in charge until the enemy rises.
void EnemyStateMachine::Kill() {
    m_Health = 0;
    if (m_CurrentState) m_CurrentState->OnExitState();
    m_CurrentState = nullptr;
    m_CurrentStateType = AIStateType::None;
    if (engine::nav::NavAgent* nav = m_NavAgent.Get()) nav->SetEnabled(false);
    if (engine::physics::Collider* c = m_Collider.Get()) c->SetEnabled(false);
    engine::anim::Animator* a = m_Animator.Get();
    if (m_UseDeadAnimation) {
        if (a) a->SetBool(m_Params.dead, true);
    } else {
        if (a) a->SetPoseFromNodes(true); // before switching off, so the skeleton keeps following
        if (a) a->SetEnabled(false);
        SetBodiesKinematic(false);
        m_BoneControlType = AIBoneControlType::Ragdoll;
    }
    // Started last, because the routine ends at once unless the dead animation is in use or the
    // bones are already marked as ragdoll.
    SetReanimation();
}

// Turns the body into a ragdoll and pushes it. Unlike Kill it neither sets the health nor starts
// the timer, so the caller does both: health before the call, since it decides between Dead and
// None here, and the timer after it.
void EnemyStateMachine::Fall(const Vec3& force, engine::physics::Rigidbody* bodyPart) {
    m_ShouldRagdoll = true;
    if (m_CurrentState) m_CurrentState->OnExitState();
    m_CurrentState = nullptr;
    m_CurrentStateType = m_Health < 1 ? AIStateType::Dead : AIStateType::None;
    if (engine::nav::NavAgent* nav = m_NavAgent.Get()) nav->SetEnabled(false);
    if (engine::anim::Animator* a = m_Animator.Get()) {
        // The bodies fall and the skinned mesh lies where they do.
        a->SetPoseFromNodes(true);
        a->SetEnabled(false);
    }
    if (engine::physics::Collider* c = m_Collider.Get()) c->SetEnabled(false);
    SetBodiesKinematic(false);
    // The push has to follow SetBodiesKinematic(false), because a kinematic body does not respond
    // to forces. A force of length 1 or less is left out.
    if (glm::length(force) > 1 && bodyPart) bodyPart->AddForce(force, engine::physics::ForceMode::Impulse);
    m_BoneControlType = AIBoneControlType::Ragdoll;
}

void EnemyStateMachine::TakeDamage(const Vec3&, const Vec3& force, int damage,
                                          engine::physics::Rigidbody* bodyPart, int) {
    // With a dead animation, each hit knocks the enemy down, whatever its damage, force or body
    // part.
    if (m_UseDeadAnimation) {
        Kill();
        return;
    }
    const bool upper = bodyPart && bodyPart->gameObject().CompareTag("Upper Body");
    const bool lower = bodyPart && bodyPart->gameObject().CompareTag("Lower Body");
    if (m_BoneControlType == AIBoneControlType::Ragdoll) {
        // A body that already lies there reacts only to hits on a named part; others do not even
        // restart the time.
        if (!bodyPart) return;
        m_Health = 0;
        if (glm::length(force) > 1) bodyPart->AddForce(force, engine::physics::ForceMode::Impulse);
        if (bodyPart->gameObject().CompareTag("Head")) m_Health = std::max(m_Health - damage, 0);
        if (upper) m_UpperBodyDamage += damage;
        if (lower) m_LowerBodyDamage += damage;
        UpdateAnimationDamage();
    } else {
        if (bodyPart) {
            // Naming a body part rules out the flinch below, so such a hit fells the enemy.
            m_ShouldRagdoll = true;
            if (upper) m_UpperBodyDamage += damage;
            if (lower) m_LowerBodyDamage += damage;
            if (upper || lower) UpdateAnimationDamage();
        }
        // Leg damage at the threshold also ends flinching: with a threshold of 20, a total of 19
        // can still flinch and 20 falls.
        if (m_BoneControlType == AIBoneControlType::Animated && m_LowerBodyDamage < m_CrawlThreshold &&
            !m_CinematicEnabled && !m_ShouldRagdoll) {
            // A flinch: the enemy stays up, so it keeps its health too.
            if (engine::anim::Animator* a = m_Animator.Get()) {
                a->SetInt(m_Params.hitType, 0);
                a->SetTrigger(m_Params.hit);
            }
            return;
        }
        m_Health = 0; // every hit that fells it takes the enemy down, whatever the damage
        Fall(force, bodyPart);
    }
    if (m_Health < 1) SetReanimation(); // each hit while down starts the time again
}

// The running routine is stopped first, so there is one timer. With a respawn time of 5, a hit at
// 10 and another at 13 let the enemy rise at 18, not 15.
void EnemyStateMachine::SetReanimation() {
    StopRoutine(m_ReanimationRoutine);
    m_ReanimationRoutine = StartRoutine(KnockDownRoutine());
}

engine::Routine EnemyStateMachine::KnockDownRoutine() {
    engine::anim::Animator* a = m_Animator.Get();
    if (!(m_UseDeadAnimation || m_BoneControlType == AIBoneControlType::Ragdoll) || !a) co_return;
    const IRound* d = Round();
    const DifficultySettings* difficulty = d ? d->Difficulty() : nullptr;
    const int respawnTime = difficulty ? difficulty->EnemyRespawnTime : 0;
    Messages* bus = Messages::In(world());
    if (bus) bus->Send(MessageID::Enemy::KnockedDown, this, respawnTime);
    // The wait is split so that Reanimated goes out one second before the enemy rises: a time of
    // 10 waits 9, announces, then waits 1. A time of 0 still takes that last second.
    co_await engine::wait::Seconds{std::max(0.f, static_cast<float>(respawnTime) - 1.f)};
    if (bus) bus->Send(MessageID::Enemy::Reanimated, Owner());
    co_await engine::wait::Seconds{1.f};
    m_Health = 100;
    if (m_UseDeadAnimation) {
        a->SetBool(m_Params.dead, false);
        // Up again, the body can be hit and block again.
        if (engine::physics::Collider* c = m_Collider.Get()) c->SetEnabled(true);
        co_return;
    }
    m_RagdollEndTime = world().time().time;
    // The bodies must stop moving before the pose is recorded, and stay kinematic so that physics
    // does not fight the animation.
    SetBodiesKinematic(true);
    m_BoneControlType = AIBoneControlType::RagdollToAnim;
    // Recorded before the animator is switched on below, since from then on the animation moves
    // these nodes and the lying pose would be lost.
    for (BodyPartSnapshot& s : m_BodyPartSnapShots) {
        s.position = s.node->position();
        s.rotation = s.node->rotation();
    }
    if (m_HeadBone) m_RagdollHeadPosition = m_HeadBone->position();
    if (m_LeftFoot && m_RightFoot)
        m_RagdollFeetPosition = (m_LeftFoot->position() + m_RightFoot->position()) * 0.5f;
    if (engine::GameObject* root = m_RootBone.Get()) m_RagdollHipPosition = root->transform().position();
    a->SetEnabled(true);
    if (engine::GameObject* root = m_RootBone.Get()) {
        // The alignment names which axis of the root bone points out of the front of the body, as
        // rigs differ in this.
        const engine::Transform& t = root->transform();
        Vec3 axis;
        switch (m_RootBoneAlignment) {
        case AIBoneAlignmentType::XAxis:
            axis = t.right();
            break;
        case AIBoneAlignmentType::YAxis:
            axis = t.up();
            break;
        case AIBoneAlignmentType::ZAxis:
            axis = t.forward();
            break;
        case AIBoneAlignmentType::XAxisInverted:
            axis = -t.right();
            break;
        case AIBoneAlignmentType::YAxisInverted:
            axis = -t.up();
            break;
        case AIBoneAlignmentType::ZAxisInverted:
            axis = -t.forward();
            break;
        }
        // A front axis pointing up means the body lies on its back: y of 0.8 picks the animation
        // from the back, -0.8 the one from the front.
        a->SetTrigger(axis.y >= 0 ? m_Params.fromBack : m_Params.fromFront);
    }
}

// Moves the enemy's own node to where the ragdoll came to rest. The animator already poses the
// bones here, so they are compared with the lying pose recorded by KnockDownRoutine.
void EnemyStateMachine::PlaceUnderRagdoll() {
    const engine::GameObject* root = m_RootBone.Get();
    if (!root) return;
    // Shifts the node by the gap between the lying and the animated hip: with the node at x 3, the
    // lying hip at 5 and the animated one at 3.5, it goes to 4.5.
    Vec3 place = Position() + (m_RagdollHipPosition - root->transform().position());
    std::array<engine::physics::RaycastHit, 8> hits;
    // The ray starts 0.25 above the place, so a floor level with it or slightly higher is still
    // found.
    const int n = engine::physics::RaycastAll(
        world(), place + Vec3(0, 0.25f, 0), Vec3(0, -1, 0), engine::physics::kMaxCastDistance, hits.data(),
        static_cast<int>(hits.size()), m_GeometryLayers, engine::physics::QueryTriggers::Ignore);
    float ground = std::numeric_limits<float>::lowest();
    for (int i = 0; i < n; ++i) {
        const engine::physics::Collider* c = hits[static_cast<size_t>(i)].collider();
        // The enemy's own colliders are skipped; otherwise it would be set on top of itself.
        if (!c || c->transform().IsChildOf(transform()) || &c->transform() == &transform()) continue;
        // The highest surface wins: hits at 0 and 0.4 give 0.4.
        ground = std::max(ground, hits[static_cast<size_t>(i)].point.y);
    }
    // Without ground below, the body keeps its height rather than drop out of the world.
    if (ground != std::numeric_limits<float>::lowest()) place.y = ground;
    engine::nav::NavHit hit;
    // Navigation is switched on again after the blend, so the place is moved onto the mesh if
    // there is any within 25.
    if (engine::nav::SamplePosition(world(), place, 25.f, engine::nav::kAllAreas, hit)) place = hit.position;
    engine::nav::NavAgent* nav = m_NavAgent.Get();
    SetPosition(place + Vec3(0, nav ? nav->baseOffset() : 0.f, 0));
    // The direction from feet to head, seen from above, shows which way the body lies and which
    // way the animation lies.
    if (m_HeadBone && m_LeftFoot && m_RightFoot) {
        const Vec3 feet = (m_LeftFoot->position() + m_RightFoot->position()) * 0.5f;
        Vec3 animated = m_HeadBone->position() - feet, lying = m_RagdollHeadPosition - m_RagdollFeetPosition;
        animated.y = lying.y = 0;
        // A direction that is nearly vertical has no usable heading once its height is removed, so
        // the enemy then keeps its rotation.
        if (glm::length(animated) > 1e-4f && glm::length(lying) > 1e-4f) {
            // Both headings are angles around the vertical axis: lying along +x gives 90 degrees
            // and animated along +z gives 0, so the enemy turns by 90 and the two poses line up.
            const float turn = std::atan2(lying.x, lying.z) - std::atan2(animated.x, animated.z);
            transform().SetRotation(glm::angleAxis(turn, Vec3(0, 1, 0)) * transform().rotation());
        }
    }
}

// Overwrites the bones after the animator has posed them, so the blend is applied anew each frame
// from the fixed snapshot to the current animation.
void EnemyStateMachine::LateUpdate() {
    if (m_BoneControlType != AIBoneControlType::RagdollToAnim) return;
    const double now = world().time().time;
    // During the transition time the placement is repeated every frame, because the animated hip
    // it is measured from still moves as the getting-up animation takes over.
    if (now <= m_RagdollEndTime + m_AnimationTransitionTime) {
        PlaceUnderRagdoll();
    } else if (engine::anim::Animator* a = m_Animator.Get(); a && a->poseFromNodes()) {
        // Placed under the bodies: the skinned mesh blends from where they lie into getting up.
        a->SetPoseFromNodes(false, m_ReanimationBlendTime);
    }
    // Stays 0 through the transition and then climbs to 1: with the ragdoll ended at 100, a
    // transition of 0.1 and a blend of 0.5, time 100.35 gives 0.5.
    const float t = std::clamp(
        static_cast<float>((now - m_RagdollEndTime - m_AnimationTransitionTime) / m_ReanimationBlendTime),
        0.f, 1.f);
    const engine::Transform* root = m_RootBone ? &m_RootBone->transform() : nullptr;
    for (const BodyPartSnapshot& s : m_BodyPartSnapShots) {
        // Only the root bone's position is blended. The others turn but keep their offsets from
        // their parents, so the limbs do not stretch. Parents come first in the list, as turning
        // one moves its children.
        if (s.node == root) s.node->SetPosition(glm::mix(s.position, s.node->position(), t));
        s.node->SetRotation(glm::slerp(s.rotation, s.node->rotation(), t));
    }
    // Navigation and collider stay off until the blend is complete, so the enemy does not walk off
    // or block while half lying.
    if (t < 1) return;
    m_BoneControlType = AIBoneControlType::Animated;
    if (engine::nav::NavAgent* nav = m_NavAgent.Get()) nav->SetEnabled(true);
    if (engine::physics::Collider* c = m_Collider.Get()) c->SetEnabled(true);
    if (AIState* alerted = GetState(AIStateType::Alerted)) {
        // A teleport during the knock-down enters the idle state through ClearState, so there may
        // be a state to leave here.
        if (m_CurrentState) m_CurrentState->OnExitState();
        m_CurrentState = alerted;
        alerted->OnEnterState();
        m_CurrentStateType = AIStateType::Alerted;
    }
}

} // namespace game
