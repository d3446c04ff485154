#pragma once
// Movement the engine's agents leave to the game: crossing an off-mesh link at walking speed.
#include "engine/nav/NavAgent.h"
#include "engine/routine/Routine.h"

namespace game {

class Agent;

struct AIUtils {
    // Walks the agent to the link's end, facing its way, then completes the link. Ends early when
    // the agent leaves the link some other way (a teleport).
    static engine::Routine TraverseOffMeshLink(Agent* agent, engine::nav::OffMeshLinkData data);
};

} // namespace game
