// The game's console commands: what they do, and bad lines that change nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "game/agents/Enemy.h"
#include "game/player/Player.h"
#include "game/round/GameplayDirector.h"
#include "game/round/TrapsManager.h"
#include "support/TestLevel.h"

using namespace game;

using namespace test;

TEST(Console, CommandsActOnThePlayerTheEnemyAndNamedObjects) {
    TestLevel r;
    r.UntilRunning();
    EXPECT_TRUE(r.Run("tp player 1 0.05 1"));
    // A frame passes before the position is read, and x gets a centimetre of slack.
    r.Frames(1);
    EXPECT_NEAR(r.player()->Position().x, 1, 0.01);
    // Yaw 90 faces +x; the pitch tilts the camera up.
    EXPECT_TRUE(r.Run("look 90 20"));
    // The yaw turns the body while the pitch moves the camera alone, so the two vectors are
    // checked apart. For yaw 90 and pitch 20 the body faces (1, 0, 0) and the camera looks along
    // about (0.94, 0.34, 0).
    const engine::Vec3 facing = r.player()->transform().forward(), eye = r.player()->Camera()->forward();
    EXPECT_NEAR(facing.x, 1, 1e-4);
    EXPECT_NEAR(facing.z, 0, 1e-4);
    EXPECT_NEAR(eye.x, std::cos(20 * engine::math::kDegToRad), 1e-4);
    EXPECT_NEAR(eye.y, std::sin(20 * engine::math::kDegToRad), 1e-4);
    EXPECT_TRUE(r.Run("crouch"));
    EXPECT_TRUE(r.player()->IsCrouching);
    EXPECT_TRUE(r.Run("damage player 30"));
    // Full health is 100, so 30 of damage leaves 70.
    EXPECT_FLOAT_EQ(r.player()->Health(), 70);
    EXPECT_TRUE(r.Run("kill enemy"));
    EXPECT_FALSE(r.spawn()->GetEnemy()->IsAlive());
    EXPECT_TRUE(r.Run("timescale 0.5"));
    EXPECT_FLOAT_EQ(r.world->time().timeScale, 0.5f);
    EXPECT_TRUE(r.Run("tp scene/GameplayDirector/Drawer 0 1 0"));
    // The answer to a dump is read from the trace, so the line is queued by hand, the trace
    // emptied, and one frame run. Emptying it before the frame keeps records of earlier commands
    // out of the search below.
    r.world->input().PushConsoleLine("dump Drawer");
    r.traceText.str({});
    r.Frames(1);
    std::istringstream lines(r.traceText.str());
    // Stays null until a record of type "state" turns up, and the last such record wins. The
    // assert after the loop stops the test before a null value is indexed.
    json state;
    for (std::string line; std::getline(lines, line);)
        if (json j = json::parse(line); j["type"] == "state") state = j;
    ASSERT_FALSE(state.is_null());
    EXPECT_EQ(state["object"], "scene/GameplayDirector/Drawer");
    EXPECT_EQ(state["fields"]["OpenableInteractiveObject"]["IsOpen"], false);
    EXPECT_EQ(state["fields"]["position"], json::array({0.0, 1.0, 0.0}));
    // Killing the player comes last, since a dead one refuses the commands that follow.
    EXPECT_TRUE(r.Run("kill player"));
    EXPECT_FALSE(r.player()->IsAlive());
    for (const char* line : {"use Drawer", "crouch", "take Key_Kitchen"})
        EXPECT_FALSE(r.Run(line)) << "a dead player does nothing: " << line;
    // This is the answer to the last line of the loop, "take Key_Kitchen".
    EXPECT_EQ(r.lastOut, "the player is dead");
    EXPECT_FALSE(r.Run("kill player"));
    EXPECT_EQ(r.lastOut, "already dead");
}

TEST(Console, ATrapSetWhereThePlayerStepsCatchesIt) {
    TestLevel r(RoundLevel().Scene(WithInGameScreen()));
    r.UntilRunning();
    ASSERT_TRUE(r.loaded) << r.loadError;
    EXPECT_TRUE(r.Run("trap 4 0 4")) << r.lastOut;
    ASSERT_EQ(r.director()->GetTrapsManager()->SpawnedTraps().size(), 1u);
    // Only 0.2 from the trap already set at z 4.
    EXPECT_FALSE(r.Run("trap 4 0 4.2")) << "too close to the first";
    EXPECT_FALSE(r.lastOut.empty());
    // Too few coordinates, one that is no number, and one too many.
    for (const char* line : {"trap 4 0", "trap a 0 4", "trap 4 0 4 1"})
        EXPECT_FALSE(r.Run(line)) << line;
    // The same x and z as the trap; the second that follows gives it time to catch the player.
    EXPECT_TRUE(r.Run("tp player 4 0.05 4"));
    r.Step(1.f);
    EXPECT_TRUE(r.player()->IsInsideTrap);
}

TEST(Console, BadLinesSayWhyAndChangeNothing) {
    TestLevel r;
    r.UntilRunning();
    // Taken before the first bad line, to be compared after the last.
    const engine::Vec3 at = r.player()->Position();
    const engine::Quat turn = r.player()->transform().rotation();
    // Besides wrong argument counts and unknown names, the list has real objects of the wrong kind
    // ("kill Drawer", "take Door_Kitchen") and numbers that parse but cannot be used: "nan",
    // 1e999, which overflows a double, and a pitch of 91, past straight up.
    for (const char* line : {"tp player 1 2",
                             "tp nobody 1 2 3",
                             "tp player a b c",
                             "tp player nan 0 0",
                             "tp player 1 2 3 4",
                             "use",
                             "use nobody",
                             "use Floor",
                             "take Door_Kitchen",
                             "drop",
                             "drop now",
                             "crouch now",
                             "trap here",
                             "damage player",
                             "damage player -5",
                             "damage Floor 5",
                             "damage player 1e999",
                             "kill",
                             "kill nobody",
                             "kill Drawer",
                             "timescale -1",
                             "timescale x",
                             "timescale",
                             "look 10",
                             "look x 0",
                             "look 0 91",
                             "dump",
                             "dump nobody",
                             "frobnicate player"}) {
        EXPECT_FALSE(r.Run(line)) << line;
        EXPECT_FALSE(r.lastOut.empty()) << line;
    }
    // All the lines ran on one level, so a change made by any of them would still show here.
    // Position and rotation must match exactly, without tolerance.
    EXPECT_EQ(r.player()->Position(), at);
    EXPECT_EQ(r.player()->transform().rotation(), turn);
    EXPECT_FLOAT_EQ(r.player()->Health(), 100);
    EXPECT_FALSE(r.player()->IsCrouching);
    EXPECT_FLOAT_EQ(r.world->time().timeScale, 1);
}
