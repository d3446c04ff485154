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

// The lever is pulled three times in one run: open with nobody inside, closed with the enemy
// inside, then open with the enemy inside. Only the second pull may kill. LongIdle sets the idle
// time range to 600, far above the 70 seconds stepped here.
TEST(KillZone, TheLeverStrikesTheEnemyInsideAsItCloses) {
    TestLevel w(EnemyLevel().Scene(LongIdle));
    w.UntilRunning();
    w.player()->IsHidden = true;
    auto* lever = w.Get<OpenableInteractiveObject>("Lever");
    auto* zone = w.Get<KillZone>("KillZone");
    w.PlaceEnemy({9, 0, 5}, {1, 0, 0});
    // Placing a body only moves it; who is inside is read after the world has run a few frames.
    w.Frames(2);
    EXPECT_EQ(zone->EnemyInside(), nullptr) << "its senses reach the zone, its body does not";
    lever->Interact(w.player()); // opened with nobody inside
    w.PlaceEnemy({15, 0, 5}, {1, 0, 0});
    w.Frames(2);
    // Asserted, since the blow below proves nothing unless the zone has taken note of the enemy.
    ASSERT_EQ(zone->EnemyInside(), w.enemy());
    lever->Interact(w.player()); // closing it is the blow
    EXPECT_FALSE(w.enemy()->IsAlive());
    EXPECT_EQ(w.machine()->BoneControl(), AIBoneControlType::Ragdoll);
    // After this time the enemy is expected alive again. The lever is still closed from the blow,
    // so the next pull opens it.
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
    // The handler itself calls AddActivation, so the count moves on by what the listener does;
    // with that call made once, the second entry is expected to go unreported.
    once->Enter(&reported, [&](Trigger* t, engine::physics::Collider&) {
        ++reported;
        t->AddActivation();
    });
    // Each turn enters at x 27, z 2 and leaves to x 25, z 5, which makes two separate entries
    // rather than one long stay.
    for (int i = 0; i < 2; ++i) {
        w.PlacePlayer({27, 0.05f, 2});
        w.Frames(3);
        w.PlacePlayer({25, 0.05f, 5});
        w.Frames(3);
    }
    EXPECT_EQ(reported, 1) << "the second entry is past the limit";

    auto* hint = w.Get<HintZone>("CrouchHint");
    // Emptied so the searches below see nothing older. They read without clearing, and the first
    // must find no hint, so a hit in the second was written after the door opened.
    w.traceText.str({});
    w.PlacePlayer({27, 0.05f, 8});
    w.Frames(3);
    EXPECT_TRUE(hint->IsPlayerInside);
    EXPECT_EQ(w.traceText.str().find("hint.zone.enter"), std::string::npos) << "door 2 was never opened";
    // The player stays in the zone while the door opens, so the hint has to come without a new
    // entry.
    ASSERT_TRUE(w.Get<OpenableInteractiveObject>("Door2")->Interact(w.player()));
    w.Frames(1);
    EXPECT_NE(w.traceText.str().find("hint.zone.enter"), std::string::npos) << "a door is never used up";
}

// Each crouch hint of the House waits for the one door into its room: once the player has opened
// it, or a scare has, the hint comes in the room and goes when the player leaves, door shut or not.
TEST(Zones, TheHousesCrouchHintsComeOnceTheirDoorIsOpen) {
    struct Case {
        const char* zone;
        const char* door;
        bool byScare;
    };
    const Case cases[] = {{"CrouchHint_0", "Door_Crypt_Cells", false},
                          {"CrouchHint_1", "Door_Gallery_Bedroom", false},
                          {"CrouchHint_1", "Door_Gallery_Bedroom", true}};
    // A new world for each case, since CrouchHint_1 is tried twice and its door must start
    // unopened both times.
    for (const Case& c : cases) {
        Level house;
        house.name = "House";
        TestLevel w(house);
        w.UntilRunning();
        w.player()->IsHidden = true;
        w.enemy()->SetActive(false);
        auto* hint = w.Get<HintZone>(c.zone);
        auto* door = w.Get<OpenableInteractiveObject>(c.door);
        ASSERT_TRUE(hint && door) << c.zone;
        const Vec3 outside = w.player()->Position();
        const Vec3 floor = hint->transform().position() - Vec3(0, 1.0f, 0); // the box starts 0.2 m up
        w.PlacePlayer(floor);
        w.Frames(3);
        ASSERT_TRUE(hint->IsPlayerInside) << c.zone;
        w.PlacePlayer(outside);
        w.Frames(3);
        // Messages empties the trace as it reads, so each count below covers just the time since
        // the count before it.
        EXPECT_EQ(Count(w.Messages(), "hint.zone.enter"), 0) << c.zone << ": its door was never opened";
        if (c.byScare)
            door->ForceOpen();
        else
            ASSERT_TRUE(door->Interact(w.player())) << c.door;
        w.PlacePlayer(floor);
        w.Frames(3);
        EXPECT_EQ(Count(w.Messages(), "hint.zone.enter"), 1) << c.zone << (c.byScare ? " opened by a scare" : "");
        // Shut before the player leaves, so the exit message is shown not to depend on an open
        // door.
        door->ForceClose();
        w.PlacePlayer(outside);
        w.Frames(3);
        EXPECT_EQ(Count(w.Messages(), "hint.zone.exit"), 1) << c.zone;
    }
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
    // The lock is missing only on Easy without extra locks; the cupboard is there only in Dark
    // mode.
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
        // The difficulty goes into the scene before loading, but the mode and the extra locks are
        // set on the loaded world, so the items have to follow them within these frames.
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
