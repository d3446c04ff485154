// Whatever falls out of the level comes back: an item to its spawn point, the enemy onto the
// navigation mesh near where it fell; and tp keeps to the level.
#include <gtest/gtest.h>

#include "engine/nav/NavAgent.h"
#include "engine/physics/Rigidbody.h"
#include "support/TestLevel.h"

using namespace test;

TEST(LevelFloor, AnItemBelowTheFloorGoesBackToItsSpawnPoint) {
    TestLevel r(RoundLevel());
    r.UntilRunning();
    const float floor = r.world->physics().floorHeight();
    ASSERT_TRUE(std::isfinite(floor));

    engine::GameObject* key = r.world->Find("Key_Kitchen");
    ASSERT_NE(key, nullptr);
    auto* body = key->GetComponent<engine::physics::Rigidbody>();
    ASSERT_NE(body, nullptr);
    const engine::Vec3 spawned = body->startPosition();
    engine::GameObject* point = r.world->Find("ItemSpawn_Key");
    ASSERT_NE(point, nullptr);
    EXPECT_NEAR(glm::distance(spawned, point->transform().position()), 0, 0.01f) << "its spawn point, not where the level had it";
    // Only within the margin below the floor may the console put it: it falls on from there.
    EXPECT_FALSE(r.Run("tp Key_Kitchen 0 -1e6 0"));
    EXPECT_NE(r.lastOut.find("beyond the level's bounds"), std::string::npos) << r.lastOut;
    ASSERT_TRUE(r.Run("tp Key_Kitchen 0 " + std::to_string(floor - 5) + " 0")) << r.lastOut;
    r.Frames(2);
    EXPECT_EQ(body->floorReturns(), 1);
    EXPECT_NEAR(glm::distance(key->transform().position(), spawned), 0, 0.05f);
    r.Frames(50);
    EXPECT_GT(key->transform().position().y, floor + 1) << "it rests in the level again";

    // Where it goes back to, and how often it did, show in dump.
    EXPECT_TRUE(r.Run("dump Key_Kitchen"));
    EXPECT_NE(r.lastOut.find("\"floorReturns\":1"), std::string::npos) << r.lastOut;
    EXPECT_NE(r.lastOut.find("\"startPosition\""), std::string::npos) << r.lastOut;
}

TEST(LevelFloor, TheEnemyBelowTheFloorIsPutBackOnTheMesh) {
    TestLevel r(EnemyLevel().Scene(LongIdle));
    r.UntilRunning();
    const float floor = r.world->physics().floorHeight();
    ASSERT_TRUE(std::isfinite(floor));
    game::Enemy* enemy = r.enemy();
    ASSERT_NE(enemy, nullptr);
    engine::nav::NavAgent* agent = enemy->Navigation();
    ASSERT_NE(agent, nullptr);
    engine::Transform& walker = agent->transform();
    const engine::Vec3 stood = walker.position();
    walker.SetPosition({stood.x + 0.5f, floor - 30, stood.z});
    r.Frames(2);
    EXPECT_EQ(agent->floorReturns(), 1);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_NEAR(walker.position().y, stood.y, 0.2f);
    EXPECT_NEAR(walker.position().x, stood.x + 0.5f, 0.3f);
    EXPECT_TRUE(enemy->IsAlive());

    EXPECT_TRUE(r.Run("dump " + enemy->gameObject().GetPath()));
    EXPECT_NE(r.lastOut.find("\"floorReturns\":1"), std::string::npos) << r.lastOut;
}
