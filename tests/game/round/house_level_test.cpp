// The House as the player and the enemy find it: the baked mesh is in place, every marker stands
// on it and can be walked to from the player's spawn, the item chain has room for every item,
// and the optional locks and the objects of a mode come and go as they should.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/ReverbZone.h"
#include "engine/world/World.h"
#include "engine/nav/NavQuery.h"
#include "engine/nav/NavWorld.h"
#include "engine/scene/SceneManager.h"
#include "game/agents/Enemy.h"
#include "game/agents/AIStateMachine.h"
#include "game/core/settings/UserSettings.h"
#include "game/round/AudioManager.h"
#include "game/round/GameplayDirector.h"
#include "game/round/SpawnManager.h"
#include "game/world/SpawnPoints.h"
#include "game/world/CollectableInteractiveObject.h"
#include "game/world/HidingPlace.h"
#include "game/world/InteractiveObject.h"
#include "game/world/ScaryObjectKinds.h"
#include "game/world/Zones.h"

using namespace game;

namespace {

struct House {
    engine::World world{{.contentDir = HORROR_CONTENT_DIR, .seed = 5}};
    GameplayDirector* director = nullptr;

    explicit House(EGameMode mode = EGameMode::NotSet, bool extraLocks = false) {
        if (mode != EGameMode::NotSet) UserSettings::SetGameMode(world, mode);
        UserSettings::SetExtraLocks(world, extraLocks);
        std::string error;
        EXPECT_TRUE(world.scenes().LoadNow("House", &error)) << error;
        director = world.FindObjectOfType<GameplayDirector>(true);
        for (int i = 0; i < 400 && director && !director->IsGameRunning; ++i)
            world.Frame(0.02f);
        EXPECT_TRUE(world.contentError().empty()) << world.contentError();
    }

    template <class T>
    std::vector<T*> All(bool inactive = false) {
        std::vector<T*> out;
        director->gameObject().GetComponentsInChildren(out, inactive);
        return out;
    }
    // The named object's active state, found anywhere under the director.
    bool Active(const std::string& name) {
        for (auto* t : All<engine::Transform>(true))
            if (t->gameObject().GetName() == name) return t->gameObject().activeInHierarchy();
        ADD_FAILURE() << "no " << name;
        return false;
    }
};

// Whether a walker from `from` reaches the mesh near `to`; where says what was tried.
void ExpectReachable(engine::World& world, const engine::Vec3& from, const engine::Vec3& to, float near,
                     const std::string& where) {
    engine::nav::NavHit hit;
    ASSERT_TRUE(engine::nav::SamplePosition(world, to, near, engine::nav::kAllAreas, hit))
        << where << " is off the navigation mesh";
    engine::nav::Path path;
    ASSERT_TRUE(engine::nav::CalculatePath(world, from, hit.position, engine::nav::kAllAreas, path)) << where;
    EXPECT_EQ(path.status, engine::nav::PathStatus::Complete) << where << " cannot be walked to";
}

TEST(HouseLevel, EveryMarkerStandsOnTheBakedMeshWithinReachOfTheSpawn) {
    House h;
    ASSERT_TRUE(h.director && h.director->IsGameRunning);
    ASSERT_TRUE(h.world.nav().hasMesh());
    EXPECT_GT(h.world.nav().linkCount(), 10) << "the doors' links come with the baked file";
    const auto players = h.All<PlayerSpawnPoint>();
    ASSERT_GE(players.size(), 2u);
    const engine::Vec3 start = players[0]->transform().position();
    for (auto* p : h.All<SpawnPoint>())
        // Item points stand on tables and in drawers: the mesh is beside them.
        ExpectReachable(h.world, start, p->transform().position(),
                        dynamic_cast<ItemSpawnPoint*>(p) ? 1.5f : 0.5f, p->gameObject().GetPath());
    std::map<float, int> floors; // patrol points by height
    for (auto* w : h.All<AIPatrolWaypoint>()) {
        ExpectReachable(h.world, start, w->transform().position(), 0.5f, w->gameObject().GetPath());
        ++floors[w->transform().position().y];
    }
    EXPECT_EQ(floors.size(), 3u) << "patrol points on every floor";
    const auto hiding = h.All<HidingPlace>();
    EXPECT_GE(hiding.size(), 6u);
    for (auto* place : hiding) {
        EXPECT_GE(place->AIWaypoints().size(), 3u) << place->gameObject().GetPath();
        for (auto* s : place->AIWaypoints())
            ExpectReachable(h.world, start, s->transform().position(), 0.5f, s->gameObject().GetPath());
    }
}

TEST(HouseLevel, EveryItemOfTheChainIsPlacedOnAPointReservedForIt) {
    House h;
    ASSERT_TRUE(h.director && h.director->IsGameRunning);
    std::map<std::string, int> reserved;
    for (auto* p : h.All<ItemSpawnPoint>())
        for (const auto& id : p->AllowedItems())
            ++reserved[id];
    const auto points = h.All<ItemSpawnPoint>();
    for (auto* item : h.All<CollectableInteractiveObject>()) {
        const std::string& id = item->ItemID();
        // The keys of the way out have a choice of places, so one round differs from the next.
        if (id != "key_padlock" && id != "key_chain") {
            EXPECT_GE(reserved[id], 2) << id;
        }
        bool placed = false;
        for (auto* p : points)
            placed = placed || glm::distance(p->transform().position(), item->transform().position()) < 0.3f;
        EXPECT_TRUE(placed) << id << " stayed where it was made";
    }
}

// Opened without the menu the House plays on its own difficulty (Easy), where no optional lock
// stands; the extra locks switch puts both in, each barring its door until it is opened.
TEST(HouseLevel, OptionalLocksAndModeObjectsComeAndGo) {
    struct Case {
        bool extraLocks;
        EGameMode mode;
        const char* enemy;
    };
    for (const Case c : {Case{false, EGameMode::Normal, "Enemy"}, Case{true, EGameMode::Dark, "Butcher"}}) {
        House h(c.mode, c.extraLocks);
        ASSERT_TRUE(h.director && h.director->IsGameRunning);
        const std::string what =
            std::string(engine::EnumName(c.mode)) + (c.extraLocks ? " with extra locks" : "");
        int locks = 0;
        for (auto* lock : h.All<DifficultyControlledItem>(true)) {
            ++locks;
            EXPECT_EQ(lock->gameObject().activeInHierarchy(), c.extraLocks)
                << lock->gameObject().GetPath() << what;
            auto* door = lock->transform().parent()->gameObject().GetComponent<InteractiveObject>();
            ASSERT_NE(door, nullptr) << lock->gameObject().GetPath();
            EXPECT_EQ(door->IsBlocked(), c.extraLocks) << door->gameObject().GetPath() << what;
        }
        EXPECT_EQ(locks, 2);
        EXPECT_EQ(h.Active("Bottle_Living_2"), c.mode == EGameMode::Dark) << what;
        ASSERT_NE(h.director->GetSpawnManager()->GetEnemy(), nullptr);
        EXPECT_EQ(h.director->GetSpawnManager()->GetEnemy()->gameObject().GetName(), c.enemy) << what;
    }
}

TEST(HouseLevel, HoldsScaresOfEveryKindAndClass) {
    House h;
    ASSERT_TRUE(h.director);
    std::set<std::string> kinds;
    std::set<EActivationType> classes;
    for (auto* scare : h.All<ScaryObject>()) {
        if (dynamic_cast<SoundScaryObject*>(scare)) kinds.insert("sound");
        if (dynamic_cast<PhysicalScaryObject*>(scare)) kinds.insert("physical");
        if (dynamic_cast<InteractionScaryObject*>(scare)) kinds.insert("interaction");
        classes.insert(scare->ActivationType());
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"sound", "physical", "interaction"}));
    EXPECT_EQ(classes.size(), 4u);
    int held = 0;
    for (auto* place : h.All<HidingPlace>())
        held += place->GetScaryObject() != nullptr;
    EXPECT_GE(held, 1) << "a hiding place with a scare in it";
}

} // namespace

// Each room is a reverb zone of the kind its plan gives it, and the listener at the spawn is in
// the hall's; the music's calm layers play over the bed while the enemy has heard nothing.
TEST(HouseLevel, EveryRoomSoundsByItsPlanAndTheMusicStartsCalm) {
    House h;
    std::map<std::string, engine::audio::ReverbPreset> presets;
    for (auto* z : h.All<engine::audio::ReverbZone>(true)) {
        presets[z->gameObject().GetName()] = z->preset;
        EXPECT_TRUE(z->tone) << z->gameObject().GetName() << " has no room tone";
    }
    EXPECT_EQ(presets.size(), 22u);
    using P = engine::audio::ReverbPreset;
    for (const auto& [floor, preset] : std::map<std::string, P>{{"Floor_Hall", P::WoodenRoom},
                                                                 {"Floor_Kitchen", P::Cellar},
                                                                 {"Floor_Corridor", P::StoneCorridor},
                                                                 {"Floor_Crypt", P::Crypt}})
        EXPECT_EQ(presets[floor], preset) << floor;
    const engine::audio::ReverbZone* heard = h.world.audio().currentZone();
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->gameObject().GetName(), "Floor_Hall");
    EXPECT_GT(heard->weight(), 0.5f);

    auto* audio = h.All<AudioManager>(true).front();
    EXPECT_EQ(audio->mood(), AudioManager::Mood::Calm);
    for (int i = 0; i < 200; ++i)
        h.world.Frame(0.02f);
    std::map<std::string, const engine::audio::AudioSource*> layers;
    for (auto* s : h.All<engine::audio::AudioSource>(true))
        layers[s->gameObject().GetName()] = s;
    ASSERT_TRUE(layers["MusicAir"] && layers["MusicAlert"] && layers["MusicPursuit"]);
    ASSERT_TRUE(layers["Music"]->isPlaying());
    EXPECT_TRUE(layers["MusicAir"]->isPlaying());
    EXPECT_GT(layers["MusicAir"]->volume, 0);
    ASSERT_EQ(audio->mood(), AudioManager::Mood::Calm);
    EXPECT_EQ(layers["MusicAlert"]->volume, 0);
}
