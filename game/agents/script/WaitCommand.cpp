/*
 * Runs a wait in one of three ways: a negative Data->Duration ends it on the first update, a plain
 * wait counts down each step, and a wait with IsOutOfFOV counts down only while the camera faces
 * away. m_Duration is the time left, and the player is fetched once, on activation.
 */
#include "game/agents/script/WaitCommand.h"

#include "game/agents/Bodypart.h"
#include "game/agents/script/IScriptActor.h"
#include "game/core/Ranges.h"
#include "game/core/IPlayer.h"
#include "game/core/IRound.h"

namespace game {

using engine::Vec3;

void AIScriptCommandWait::OnActivate() {
    const IRound* d = Owner->Round();
    m_Player = d ? d->GetPlayer() : nullptr;
}

void AIScriptCommandWait::OnUpdate(float step) {
    if (Data->Duration < 0) {
        IsFinished = true;
        return;
    }
    if (!Data->IsOutOfFOV) {
        m_Duration -= step;
        if (m_Duration <= 0) IsFinished = true;
        return;
    }
    const Vec3 point = WatchedPoint();
    if (IsPlayerLooking(point)) {
        // Each update in view draws the time left anew, so a glance at the character undoes the
        // waiting done so far.
        m_Duration = FloatRange(Data->Duration, kLongestLookedAt).GetValue(Owner->Random());
        return;
    }
    m_Duration -= step;
    if (m_Duration > 0) return;
    if (Data->Distance <= 0) {
        IsFinished = true;
        return;
    }
    const IPlayer* player = m_Player.Get();
    // The time left stays at or below zero here, so the distance is tested again each update until
    // the player is far enough away or looks back. With no player the wait ends.
    if (!player || glm::distance(player->Position(), point) > Data->Distance) IsFinished = true;
}

Vec3 AIScriptCommandWait::WatchedPoint() const {
    if (const IScriptActor* actor = OwnerActor())
        if (const DragPoint* chest = actor->GetDragPoint(DragPoint::EDragPoint::Chest))
            return chest->Position();
    return Owner->Position();
}

bool AIScriptCommandWait::IsPlayerLooking(const Vec3& point) const {
    const IPlayer* player = m_Player.Get();
    const engine::Transform* camera = player ? player->Camera() : nullptr;
    if (!camera) return false; // nobody to look
    Vec3 to = point - camera->position();
    to.y = 0;
    if (glm::dot(to, to) <= 1e-12f) return true; // standing on it counts as seeing it
    const Vec3 forward = glm::normalize(camera->forward());
    // Zero or more means up to 90 degrees from the camera's forward; walls in between are not
    // considered.
    return glm::dot(forward, glm::normalize(to)) >= 0;
}

} // namespace game
