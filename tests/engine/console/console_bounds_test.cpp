// tp keeps objects within reach of the level's static geometry, and whatever falls below the
// level's floor comes back where it started.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "../physics/physics_support.h"
#include "engine/console/Console.h"
#include "engine/console/EngineCommands.h"

using namespace test;

namespace {

// A 20 x 1 x 20 m floor whose top is at y = 0, and a box to move.
struct Floored {
    engine::World world;
    GameObject* floor = Box(world, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* crate = world.CreateObject("Crate");
    std::string out;
    bool Run(const std::string& line) { return world.console().Run(line, out); }
};

} // namespace

TEST(ConsoleBounds, TpRefusesPointsBeyondTheLevelAndSaysWhy) {
    Floored f;
    f.crate->transform().SetPosition({1, 1, 1});
    struct Case {
        const char* line;
        const char* reason;
    };
    for (const Case& c : {Case{"tp Crate 1e9 0 0", "beyond the level's bounds"},
                          Case{"tp Crate -61 0 0", "beyond the level's bounds"},
                          Case{"tp Crate 0 1e20 0", "beyond the level's bounds"},
                          Case{"tp Crate 0 -51.5 0", "beyond the level's bounds"},
                          Case{"tp Crate 0 0 60.5", "beyond the level's bounds"},
                          Case{"tp Crate nan 0 0", "'nan' is not a finite number"},
                          Case{"tp Crate 0 inf 0", "'inf' is not a finite number"},
                          Case{"tp Crate 0 0 -inf", "'-inf' is not a finite number"},
                          Case{"tp Crate 0 0 1e999", "'1e999' is not a finite number"}}) {
        EXPECT_FALSE(f.Run(c.line)) << c.line;
        EXPECT_NE(f.out.find(c.reason), std::string::npos) << c.line << ": " << f.out;
        EXPECT_EQ(f.crate->transform().position(), Vec3(1, 1, 1)) << c.line;
    }
    EXPECT_NE(f.out.find("usage: tp"), std::string::npos);
    f.Run("tp Crate 1e9 0 0");
    EXPECT_NE(f.out.find("(-10, -1, -10) to (10, 0, 10)"), std::string::npos) << f.out;
    // Up to the margin is the level still: a ledge outside the walls, a fall from the sky.
    EXPECT_TRUE(f.Run("tp Crate 59 49 -59")) << f.out;
    EXPECT_EQ(f.crate->transform().position(), Vec3(59, 49, -59));
    // The bounds follow the level when it moves.
    f.floor->transform().SetPosition({1000, -0.5f, 0});
    EXPECT_TRUE(f.Run("tp Crate 1040 0 0")) << f.out;
}

TEST(ConsoleBounds, AWorldWithoutStaticGeometryHasNoBounds) {
    engine::World world;
    GameObject* crate = world.CreateObject("Crate");
    std::string out;
    EXPECT_TRUE(world.console().Run("tp Crate 1e6 0 0", out)) << out;
    EXPECT_EQ(crate->transform().position(), Vec3(1e6f, 0, 0));
    EXPECT_EQ(world.physics().floorHeight(), -std::numeric_limits<float>::infinity());
}

TEST(LevelFloor, ABodyBelowTheFloorGoesBackToWhereItStarted) {
    Floored f;
    GameObject* ball = Ball(f.world, "Ball", {2, 0.5f, 3}, 0.25f, false);
    Frames(f.world, 5);
    EXPECT_FLOAT_EQ(f.world.physics().floorHeight(), -1 - physics::PhysicsWorld::kFloorMargin);
    // Pushed off the floor's edge, it falls; once below the floor it is back on its start.
    ASSERT_TRUE(f.Run("tp Ball 15 0 15")) << f.out;
    auto* rb = ball->GetComponent<physics::Rigidbody>();
    bool fellPast = false;
    for (int i = 0; i < 400 && rb->floorReturns() == 0; ++i) {
        f.world.Frame(0.02f);
        fellPast |= ball->transform().position().y < -5;
    }
    EXPECT_TRUE(fellPast);
    ASSERT_EQ(rb->floorReturns(), 1);
    EXPECT_EQ(ball->transform().position(), Vec3(2, 0.5f, 3));
    EXPECT_EQ(rb->velocity(), Vec3(0));
    Frames(f.world, 50);
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.05f) << "it rests on the floor again";
    EXPECT_NEAR(ball->transform().position().x, 2, 0.01f);
    // A level's own floor stands in for the one below its geometry.
    f.world.physics().SetFloorHeight(0.3f);
    Frames(f.world, 2);
    EXPECT_EQ(rb->floorReturns(), 2);
    f.world.physics().SetFloorHeight(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(f.world.physics().floorHeight(), -1 - physics::PhysicsWorld::kFloorMargin);
    // A kinematic body is the game's to place.
    rb->SetKinematic(true);
    ball->transform().SetPosition({0, -100, 0});
    Frames(f.world, 2);
    EXPECT_EQ(rb->floorReturns(), 2);
}
