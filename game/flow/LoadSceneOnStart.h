#pragma once
// Loads a scene through the loading screen on its first frame, as a start screen's button does.
#include <string>

#include "engine/data/Asset.h"
#include "engine/data/Prefab.h"
#include "game/core/BaseBehaviour.h"

namespace game {

class LoadSceneOnStart : public BaseBehaviour {
public:
    std::string sceneName;
    engine::AssetRef<engine::Prefab> loadingScreen; // the loading screen template

    void OnStart() override;
    void Reflect(engine::Fields& f) override;
    bool Validate(std::string& problem) const override;
};

} // namespace game
