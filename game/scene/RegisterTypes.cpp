#include "game/RegisterTypes.h"
#include "engine/data/ComponentRegistry.h"
#include "game/scene/GameScene.h"
#include "game/scene/LoadSceneOnStart.h"
#include "game/scene/LoadingScreen.h"
#include "game/scene/PublisherServices.h"
#include "game/scene/StartScene.h"
#include "game/scene/VRN_LoadingScreen.h"

namespace game {

void RegisterGameSceneTypes(engine::ComponentRegistry& registry) {
    registry.Add<StartScene>("StartScene");
    registry.Add<GameScene>("GameScene");
    registry.Add<LoadingScreen>("LoadingScreen");
    registry.Add<VRN_LoadingScreen>("VRN_LoadingScreen");
    registry.Add<LoadSceneOnStart>("LoadSceneOnStart");
    registry.Add<PublisherServices>("PublisherServices");
}

} // namespace game
