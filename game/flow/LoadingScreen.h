#pragma once
// The base of every loading screen: it remembers the scene that was active when a load began.
#include <string>

#include "game/core/BaseBehaviour.h"

namespace game {

class LoadingScreen : public BaseBehaviour {
public:
    std::string StartSceneName;

    void Reflect(engine::Fields& f) override;
    bool Validate(std::string& problem) const override;
};

} // namespace game
