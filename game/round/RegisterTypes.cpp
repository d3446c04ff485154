/*
 * Fills the component registry with the scene, loading, round-manager and spawn-point types, each
 * under a string name that is given apart from its C++ class.
 */
#include "game/round/TrapsManager.h"
#include "game/RegisterTypes.h"
#include "engine/data/ComponentRegistry.h"
#include "game/round/AudioManager.h"
#include "game/round/EffectManager.h"
#include "game/flow/GameScene.h"
#include "game/round/GameplayDirector.h"
#include "game/world/GameplayEffect.h"
#include "game/flow/LoadSceneOnStart.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/PublisherServices.h"
#include "game/round/RoundManagers.h"
#include "game/round/SpawnManager.h"
#include "game/world/SpawnPoints.h"
#include "game/flow/StartScene.h"
#include "game/flow/SceneLoadingScreen.h"

namespace game {

void RegisterGameSceneTypes(engine::ComponentRegistry& registry) {
    registry.Add<StartScene>("StartScene");
    registry.Add<GameScene>("GameScene");
    registry.Add<LoadingScreen>("LoadingScreen");
    // The registered name differs from the class name here, so a lookup by name has to use this
    // string.
    registry.Add<SceneLoadingScreen>("VRN_LoadingScreen");
    // Each loads and keeps a whole level, and a start scene needs one.
    registry.Add<LoadSceneOnStart>("LoadSceneOnStart", engine::PerObject::One, 1);
    registry.Add<PublisherServices>("PublisherServices");
    registry.Add<GameplayDirector>("GameplayDirector");
    registry.Add<SpawnManager>("SpawnManager");
    registry.Add<AudioManager>("AudioManager");
    registry.Add<EffectManager>("EffectManager");
    registry.Add<GameplayEffect>("GameplayEffect");
    registry.Add<TrapsManager>("TrapsManager");
    registry.Add<ScaryObjectManager>("ScaryObjectManager");
    registry.Add<TutorialManager>("TutorialManager");
    // SpawnManager::Initialize sorts only item, enemy and player points into its lists; SpawnNPC
    // is handed its NPCSpawnPoint by the caller.
    registry.Add<SpawnPoint>("SpawnPoint");
    registry.Add<PlayerSpawnPoint>("PlayerSpawnPoint");
    registry.Add<EnemySpawnPoint>("EnemySpawnPoint");
    registry.Add<NPCSpawnPoint>("NPCSpawnPoint");
    registry.Add<ItemSpawnPoint>("ItemSpawnPoint");
}

} // namespace game
