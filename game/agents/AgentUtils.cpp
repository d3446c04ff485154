/*
 * Finds the round's NPC nearest to an agent in a straight line, or null without an agent, a round
 * or a candidate.
 */
#include "game/agents/AgentUtils.h"

#include <limits>

#include "game/agents/NPC.h"
#include "game/core/IRound.h"

namespace game {

NPC* AgentUtils::GetClosestNPC(const Agent* agent) {
    const IRound* d = agent ? agent->Round() : nullptr;
    if (!d) return nullptr;
    NPC* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& ref : d->NPCs()) {
        NPC* npc = ref.Get();
        if (!npc || npc == agent) continue;
        const float distance = glm::distance(npc->Position(), agent->Position());
        // Strictly less, so of two at equal distance the earlier in the list stays.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = npc;
        }
    }
    return best;
}

} // namespace game
