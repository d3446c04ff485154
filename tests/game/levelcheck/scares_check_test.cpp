// The level check on scripted scares: it reads a scare's spawn points through its field
// description, so any scare kind that lists them is checked.
#include <gtest/gtest.h>

#include "engine/world/World.h"
#include "game/levelcheck/LevelCheck.h"
#include "game/round/SpawnManager.h"
#include "game/world/SpawnPoints.h"
#include "game/world/ScaryObject.h"

using namespace game;

namespace {

// A scare that brings in characters, reduced to its list of spawn points.
class CharacterScare : public ScaryObject {
public:
    // Public so that a test can fill it directly, without a level file.
    std::vector<engine::Ref<NPCSpawnPoint>> points;
    bool IsRunning() override { return false; }
    void Reflect(engine::Fields& f) override {
        ScaryObject::Reflect(f);
        // The check finds the list through this entry; the member's own name plays no part.
        f.Field("Spawnpoints", points);
    }

protected:
    void OnActivate(engine::physics::Collider*) override {}
};

} // namespace

TEST(LevelCheckScares, AScareWithoutSpawnPointsOrWithAMissingOneIsReported) {
    engine::World world({.contentDir = HORROR_CONTENT_DIR});
    auto* point = world.CreateObject("NPCSpawn")->AddComponent<NPCSpawnPoint>();
    auto* gone = world.CreateObject("GoneSpawn")->AddComponent<NPCSpawnPoint>();
    world.CreateObject("Nobody")->AddComponent<CharacterScare>();
    world.CreateObject("Whole")->AddComponent<CharacterScare>()->points = {point};
    world.CreateObject("Broken")->AddComponent<CharacterScare>()->points = {point, gone};
    // Destroyed only after Broken has listed it, so the list keeps two entries with the second one
    // dead. That is a different fault from Nobody's empty list. The message counts from 1, so
    // index 1 is reported as spawn point 2.
    world.DestroyNow(&gone->gameObject());
    std::vector<LevelFault> faults;
    CheckLevel(world, faults);
    std::vector<std::string> scares;
    // Other faults in this bare world are skipped; only those about scripted scares are compared.
    for (const LevelFault& f : faults)
        if (f.what.find("scripted scare") != std::string::npos) scares.push_back(f.path + ": " + f.what);
    EXPECT_EQ(scares,
              (std::vector<std::string>{"Nobody: scripted scare without spawn points: it brings in nobody",
                                        "Broken: scripted scare whose spawn point 2 is missing"}));
}

TEST(LevelCheckScares, ASpawnPointAskingForACharacterWithoutATemplateIsReported) {
    engine::World world({.contentDir = HORROR_CONTENT_DIR});
    // Added with no templates, so any character a point asks for is missing. The point is left at
    // its defaults, and the expected message shows that it then asks for NPCPrisoner.
    world.CreateObject("SpawnManager")->AddComponent<SpawnManager>();
    auto* point = world.CreateObject("NPCSpawn")->AddComponent<NPCSpawnPoint>();
    world.CreateObject("Scare")->AddComponent<CharacterScare>()->points = {point};
    std::vector<LevelFault> faults;
    CheckLevel(world, faults);
    // Calling back() on an empty vector is undefined, so the test must stop here if nothing was
    // reported. Only the last fault is compared; earlier ones may be about anything.
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults.back().path, "NPCSpawn");
    EXPECT_EQ(faults.back().what, "spawn point of the scripted scare Scare asks for NPCPrisoner, of whom the "
                                  "spawn manager has no template");
}
