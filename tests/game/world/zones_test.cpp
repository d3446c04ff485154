// Zones of the level: the kill zone and its lever, counted triggers, the crouch hint that waits
// for a door, hanging bodies, and items present only on some difficulties or in one mode.
#include <gtest/gtest.h>

#include "game/core/settings/UserSettings.h"
#include "game/world/AnimatedInteractiveObjects.h"
#include "game/world/Zones.h"
#include "support/TestLevel.h"

using namespace game;

using namespace test;
using engine::Vec3;

TEST(KillZone, TheLeverStrikesTheEnemyInsideAsItCloses) {
    TestLevel w(EnemyLevel().Scene(LongIdle));
    w.UntilRunning();
    w.player()->IsHidden = true;
    auto* lever = w.Get<OpenableInteractiveObject>("Lever");
    auto* zone = w.Get<KillZone>("KillZone");
    w.PlaceEnemy({9, 0, 5}, {1, 0, 0});
    w.Frames(2);
    EXPECT_EQ(zone->EnemyInside(), nullptr) << "its senses reach the zone, its body does not";
    lever->Interact(w.player()); // opened with nobody inside
    w.PlaceEnemy({15, 0, 5}, {1, 0, 0});
    w.Frames(2);
    ASSERT_EQ(zone->EnemyInside(), w.enemy());
    lever->Interact(w.player()); // closing it is the blow
    EXPECT_FALSE(w.enemy()->IsAlive());
    EXPECT_EQ(w.machine()->BoneControl(), AIBoneControlType::Ragdoll);
    w.Step(70.f);
    ASSERT_TRUE(w.enemy()->IsAlive());
    // Opening it with the enemy inside does nothing.
    w.PlaceEnemy({15, 0, 5}, {1, 0, 0});
    w.Frames(2);
    lever->Interact(w.player());
    ASSERT_TRUE(lever->IsOpen());
    EXPECT_TRUE(w.enemy()->IsAlive());
}

TEST(Zones, ATriggerCountsUpToItsLimitAndAHintWaitsForItsDoor) {
    TestLevel w(EnemyLevel().Scene(LongIdle));
    w.UntilRunning();
    w.player()->IsHidden = true;
    w.enemy()->SetActive(false); // the zones are the point here
    auto* once = w.Get<Trigger>("OnceTrigger");
    int reported = 0;
    once->Enter(&reported, [&](Trigger* t, engine::physics::Collider&) {
        ++reported;
        t->AddActivation();
    });
    for (int i = 0; i < 2; ++i) {
        w.PlacePlayer({27, 0.05f, 2});
        w.Frames(3);
        w.PlacePlayer({25, 0.05f, 5});
        w.Frames(3);
    }
    EXPECT_EQ(reported, 1) << "the second entry is past the limit";

    auto* hint = w.Get<HintZone>("CrouchHint");
    w.traceText.str({});
    w.PlacePlayer({27, 0.05f, 8});
    w.Frames(3);
    EXPECT_TRUE(hint->IsPlayerInside);
    EXPECT_EQ(w.traceText.str().find("hint.zone.enter"), std::string::npos) << "door 2 is not used up";
    w.Get<OpenableInteractiveObject>("Door2")->IsFinished = true;
    w.Frames(1);
    EXPECT_NE(w.traceText.str().find("hint.zone.enter"), std::string::npos);
}

TEST(Zones, HangingBodiesSwayWhileThePlayerIsInTheDungeon) {
    TestLevel w(EnemyLevel().Scene(LongIdle));
    w.UntilRunning();
    w.player()->IsHidden = true;
    w.enemy()->SetActive(false);
    auto* body = w.Get<HangingBody>("HangingBody0");
    EXPECT_EQ(body->RestingState(), 0);
    w.PlacePlayer({2, 0.05f, 8.5f});
    w.Frames(3);
    EXPECT_EQ(body->RestingState(), 1);
    w.PlacePlayer({5, 0.05f, 3});
    w.Frames(3);
    EXPECT_EQ(body->RestingState(), 0);
}

TEST(Zones, ItemsOfADifficultyAndOfAMode) {
    struct Case {
        EDifficulty difficulty;
        bool extraLocks;
        EGameMode mode;
        bool lock, cupboard;
    };
    const Case cases[] = {
        {EDifficulty::Easy, false, EGameMode::Normal, false, false},
        {EDifficulty::Normal, false, EGameMode::Normal, true, false},
        {EDifficulty::Hard, false, EGameMode::Dark, true, true},
        {EDifficulty::Practice, false, EGameMode::Normal, true, false},
        {EDifficulty::Easy, true, EGameMode::Normal, true, false},
    };
    for (const Case& c : cases) {
        TestLevel w(EnemyLevel().Scene([&](json& s) {
            LongIdle(s);
            ComponentOf(*FindNode(s, "GameplayDirector"), "GameplayDirector")["InitialDifficulty"] =
                engine::EnumName(c.difficulty);
        }));
        UserSettings::SetGameMode(*w.world, c.mode);
        UserSettings::SetExtraLocks(*w.world, c.extraLocks);
        w.Frames(3);
        const std::string name = std::string(engine::EnumName(c.difficulty)) +
                                 (c.extraLocks ? " +locks " : " ") + std::string(engine::EnumName(c.mode));
        EXPECT_EQ(w.Get<DifficultyControlledItem>("ExtraLock")->gameObject().activeSelf(), c.lock) << name;
        EXPECT_EQ(w.Get<GameModeControlledItem>("DarkCupboard")->gameObject().activeSelf(), c.cupboard)
            << name;
    }
}
