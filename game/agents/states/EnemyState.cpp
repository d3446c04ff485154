/*
 * Turns contacts from the sensor into sightings of the player, and lets states face and look at a
 * target. A trigger event is filtered by tag and hiding, then tested against a view cone and a
 * sphere cast; success overwrites the seen threat, failure leads to the machine's close range
 * check. The layer mask for the cast is set along with the machine, so SetStateMachine has to run
 * first.
 */
#include "game/core/settings/GameSettings.h"
#include "game/agents/states/EnemyState.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/world/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Queries.h"
#include "game/agents/Enemy.h"
#include "game/agents/states/IEnemyBody.h"
#include "game/agents/states/StateSteps.h"
#include "game/core/IPlayer.h"
#include "game/core/InterfaceRef.h"
#include "game/core/IRound.h"
#include "game/core/Tags.h"

namespace game {

using engine::Vec3;
using steps::AngleBetween;

// A null machine is ignored and the earlier one stays, unlike in the base class, where null is
// stored.
void EnemyState::SetStateMachine(IEnemyBody* machine) {
    if (!machine) return;
    m_Machine = machine;
    m_PlayerLayerMask = world().layers().GetMask({"Player", "Default", "Interact"}).value;
}

Agent* EnemyState::Owner() const {
    return m_Machine ? m_Machine->EnemyAgent() : nullptr;
}

IPlayer* EnemyState::ThePlayer() const {
    const IRound* d = m_Machine ? m_Machine->Round() : nullptr;
    return d ? d->GetPlayer() : nullptr;
}

void EnemyState::OnTriggerEvent(AITriggerEventType type, engine::physics::Collider& shape) {
    if (type == AITriggerEventType::Exit || !m_Machine) return;
    if (!shape.gameObject().CompareTag(kPlayerTag) || !Owner()) return;
    IPlayer* player = ThePlayer();
    if (!player || player->Hidden()) return;
    // The close range check also runs when a sighting is turned down because a nearer one is
    // already stored.
    if (!IsInLineOfSight(player, shape))
        m_Machine->CheckIsPlayerInAutoDetectRange(m_PlayerLayerMask);
}

bool EnemyState::ConeAndCast(IPlayer* player, bool bearingOnly) {
    const Vec3 eyes = m_Machine->Eyes()->position();
    const Vec3 v = player->TargetPosition() - eyes;
    const Vec3 flat(1, 0, 1);
    // Fov is the full opening angle, so a Fov of 90 accepts 45 degrees to each side. With
    // bearingOnly both vectors lose their height before they are compared.
    if (bearingOnly ? AngleBetween(v * flat, transform().forward() * flat) > m_Machine->Fov() * 0.5f
                    : AngleBetween(v, transform().forward()) > m_Machine->Fov() * 0.5f)
        return false;
    const float length = glm::length(v);
    if (length <= 0) return false;
    engine::physics::RaycastHit hit;
    // The mask takes in Default and Interact besides Player so that objects on those layers can
    // block the view. The first hit must therefore carry the player tag.
    if (!engine::physics::SphereCast(world(), eyes, 0.1f, v, length, hit, m_PlayerLayerMask,
                                     engine::physics::QueryTriggers::Ignore))
        return false;
    const engine::physics::Collider* c = hit.collider();
    return c && c->gameObject().CompareTag(kPlayerTag);
}

bool EnemyState::IsInLineOfSight(IPlayer* player, engine::physics::Collider& shape) {
    IEnemyBody* m = m_Machine;
    const Vec3 shapePosition = shape.transform().position();
    const float d = glm::distance(m->sensorPosition(), shapePosition);
    // A nearer sighting in this step stands.
    if (m->SeenThreat().type == AITargetType::Visual_Player && !(d < m->SeenThreat().distance)) return false;
    if (!ConeAndCast(player)) return false;
    m->SeenThreat().Set(AITargetType::Visual_Player, &shape, shapePosition, d,
                        static_cast<float>(world().time().time));
    m->HeardThreat().Clear(); // sight beats sound
    // Being seen is not enough to be paralyzed: the shape must be closer than ParalyseRange and
    // the enemy must have a valid path to it.
    if (const PlayerSettings* s = player->Settings();
        s && d < s->ParalyseRange && m->IsPathValid(shapePosition))
        player->Paralyze(dynamic_cast<Enemy*>(Owner()));
    return true;
}

bool EnemyState::IsPlayerInLineOfSight() {
    if (!m_Machine) return false;
    IPlayer* player = ThePlayer();
    return player && ConeAndCast(player);
}

bool EnemyState::IsPlayerWithinReach() {
    if (!m_Machine) return false;
    IPlayer* player = ThePlayer();
    return player && ConeAndCast(player, true);
}

void EnemyState::FaceAtOnce(const Vec3& direction) {
    Vec3 d(direction.x, 0, direction.z);
    // A direction straight up or down has no length once flattened and cannot be normalized, so
    // the present rotation is kept.
    if (glm::length(d) <= 1e-6f) return;
    transform().SetRotation(glm::quatLookAtLH(glm::normalize(d), Vec3(0, 1, 0)));
}

void EnemyState::TurnTowards(const Vec3& direction, float t) {
    Vec3 d(direction.x, 0, direction.z);
    if (glm::length(d) <= 1e-6f) return;
    engine::Transform& tr = transform();
    const engine::Quat goal = glm::quatLookAtLH(glm::normalize(d), Vec3(0, 1, 0));
    // The factor is a share of the remaining turn, not an angle; the clamp keeps a long frame from
    // turning past the goal.
    tr.SetRotation(glm::slerp(tr.rotation(), goal, std::clamp(t, 0.f, 1.f)));
}

// Needs m_Machine to be set. The caller owns current and must keep it between frames, because the
// easing continues from it.
void EnemyState::LookAtTarget(float threshold, float weight, float& current) {
    engine::anim::Animator* a = GetComponent<engine::anim::Animator>();
    if (!a) return;
    float goal = 0;
    if (AngleBetween(transform().forward(), m_Machine->targetPosition() - Position()) < threshold) {
        a->SetLookAtPosition(m_Machine->targetPosition() + Vec3(0, 1, 0));
        goal = weight;
    }
    // A frame of 0.02 seconds closes 2 percent of the gap, so from 0 towards 0.7 the first step
    // gives 0.014. Outside the threshold the goal is 0 and the head eases back instead of
    // snapping.
    current += (goal - current) * std::clamp(DeltaTime(), 0.f, 1.f);
    a->SetLookAtWeight(current);
}

} // namespace game
