/*
 * Drives a zombie each frame: while the round runs, the base state logic goes first, then the
 * values it left in the members are copied to the animator. Movement requests are snapped to the
 * navigation mesh and turned into a path, with one path buffer shared by setting a goal and by
 * testing one. Sight of a close player, taunt timing and trap placement are queries made on
 * demand. OnStart has to come before the first update, because it resolves the animator parameter
 * ids that the later writes use.
 */
#include "game/agents/VRN_AIZombieStateMachine.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Queries.h"
#include "game/agents/VRN_AIState.h"
#include "game/player/Player.h"
#include "game/scene/GameplayDirector.h"
#include "game/world/Traps.h"

using engine::Vec3;

void VRN_AIZombieStateMachine::Reflect(engine::Fields& f) {
    VRN_AIStateMachine::Reflect(f);
    f.Field("fov", m_Fov);
    f.Field("crawlThreshold", m_CrawlThreshold);
    f.Field("intelligence", m_Intelligence);
    f.Field("reanimationBlendTime", m_ReanimationBlendTime);
    f.Field("animationTransitionTime", m_AnimationTransitionTime);
    f.Field("updateNavAgentSpeed", m_UpdateNavAgentSpeed);
    f.Field("tauntReuseTime", m_TauntReuseTime);
}

void VRN_AIZombieStateMachine::State(engine::Fields& f) {
    VRN_AIStateMachine::State(f);
    f.Field("Health", m_Health);
    f.Field("Speed", m_Speed);
    f.Field("Seeking", m_Seeking);
    f.Field("AttackType", m_AttackType);
    f.Field("TauntType", m_TauntType);
    f.Field("LowerBodyDamage", m_LowerBodyDamage);
    f.Field("UpperBodyDamage", m_UpperBodyDamage);
    f.Field("IsTrapSpawnPlanned", IsTrapSpawnPlanned);
}

// The ids are looked up before UpdateAnimationDamage, which writes through three of them. A
// negative id marks a parameter the controller lacks, so a character without "Dead" or "Taunt" has
// that feature switched off here rather than tested by name later.
void VRN_AIZombieStateMachine::OnStart() {
    VRN_AIStateMachine::OnStart();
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
    UpdateAnimationDamage();
    m_UseDeadAnimation = m_Params.dead >= 0;
    m_CanTaunt = m_Params.taunt >= 0;
}

// With no director or no running round, the agent is halted again every frame and the states are
// not updated. The animator parameters are not written either, so they keep their last values.
void VRN_AIZombieStateMachine::OnUpdate() {
    const GameplayDirector* d = Director();
    if (!d || !d->IsGameRunning) {
        StopNavigation();
        return;
    }
    UpdateStates();
    if (engine::anim::Animator* a = m_Animator.Get()) {
        // Written after UpdateStates, so a change the states make to these members reaches the
        // animator in the same frame.
        a->SetFloat(m_Params.speed, m_Speed);
        a->SetBool(m_Params.feeding, m_Feeding);
        a->SetInt(m_Params.seeking, m_Seeking);
        a->SetInt(m_Params.attack, m_AttackType);
        a->SetInt(m_Params.state, static_cast<int>(m_CurrentStateType));
        if (m_CanTaunt) a->SetInt(m_Params.taunt, m_TauntType);
    }
}

// The member always changes and feeds the animator on the next update. The agent's own speed
// follows only when m_UpdateNavAgentSpeed is set, so with it off the two may differ.
void VRN_AIZombieStateMachine::SetSpeed(float speed) {
    m_Speed = speed;
    if (m_UpdateNavAgentSpeed)
        if (engine::nav::NavAgent* nav = m_NavAgent.Get()) nav->SetSpeed(speed);
}

// Returns the point really handed to the agent, which can differ from the one asked for, or the
// zero vector when no goal was set. Every failing exit comes before SetDestination, so the agent's
// earlier goal stays in force.
Vec3 VRN_AIZombieStateMachine::SetDestination(const Vec3& position) {
    engine::nav::NavAgent* nav = m_NavAgent.Get();
    if (!nav) return Vec3(0);
    Vec3 point;
    if (!SampleNav(position, 2.0f, point)) return Vec3(0);
    // If no path can be computed, the snapped point is sampled once more with a smaller reach and
    // tried again. That second result is not checked here, because the switch on the path status
    // decides.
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
        // A partial path cannot reach the goal, so the agent is sent to the end of the reachable
        // stretch. With four corners that is index 3; the zero check above keeps the index from
        // wrapping.
        point = m_Path.corners[static_cast<size_t>(m_Path.cornerCount - 1)];
        nav->SetDestination(point);
        return point;
    }
    return Vec3(0);
}

// Accepts only a complete path with fewer than three corners: two pass, three do not. The agent's
// destination is untouched, but m_Path is overwritten, so results of an earlier search must be
// read before calling this.
bool VRN_AIZombieStateMachine::IsPathValid(const Vec3& position) {
    engine::nav::NavAgent* nav = m_NavAgent.Get();
    return nav && nav->CalculatePath(position, m_Path) &&
           m_Path.status == engine::nav::PathStatus::Complete && m_Path.cornerCount < 3;
}

Trap* VRN_AIZombieStateMachine::SpawnTrap(const Vec3& position) {
    Vec3 point;
    if (!SampleNav(position, 1.0f, point)) return nullptr;
    const GameplayDirector* d = Director();
    TrapsManager* traps = d ? d->GetTrapsManager() : nullptr;
    Trap* trap = traps ? traps->SpawnTrap(point) : nullptr;
    // The flag mirrors the outcome of the spawn request. A position that cannot be sampled returns
    // earlier and leaves it as it was.
    IsTrapSpawnPlanned = trap != nullptr;
    return trap;
}

void VRN_AIZombieStateMachine::CheckIsPlayerInAutoDetectRange(uint32_t layerMask) {
    const GameplayDirector* d = Director();
    Player* player = d ? d->GetPlayer() : nullptr;
    if (!player || !player->IsAlive() || player->IsHidden) return;
    const Vec3 eyes = Eyes()->position();
    const Vec3 v = player->TargetPosition() - eyes;
    const float length = glm::length(v);
    // The zero test also protects the cast below, which needs a direction.
    if (length > m_AutoDetectRange || length <= 0) return;
    engine::physics::RaycastHit hit;
    if (!engine::physics::SphereCast(world(), eyes, 0.1f, v, length, hit, layerMask,
                                     engine::physics::QueryTriggers::Ignore))
        return;
    engine::physics::Collider* c = hit.collider();
    // Being in range is not enough: the first thing the cast meets must carry the player tag, so a
    // wall in the layer mask hides the player.
    if (!c || !c->gameObject().CompareTag("Player")) return;
    VisualThreat.Set(AITargetType::Visual_Player, c, hit.point, length,
                     static_cast<float>(world().time().time));
    // Dropping the sound threat leaves the sighting just stored as the one to act on.
    AudioThreat.Clear();
}

// Asking has a side effect: a true answer starts the cooldown, so call it only when the taunt will
// follow. With a reuse time of 10, a yes at level time 30 means no until 40. A player nearer than
// twice the melee range also refuses it, so a range of 1.5 needs at least 3 of distance.
bool VRN_AIZombieStateMachine::GetIsTauntReady() {
    if (!m_CanTaunt || GetIsInMeleeRange()) return false;
    const GameplayDirector* d = Director();
    if (const Player* p = d ? d->GetPlayer() : nullptr;
        p && glm::distance(p->Position(), Position()) < 2 * m_MeleeRange)
        return false;
    if (LevelTime() < m_TauntTime) return false;
    m_TauntTime = LevelTime() + m_TauntReuseTime;
    return true;
}

void VRN_AIZombieStateMachine::StopNavigation() {
    if (engine::nav::NavAgent* nav = m_NavAgent.Get(); nav && nav->isActiveAndEnabled())
        nav->SetStopped(true);
}

// The old state exits before the members change and Idle enters after, so each hook sees its own
// state as current. Without an Idle state only the taunt cooldown is reset.
void VRN_AIZombieStateMachine::ClearState() {
    m_TauntTime = 0;
    VRN_AIState* idle = GetState(AIStateType::Idle);
    if (!idle) return;
    if (m_CurrentState) m_CurrentState->OnExitState();
    m_CurrentState = idle;
    m_CurrentStateType = AIStateType::Idle;
    idle->OnEnterState();
}

// The frame update does not write these three, so this must be called again whenever the damage
// values change.
void VRN_AIZombieStateMachine::UpdateAnimationDamage() {
    engine::anim::Animator* a = m_Animator.Get();
    if (!a) return;
    a->SetBool(m_Params.crawling, isCrawling());
    a->SetInt(m_Params.lowerBodyDamage, m_LowerBodyDamage);
    a->SetInt(m_Params.upperBodyDamage, m_UpperBodyDamage);
}
