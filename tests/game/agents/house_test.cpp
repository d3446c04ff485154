// The House opened on its own: the director's difficulty has the enemy in play, spawned on the
// navigation mesh and walking its patrol route.
#include <gtest/gtest.h>

#include "engine/world/World.h"
#include "engine/scene/SceneManager.h"
#include "game/agents/Enemy.h"
#include "game/agents/EnemyStateMachine.h"
#include "game/player/Player.h"
#include "game/round/GameplayDirector.h"
#include "game/round/SpawnManager.h"

using namespace game;

TEST(House, TheEnemyIsSpawnedAndPatrols) {
    engine::World world({.contentDir = HORROR_CONTENT_DIR, .seed = 3});
    std::string error;
    ASSERT_TRUE(world.scenes().LoadNow("House", &error)) << error;
    auto* director = world.FindObjectOfType<GameplayDirector>(true);
    for (int i = 0; i < 400 && !director->IsGameRunning; ++i)
        world.Frame(0.02f);
    ASSERT_TRUE(director->IsGameRunning);
    Enemy* enemy = director->GetSpawnManager()->GetEnemy();
    ASSERT_NE(enemy, nullptr);
    EXPECT_TRUE(enemy->IsSpawned());
    director->GetPlayer()->IsHidden = true; // out of its sight, so the patrol goes on
    const engine::Vec3 from = enemy->Position();
    bool patrolled = false;
    for (int i = 0; i < 5000 && !patrolled; ++i) {
        world.Frame(0.02f);
        patrolled = enemy->StateMachine()->CurrentStateType() == AIStateType::Patrol &&
                    glm::distance(from, enemy->Position()) > 2.f;
    }
    EXPECT_TRUE(patrolled) << "idles 10 to 60 s first; now "
                           << engine::EnumName(enemy->StateMachine()->CurrentStateType());
}
