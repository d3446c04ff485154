/*
 * Adds the component types of the scene layer to the registry the caller passes in, each under a
 * string equal to its class name. ScaryObjectManager relies on the same kind of entry when it
 * looks up a scare's type to name it in the trace.
 */
#include "game/RegisterTypes.h"
#include "engine/data/ComponentRegistry.h"
#include "game/scene/AudioManager.h"
#include "game/scene/EffectManager.h"
#include "game/scene/GameScene.h"
#include "game/scene/GameplayDirector.h"
#include "game/scene/GameplayEffect.h"
#include "game/scene/LoadSceneOnStart.h"
#include "game/scene/LoadingScreen.h"
#include "game/scene/PublisherServices.h"
#include "game/scene/RoundManagers.h"
#include "game/scene/SpawnManager.h"
#include "game/scene/SpawnPoints.h"
#include "game/scene/StartScene.h"
#include "game/scene/VRN_LoadingScreen.h"

namespace game {

void RegisterGameSceneTypes(engine::ComponentRegistry& registry) {
    // The string is separate from the class: renaming the class leaves the registered name as it
    // was until the string is edited too.
    registry.Add<StartScene>("StartScene");
    registry.Add<GameScene>("GameScene");
    registry.Add<LoadingScreen>("LoadingScreen");
    registry.Add<VRN_LoadingScreen>("VRN_LoadingScreen");
    registry.Add<LoadSceneOnStart>("LoadSceneOnStart");
    registry.Add<PublisherServices>("PublisherServices");
    registry.Add<GameplayDirector>("GameplayDirector");
    registry.Add<SpawnManager>("SpawnManager");
    registry.Add<AudioManager>("AudioManager");
    registry.Add<EffectManager>("EffectManager");
    registry.Add<GameplayEffect>("GameplayEffect");
    // The next three managers come in through RoundManagers.h. Their shared base, GameplayManager,
    // has no entry of its own.
    registry.Add<TrapsManager>("TrapsManager");
    registry.Add<ScaryObjectManager>("ScaryObjectManager");
    registry.Add<TutorialManager>("TutorialManager");
    registry.Add<SpawnPoint>("SpawnPoint");
    registry.Add<PlayerSpawnPoint>("PlayerSpawnPoint");
    registry.Add<EnemySpawnPoint>("EnemySpawnPoint");
    registry.Add<NPCSpawnPoint>("NPCSpawnPoint");
    registry.Add<ItemSpawnPoint>("ItemSpawnPoint");
}

} // namespace game
