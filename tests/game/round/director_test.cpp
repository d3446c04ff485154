// The round: its start sequence, deaths, respawns and failure, success, timed messages, the
// options it stores, and levels that lack what a round needs.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Preferences.h"
#include "game/round/TrapsManager.h"
#include "game/agents/Enemy.h"
#include "game/core/settings/UserSettings.h"
#include "game/player/InputController.h"
#include "game/round/AudioManager.h"
#include "game/round/RoundManagers.h"
#include "game/world/AnimatedInteractiveObjects.h"
#include "game/world/Traps.h"
#include "support/TestLevel.h"

using namespace game;

using namespace test;

namespace {

// Damage equal to the current health kills in one hit. When this returns the director has already
// respawned the player or failed the round, so callers can check Attempt at once. After a respawn
// they still need UntilRunning before the player has control.
void Die(TestLevel& r) {
    r.player()->TakeDamage(r.player()->Health());
    r.Step(3.1f); // the death object's wait and fade
}

} // namespace

TEST(Director, ControlComesThreeAndAHalfSecondsAfterTheStart) {
    TestLevel r;
    ASSERT_TRUE(r.loaded) << r.loadError;
    r.Frames(2);
    ASSERT_TRUE(r.player()->IsSpawned());
    InputController* input = r.director()->GetInputController();
    EXPECT_FALSE(r.director()->IsGameRunning);
    EXPECT_FALSE(input->IsMovementControlEnabled());
    // The two steps bracket the moment of control: 3.48 seconds after the spawn frames the round
    // is still waiting, and at 3.52 it runs.
    r.Step(3.48f);
    EXPECT_FALSE(r.director()->IsGameRunning);
    r.Step(0.04f);
    EXPECT_TRUE(r.director()->IsGameRunning);
    EXPECT_TRUE(input->IsMovementControlEnabled());
    EXPECT_TRUE(input->IsLookControlEnabled());
    EXPECT_EQ(r.director()->Attempt, 1);
}

TEST(Director, EachDeathRespawnsInOrderUntilTheLastAttemptFails) {
    TestLevel r(RoundLevel().Settings([](json& s) { s["Attempts"] = 2; }));
    r.UntilRunning();
    auto* door = r.Get<OpenableInteractiveObject>("Door_Kitchen");
    door->Open(true);
    // Reading the messages also empties the list. This call throws away what the start produced,
    // so the exact comparison below sees only the death and what follows it.
    r.Messages();
    Die(r);
    const std::vector<std::string> first = r.Messages();
    const std::vector<std::string> expected = {"player.died", "log:die", "player.respawned"};
    EXPECT_EQ(first, expected) << "death, the director's line, then the respawn; no failure";
    EXPECT_EQ(r.director()->Attempt, 2);
    EXPECT_FALSE(door->IsOpen()) << "gameplay objects are reset";
    EXPECT_EQ(r.director()->GetTrapsManager()->DespawnCount(), 1) << "and the traps taken away";
    EXPECT_FALSE(r.director()->IsGameRunning) << "a new start sequence runs";
    EXPECT_TRUE(r.player()->IsAlive());
    r.UntilRunning();
    Die(r);
    // Attempt counts from 1 and moves on only when another life is granted, so it stays at 2 here
    // instead of reaching 3.
    EXPECT_EQ(r.director()->Attempt, 2) << "the second death of two fails the round";
    EXPECT_EQ(Count(r.Messages(), "player.respawned"), 0);
    // Long enough for the failure view to end and the menu scene to load.
    r.Step(6.1f);
    EXPECT_EQ(r.world->scenes().activeScene()->name(), "StartScreen");
}

// A trap that lets its victim go gives the control back in a running round; after a death the
// traps are taken away over the respawn banner, and the new life waits for its start sequence.
TEST(Director, AfterADeathInATrapControlComesOnlyWithTheNewStart) {
    TestLevel r(RoundLevel().Scene(WithInGameScreen()));
    r.UntilRunning();
    Player* p = r.player();
    InputController* input = r.director()->GetInputController();
    TrapsManager* traps = r.director()->GetTrapsManager();
    // Set on the player's own position so that it catches him without any walking. StepUntil gives
    // it at most one second and returns whether the condition came true.
    Trap* trap = traps->SpawnTrap(p->Position());
    ASSERT_NE(trap, nullptr);
    ASSERT_TRUE(r.StepUntil(1, [&] { return p->IsInsideTrap; }));
    EXPECT_FALSE(input->IsMovementControlEnabled());
    // Control is checked straight after this call with no frame in between, so the trap has to
    // hand it back within Deactivate.
    trap->Deactivate();
    EXPECT_TRUE(input->IsMovementControlEnabled()) << "let go in a running round";
    r.Step(0.2f);
    // The player moves one unit aside, so the second trap is not set on the spot of the first.
    r.PlacePlayer(p->Position() + engine::Vec3(1, 0, 0));
    ASSERT_NE(traps->SpawnTrap(p->Position()), nullptr);
    ASSERT_TRUE(r.StepUntil(1, [&] { return p->IsInsideTrap; }));
    Die(r);
    ASSERT_EQ(r.director()->Attempt, 2);
    ASSERT_FALSE(r.director()->IsGameRunning);
    // This latches: control given for a single step before the round runs is remembered, even if
    // it is taken away again. Steps where the round already runs do not count, because control is
    // due then. Four seconds cover the three and a half of the start sequence.
    bool walked = false;
    EXPECT_TRUE(r.StepUntil(4, [&] {
        walked |= !r.director()->IsGameRunning && input->IsMovementControlEnabled();
        return r.director()->IsGameRunning;
    }));
    EXPECT_FALSE(walked) << "no walking over the respawn banner";
    EXPECT_TRUE(input->IsMovementControlEnabled());
}

TEST(Director, OneAttemptFailsAtTheFirstDeathAndTheEnemyGoesBackToItsStart) {
    TestLevel r(RoundLevel().Settings([](json& s) { s["Attempts"] = 1; }));
    r.UntilRunning();
    Enemy* enemy = r.spawn()->GetEnemy();
    // Moved off its start first, so the position check after the death can only pass if the enemy
    // was really put back.
    enemy->SetPosition({5, 0, 5});
    Die(r);
    EXPECT_EQ(enemy->Position(), engine::Vec3(0, 0, -8));
    EXPECT_EQ(Count(r.Messages(), "player.respawned"), 0);
    // A lost round therefore cannot be recognised by IsGameRunning; IsRoundOver is what tells it.
    EXPECT_TRUE(r.director()->IsGameRunning) << "failure leaves the running flag alone";
}

// The enemy object still exists in Practice, and GetEnemy returns it. It is merely inactive, and
// no spawn message is sent.
TEST(Director, PracticeHasNoEnemy) {
    TestLevel r(RoundLevel().Scene([](json& s) {
        ComponentOf(*FindNode(s, "GameplayDirector"), "GameplayDirector")["InitialDifficulty"] = "Practice";
    }));
    r.UntilRunning();
    EXPECT_FALSE(r.spawn()->GetEnemy()->gameObject().activeSelf());
    EXPECT_EQ(Count(r.Messages(), "enemy.spawned"), 0);
    EXPECT_EQ(r.director()->Difficulty()->Type, EDifficulty::Practice);
}

TEST(Director, TimedMessagesComeOnePerLife) {
    // Three messages with the same delay of one second. If the delays alone decided, all three
    // would go out in the first life; instead each life takes one from the pending list.
    TestLevel r(RoundLevel().Settings([](json& s) {
        s["Messages"] = json::array({{{"Text", "a"}, {"TextID", 1}, {"DisplayTime", 1}, {"Delay", 1}},
                                     {{"Text", "b"}, {"TextID", 2}, {"DisplayTime", 1}, {"Delay", 1}},
                                     {{"Text", "c"}, {"TextID", 3}, {"DisplayTime", 1}, {"Delay", 1}}});
    }));
    r.UntilRunning();
    r.Messages();
    // The delay counts from the moment of control: nothing at 0.98 seconds, one message at 1.02.
    r.Step(0.98f);
    EXPECT_EQ(Count(r.Messages(), "game.message"), 0) << "due one second after control";
    r.Step(0.04f);
    EXPECT_EQ(Count(r.Messages(), "game.message"), 1);
    r.Step(10);
    EXPECT_EQ(Count(r.Messages(), "game.message"), 0) << "one per life";
    for (int life = 2; life <= 3; ++life) {
        Die(r);
        r.UntilRunning();
        r.Step(1.1f);
        // The list was last emptied before this life's death, so the count covers the death, the
        // start sequence and the 1.1 seconds after control.
        EXPECT_EQ(Count(r.Messages(), "game.message"), 1) << "life " << life;
    }
    EXPECT_TRUE(r.director()->PendingMessages().empty());
}

TEST(Director, TimedMessagesStopWhenTheRoundEnds) {
    // The message falls due after the ending and before the scene leaves for the menu.
    struct Case {
        const char* ending;
        int attempts;
        float delay;
    };
    // In the won case the round ends at once and the message would fall due at 1 second. In the
    // lost case Die itself takes 3.1 seconds, so a delay of 3.5 falls due 0.4 seconds later. Both
    // moments lie within the 1.5 seconds stepped below, so a timer that kept running would be
    // caught.
    for (const Case c : {Case{"won", 3, 1.f}, Case{"lost", 1, 3.5f}}) {
        TestLevel r(RoundLevel().Settings([&](json& s) {
            s["Attempts"] = c.attempts;
            s["Messages"] = json::array({{{"Text", "a"}, {"TextID", 1}, {"DisplayTime", 1}, {"Delay", c.delay}}});
        }));
        r.UntilRunning();
        r.Messages();
        // The number of attempts also selects the ending: with a single attempt, one death loses
        // the round.
        if (c.attempts > 1)
            ASSERT_TRUE(r.Run("use Exit"));
        else
            Die(r);
        // Checked first, so that a count of zero cannot come from a round that is still going on.
        ASSERT_TRUE(r.director()->IsRoundOver()) << c.ending;
        r.Step(1.5f);
        EXPECT_EQ(Count(r.Messages(), "game.message"), 0) << c.ending;
    }
}

TEST(Director, NoMessagesNeverSendsOne) {
    TestLevel r(RoundLevel().Settings([](json& s) { s["Messages"] = json::array(); }));
    r.UntilRunning();
    r.Step(20);
    EXPECT_EQ(Count(r.Messages(), "game.message"), 0);
}

TEST(Director, TheFinalObjectWinsOnlyWhenItIsFinished) {
    TestLevel r(RoundLevel().Scene([](json& s) {
        // With this off, using the exit activates it without finishing it, which separates the two
        // conditions for winning.
        ComponentOf(*FindNode(s, "Exit"), "InteractiveObject")["FinishAfterActivation"] = false;
    }));
    r.UntilRunning();
    ASSERT_TRUE(r.Run("use Exit"));
    EXPECT_TRUE(r.director()->IsGameRunning) << "activated but not finished: the round goes on";
    // The flag is set by hand, and the round ends only when the next interaction lets the director
    // see a finished final object.
    r.Get<InteractiveObject>("Exit")->IsFinished = true;
    r.Get<InteractiveObject>("Exit")->Interact_Internal(r.player());
    EXPECT_FALSE(r.director()->IsGameRunning);
    EXPECT_TRUE(r.director()->IsRoundOver());
    r.Messages();
    Die(r); // during the success view
    EXPECT_EQ(Count(r.Messages(), "log:die"), 0) << "a won round is not lost afterwards";
    r.Step(3.0f);
    EXPECT_EQ(r.world->scenes().activeScene()->name(), "StartScreen");
}

TEST(Director, StoredOptionsAreReadAndDefaultsWrittenBack) {
    TestLevel r;
    // The first frame is when the options are read and missing ones stored, so it has to run
    // before the checks.
    r.Frames(1);
    // No stored sensitivity: the settings' default is used and stored.
    EXPECT_EQ(UserSettings::GetLookSensitivity(*r.world), engine::Vec2(15, 15));
    engine::audio::AudioSource* music = r.director()->GetAudioManager()->Music();
    // The music is stopped before each call, so isPlaying afterwards proves that the call itself
    // started it again.
    music->Stop();
    r.director()->SetMusicVolume(0.2f);
    EXPECT_TRUE(music->isPlaying());
    music->Stop();
    r.director()->ResetOptionsToDefault();
    // The volume was 0.2 just before, so 0.5 shows the default reached the audio source; the
    // stored value is checked separately below.
    EXPECT_FLOAT_EQ(music->volume, 0.5f);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(UserSettings::GetMusicVolume(*r.world), 0.5f);
    r.director()->Pause(true);
    EXPECT_EQ(r.world->time().timeScale, 0.f);
    r.director()->Pause(false);
    EXPECT_EQ(r.world->time().timeScale, 1.f);
}

TEST(Director, ALevelWithoutWhatARoundNeedsStopsWithOneMessageNamingIt) {
    struct Case {
        const char* remove;
        const char* message;
    };
    for (const Case c :
         {Case{"SpawnManager", "no SpawnManager"}, Case{"TrapsManager", "no TrapsManager"},
          Case{"ScaryObjectManager", "no ScaryObjectManager"}, Case{"EffectManager", "no EffectManager"},
          Case{"TutorialManager", "no TutorialManager"}, Case{"PlayerSpawn_A", ""},
          Case{"EnemySpawn_Start", "no EnemySpawnPoint"}}) {
        // A string, because comparing c.remove with a literal would compare pointers and not text.
        // It is declared before the level, whose scene edit captures it by reference.
        const std::string what = c.remove;
        TestLevel r(RoundLevel().Scene([&](json& s) {
            RemoveNode(s, what);
            // The level has two spawn points of each kind, and both must go before that kind is
            // really lacking.
            if (what == "PlayerSpawn_A") RemoveNode(s, "PlayerSpawn_B");
            if (what == "EnemySpawn_Start") RemoveNode(s, "EnemySpawn_Far");
        }));
        r.Step(1);
        const std::string& error = r.world->contentError();
        // The player spawn row leaves its message empty, and the text expected for it is supplied
        // here.
        EXPECT_NE(error.find(what == "PlayerSpawn_A" ? "no PlayerSpawnPoint" : c.message), std::string::npos)
            << what << ": " << error;
        EXPECT_NE(error.find("scene/GameplayDirector"), std::string::npos) << error;
        EXPECT_FALSE(r.director()->IsGameRunning);
    }
}

TEST(Director, OnlyAGamepadRoundReadsAndAppliesTheLookSpeedUp) {
    for (const char* controller : {"touch", "gamepad"}) {
        TestLevel r;
        // Set before the first frame, because that is when the director decides whether to read
        // the look speed-up.
        r.world->platform().SetController(controller);
        r.Frames(1);
        const engine::Vec2 boost = UserSettings::GetSensitivityBoost(*r.world);
        const engine::Vec2 after = UserSettings::GetSensitivityBoostAfter(*r.world);
        if (std::string(controller) == "gamepad") {
            EXPECT_EQ(boost, engine::Vec2(3, 2)) << "none stored: each axis's default";
            EXPECT_EQ(after, engine::Vec2(0.4f, 0.6f));
        } else {
            // A negative value is how the getter reports that nothing is stored, so it also shows
            // that no default was written back.
            EXPECT_LT(boost.x, 0) << "a touch round neither reads nor writes them";
            EXPECT_LT(after.x, 0);
        }
    }
}
