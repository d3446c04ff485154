#pragma once
// The publisher's services (advertising and the like) are not part of this game; this hook only
// shows in the trace where the game would call them.
#include <string_view>

#include "game/core/BaseBehaviour.h"

namespace game {

class PublisherServices : public BaseBehaviour {
public:
    // reason: "round.start", "round.restart", "player.died", "pause", "exit"
    void ShowAdvertisement(std::string_view reason);
    int calls() const { return m_Calls; }

private:
    int m_Calls = 0;
};

} // namespace game
