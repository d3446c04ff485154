#include "game/agents/script/MoveCommands.h"

#include <algorithm>
#include <cmath>

#include "engine/nav/NavAgent.h"

namespace game {

using engine::Vec3;

void AIScriptCommandWalkTo::OnActivate() {
    engine::nav::NavAgent* nav = Navigation();
    if (nav) {
        nav->SetSpeed(Data->Speed != 0 ? Data->Speed : DefaultSpeed());
        nav->SetStopped(false);
    }
    SetBool(GaitParam(), true);
    if (nav && nav->isActiveAndEnabled()) nav->SetDestination(DestinationPosition());
}

void AIScriptCommandWalkTo::FollowDestination() const {
    engine::nav::NavAgent* nav = Navigation();
    if (!nav || !nav->isActiveAndEnabled()) return;
    const Vec3 target = DestinationPosition();
    // An unchanged goal with a live path (or one on its way) needs no new search; a teleport
    // drops the path and a changed mesh makes it stale, and both ask again.
    const bool planned = nav->pathPending() || (nav->hasPath() && !nav->isPathStale());
    if (target == nav->destination() && planned) return;
    nav->SetDestination(target);
}

void AIScriptCommandWalkTo::OnUpdate(float step) {
    AIScriptCommand::OnUpdate(step);
    FollowDestination();
    if (glm::distance(Owner->Position(), DestinationPosition()) <= kArrival) IsFinished = true;
}

void AIScriptCommandWalkTo::OnDeactivate() {
    SetBool(GaitParam(), false);
    StopNavigation();
}

void AIScriptCommandMove::OnActivate() {
    // No time (or no limit): a fixed fast rate instead of a division by it.
    m_Speed =
        Data->Duration > 0 ? glm::distance(Owner->Position(), DestinationPosition()) / Data->Duration : 100.f;
    StopNavigation();
}

void AIScriptCommandMove::OnUpdate(float step) {
    AIScriptCommand::OnUpdate(step);
    const Vec3 offset = DestinationPosition() - Owner->Position();
    if (glm::length(offset) < kArrival) {
        IsFinished = true;
        return;
    }
    // Never past the point: at a fast rate one frame would otherwise overshoot it.
    Owner->SetPosition(Owner->Position() + offset * std::min(1.f, m_Speed * step));
}

void AIScriptCommandRotateTo::OnUpdate(float step) {
    AIScriptCommand::OnUpdate(step);
    Vec3 dir = DestinationPosition() - Owner->Position();
    dir.y = 0;
    if (glm::dot(dir, dir) <= 1e-12f) {
        IsFinished = true; // standing on the point: every way faces it
        return;
    }
    const engine::Quat look = glm::quatLookAtLH(glm::normalize(dir), Vec3(0, 1, 0));
    const engine::Quat turned =
        glm::slerp(Owner->transform().rotation(), look, std::clamp(step * Data->Speed, 0.f, 1.f));
    Owner->transform().SetRotation(turned);
    const float cosHalf = std::min(1.f, std::abs(glm::dot(look, turned)));
    const float remaining = glm::degrees(2.f * std::acos(cosHalf));
    IsFinished = remaining < kFacing;
}

} // namespace game
