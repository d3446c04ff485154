#include "game/agents/AIUtils.h"

#include "game/agents/Agent.h"

namespace game {

using engine::Vec3;

namespace {
// Turns about the vertical only. A direction straight up or down has no flat part to normalize, so
// the agent keeps its heading.
void Face(Agent& agent, const Vec3& dir) {
    const Vec3 flat(dir.x, 0, dir.z);
    if (glm::length(flat) <= 1e-6f) return;
    agent.transform().SetRotation(glm::quatLookAtLH(glm::normalize(flat), Vec3(0, 1, 0)));
}
} // namespace

engine::Routine AIUtils::TraverseOffMeshLink(Agent* agent, engine::nav::OffMeshLinkData data) {
    engine::nav::NavAgent* nav = agent ? agent->Navigation() : nullptr;
    if (!nav) co_return;
    Vec3 dir = data.endPos - nav->nextPosition();
    float distance = glm::length(dir);
    const float speed = nav->speed() > 0 ? nav->speed() : 2.f;
    float time = distance / speed;
    nav->SetUpdateRotation(false);
    if (dir != Vec3(0)) Face(*agent, dir);
    const Vec3 offset(0, nav->baseOffset(), 0);
    // Goes on until the agent is near and the planned time is over: a link of 4 at speed 2 takes
    // at least 2 seconds, even if the end is reached sooner.
    while (distance > 0.1f || time > 0) {
        if (!nav->isOnOffMeshLink()) {
            nav->SetUpdateRotation(true);
            co_return;
        }
        const Vec3 feet = agent->Position() - offset;
        dir = data.endPos - feet;
        const float length = glm::length(dir);
        // At the end point itself there is no direction to divide by.
        if (length > 0) {
            const float step = std::min(length, speed * agent->DeltaTime());
            agent->SetPosition(feet + dir / length * step + offset);
            Face(*agent, dir);
        }
        distance = glm::distance(agent->Position() - offset, data.endPos);
        time -= agent->DeltaTime();
        co_await engine::wait::NextFrame{};
    }
    // Closes the last gap of up to 0.1 before the nav agent takes over its rotation and the link
    // again.
    agent->SetPosition(data.endPos + offset);
    nav->SetUpdateRotation(true);
    if (nav->enabled()) nav->CompleteOffMeshLink();
}

} // namespace game
