#pragma once

namespace game {
class Agent;
class NPC;

struct AgentUtils {
    // The spawned character nearest to the agent, other than the agent; the earlier one on a tie.
    static NPC* GetClosestNPC(const Agent* agent);
};

} // namespace game
