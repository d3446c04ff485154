// The spawn manager: the enemy of the mode, the character pool, items at reserved and common
// points, and the enemy's teleports.
#include <gtest/gtest.h>

#include "game/agents/Enemy.h"
#include "game/agents/NPC.h"
#include "game/core/settings/UserSettings.h"
#include "game/world/CollectableInteractiveObject.h"
#include "support/TestLevel.h"

using namespace game;

using namespace test;

namespace {

// Adds the dark mode's enemy to a level under construction. The node starts inactive, and the
// manager finds it by the path of its parents and name, so a change of the node's name or parent
// needs the same change in the path.
void AddButcher(json& s) {
    FindNode(s, "GameplayDirector")
        ->at("children")
        .push_back(
            {{"name", "Butcher"}, {"active", false}, {"components", json::array({{{"type", "Enemy"}}})}});
    ComponentOf(*FindNode(s, "SpawnManager"), "SpawnManager")["EnemyButcher"] =
        "scene/GameplayDirector/Butcher";
}

} // namespace

// Sets each mode in a fresh level, since the enemy is chosen once the level's frames run. NotSet
// must give the same enemy as Normal, so a save without a mode still has one.
TEST(SpawnManager, TheGameModePicksTheEnemy) {
    for (const EGameMode mode : {EGameMode::NotSet, EGameMode::Normal, EGameMode::Dark}) {
        TestLevel r(RoundLevel().Scene(AddButcher));
        // The mode goes in before the test steps its frames, so the choice made during them can
        // see it.
        UserSettings::SetGameMode(*r.world, mode);
        r.Frames(3);
        EXPECT_EQ(r.spawn()->GetEnemy()->gameObject().GetName(),
                  mode == EGameMode::Dark ? "Butcher" : "Enemy")
            << engine::EnumName(mode);
        EXPECT_TRUE(r.spawn()->GetEnemy()->IsSpawned());
    }
}

// The pool behaves as a stack. With PreCacheAmount 3 it holds copies 0, 1 and 2; two spawns take 2
// and then 1. Returning 1 before 2 puts 2 back at the end, so the next spawn hands out 2 again.
TEST(SpawnManager, ThePoolNamesItsCopiesAndHandsOutTheLastReturnedFirst) {
    TestLevel r(RoundLevel().Scene([](json& s) {
        FindNode(s, "GameplayDirector")
            ->at("children")
            .push_back(
                {{"name", "Prisoner"},
                 {"active", false},
                 {"components",
                  json::array({{{"type", "NPC"}, {"NPCType", "NPCPrisoner"}, {"PreCacheAmount", 3}}})}});
        ComponentOf(*FindNode(s, "SpawnManager"), "SpawnManager")["NPCTemplates"] =
            json::array({"scene/GameplayDirector/Prisoner"});
        FindNode(s, "SpawnPoints")
            ->at("children")
            .push_back(
                {{"name", "Cell"},
                 {"components", json::array({{{"type", "NPCSpawnPoint"}, {"NPCType", "NPCPrisoner"}}})}});
        // This point asks for a type that the one registered template does not provide, which
        // makes the null result below reachable.
        FindNode(s, "SpawnPoints")
            ->at("children")
            .push_back(
                {{"name", "Kitchen"},
                 {"components", json::array({{{"type", "NPCSpawnPoint"}, {"NPCType", "NPCButcher"}}})}});
    }));
    r.Frames(1);
    SpawnManager* spawn = r.spawn();
    ASSERT_EQ(spawn->NPCCache().size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(spawn->NPCCache()[static_cast<size_t>(i)]->gameObject().GetName(),
                  "Prisoner " + std::to_string(i));
    auto* cell = r.Get<NPCSpawnPoint>("Cell");
    NPC* first = spawn->SpawnNPC(cell);
    EXPECT_EQ(first->gameObject().GetName(), "Prisoner 2") << "taken from the end of the pool";
    NPC* second = spawn->SpawnNPC(cell);
    // The order of the two returns is the point of the test: swapped, copy 1 would be the last one
    // in and would come out next.
    spawn->DespawnNPC(second);
    spawn->DespawnNPC(first);
    EXPECT_EQ(spawn->SpawnNPC(cell), first) << "the one returned last comes out first";
    EXPECT_EQ(spawn->SpawnNPC(r.Get<NPCSpawnPoint>("Kitchen")), nullptr) << "no template of that type";
    // Two spawns, two returns and one more spawn leave one character out; the failed spawn at the
    // kitchen adds no entry.
    EXPECT_EQ(spawn->NPCs().size(), 1u);
}

// Three items share one id, but one point is reserved for it. One item takes that point and two go
// to common points, so three points are used and one of the three common points stays free.
TEST(SpawnManager, ReservedPointsKeepTheirItemsAndTheRestGoToCommonPoints) {
    TestLevel r(RoundLevel().Scene([](json& s) {
        // A copy, not a reference: renaming it leaves the original key alone, and pushing nodes
        // into the tree cannot invalidate it.
        json key = *FindNode(s, "Key_Kitchen");
        for (const char* name : {"Key_Spare", "Key_Third"}) {
            key["name"] = name;
            FindNode(s, "GameplayDirector")->at("children").push_back(key);
        }
        // Both new points have z 3, the coordinate by which the check below tells a common point
        // from the reserved one.
        for (auto [name, x] : {std::pair{"ItemSpawn_Common2", 4}, std::pair{"ItemSpawn_Common3", 5}})
            FindNode(s, "SpawnPoints")
                ->at("children")
                .push_back({{"name", name},
                            {"transform", {{"position", {x, 0.1, 3}}}},
                            {"components", json::array({{{"type", "ItemSpawnPoint"}}})}});
    }));
    r.Frames(3);
    SpawnManager* spawn = r.spawn();
    EXPECT_EQ(spawn->UsedItemSpawnPoints().size(), 3u);
    EXPECT_TRUE(spawn->ReservedItemSpawnPoints().empty());
    EXPECT_EQ(spawn->CommonItemSpawnPoints().size(), 1u) << "three common points, two items";
    // Compared on the ground plane: the items settle on the floor once placed.
    auto flat = [](engine::Vec3 p) { return engine::Vec2(p.x, p.z); };
    const engine::Vec2 reserved = flat(r.Get<ItemSpawnPoint>("ItemSpawn_Key")->Position());
    EXPECT_EQ(flat(r.Get<CollectableInteractiveObject>("Key_Kitchen")->Position()), reserved)
        << "the first item of that id takes the reserved point";
    for (const char* other : {"Key_Spare", "Key_Third"}) {
        // The flattened y is the world's z, so the comparison with 3 below is about depth in the
        // room, not height.
        const engine::Vec2 p = flat(r.Get<CollectableInteractiveObject>(other)->Position());
        EXPECT_NE(p, reserved);
        EXPECT_FLOAT_EQ(p.y, 3.f) << other << " is at a common point";
    }
}

// Measures from the player at the origin. The points at x 5 and x -5 are equally far, and the
// later one in the list must win; a strict "farther than" comparison would keep the first and fail
// here.
TEST(SpawnManager, TheFarthestPointTeleportTakesTheLastOfEqualDistances) {
    TestLevel r;
    r.UntilRunning();
    r.player()->SetPosition({0, 0, 0});
    r.Get<EnemySpawnPoint>("EnemySpawn_Start")->SetPosition({5, 0, 0});
    r.Get<EnemySpawnPoint>("EnemySpawn_Far")->SetPosition({-5, 0, 0});
    r.spawn()->TeleportEnemyToFarestSpawnpoint();
    EXPECT_EQ(r.spawn()->GetEnemy()->Position(), engine::Vec3(-5, 0, 0));
    // Breaks the tie: 9 against 5, so the first point of the list wins on distance alone.
    r.Get<EnemySpawnPoint>("EnemySpawn_Start")->SetPosition({9, 0, 0});
    r.spawn()->TeleportEnemyToFarestSpawnpoint();
    EXPECT_EQ(r.spawn()->GetEnemy()->Position(), engine::Vec3(9, 0, 0));
    r.spawn()->TeleportEnemyToStartingPoint();
    EXPECT_EQ(r.spawn()->GetEnemy()->Position(), engine::Vec3(9, 0, 0)) << "the first point is the start";
}

// The test sets no mode, so the dark cupboard is switched off, and the point inside it with it.
// The key must still be placed somewhere.
TEST(SpawnManager, NoItemGoesToAPointThatTheGameModeSwitchedOff) {
    TestLevel r(RoundLevel().Scene([](json& s) {
        // The key's own point sits in a cupboard that only the dark mode has.
        json point = *FindNode(s, "ItemSpawn_Key");
        // The node was copied first, because removing it from the tree would leave a pointer to it
        // dangling. The copy keeps its name, so the lookups below find it in its new place.
        RemoveNode(s, "ItemSpawn_Key");
        FindNode(s, "GameplayDirector")
            ->at("children")
            .push_back(
                {{"name", "DarkCupboard"},
                 {"components", json::array({{{"type", "GameModeControlledItem"}, {"GameMode", "Dark"}}})},
                 {"children", json::array({point})}});
    }));
    r.Frames(3);
    // The point itself is active; it is off through its parent, so the check has to look at the
    // whole hierarchy. If it were on, the rest of the test would prove nothing.
    ASSERT_FALSE(r.Get<ItemSpawnPoint>("ItemSpawn_Key")->gameObject().activeInHierarchy());
    const engine::Vec3 key = r.Get<CollectableInteractiveObject>("Key_Kitchen")->Position();
    // Half a metre of slack, because an item placed at the point could still settle a little
    // towards the floor.
    EXPECT_GT(glm::distance(key, r.Get<ItemSpawnPoint>("ItemSpawn_Key")->Position()), 0.5f)
        << "the key goes to a common point instead";
    EXPECT_TRUE(r.Get<CollectableInteractiveObject>("Key_Kitchen")->gameObject().activeInHierarchy());
}
