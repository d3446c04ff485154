// The player's capsule walked a frame at a time into steps and slopes, as the game walks it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "physics_support.h"

using namespace test;
using engine::World;

namespace {

constexpr float kFrame = 0.02f;
constexpr float kWalk = 4.f; // the player's walking speed
constexpr float kRun = 8.f;  // twice that, the fastest the player's stick drives it

struct Course {
    const char* what;
    float stepHeight; // a box step from z = 1 to 2.5, or each riser of a flight; 0 for none
    float slope;      // degrees of a ramp rising from the floor at z = 1; 0 for none
    bool climbs;
    float sideways = 0; // of the walking speed, towards +x
    int risers = 0;     // a flight up from z = 1 and down again, on 0.28 m treads, instead of one step
    float top() const { return stepHeight * float(std::max(risers, 1)); }
};

struct Walk {
    float highest = 0; // the foot's highest point along the way
    Vec3 end{0};
    bool grounded = false;
};

// Walks the player's own capsule 5 m towards +z from the floor at the origin.
Walk WalkInto(const Course& c, float speed) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    Box(world, "floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    if (c.stepHeight > 0 && c.risers == 0)
        Box(world, "step", Vec3(0, c.stepHeight / 2, 1.75f), Vec3(20, c.stepHeight, 1.5f));
    for (int i = 0; i < c.risers; ++i) {
        const float h = c.stepHeight * float(i + 1), length = 0.28f * float(2 * (c.risers - i) - 1);
        Box(world, "stair", Vec3(0, h / 2, 1 + 0.28f * float(c.risers)), Vec3(20, h, length));
    }
    if (c.slope > 0) {
        const float a = glm::radians(c.slope);
        const Vec3 along(0, std::sin(a), std::cos(a)), normal(0, std::cos(a), -std::sin(a));
        Box(world, "ramp", Vec3(0, 0, 1) + along * 4.f - normal * 0.1f, Vec3(4, 0.2f, 8))
            ->transform()
            .SetRotation(engine::math::FromEuler({-c.slope, 0, 0}));
    }
    GameObject* player = world.CreateObject("player");
    player->transform().SetPosition(Vec3(0, 0.02f, 0));
    auto* body = player->AddComponent<physics::CharacterBody>();
    body->SetRadius(0.3f);
    body->SetHeight(1.8f);
    body->SetCenter(Vec3(0, 0.9f, 0));
    world.Frame(kFrame);

    Walk w;
    const int frames = static_cast<int>(std::ceil(5.f / (speed * kFrame)));
    for (int i = 0; i < frames; ++i) {
        body->SimpleMove(Vec3(c.sideways * speed, 0, speed));
        world.Frame(kFrame);
        w.highest = std::max(w.highest, player->transform().position().y);
    }
    w.end = player->transform().position();
    w.grounded = body->isGrounded();
    return w;
}

TEST(PhysicsCharacterSteps, ClimbsStepsUpToItsStepOffsetAndWalkableSlopesAtWalkingAndRunningPace) {
    // The body keeps its default step offset (0.3 m) and slope limit (45 degrees).
    const Course courses[] = {
        {"0.1 m step", 0.1f, 0, true},
        {"0.2 m step", 0.2f, 0, true},
        {"0.3 m step", 0.3f, 0, true},
        {"0.35 m step", 0.35f, 0, false},
        {"0.6 m ledge", 0.6f, 0, false},
        {"30 degree ramp", 0, 30, true},
        {"60 degree slope", 0, 60, false},
        {"0.35 m step met at a slant", 0.35f, 0, false, 0.5f},
        {"flight of 0.18 m risers", 0.18f, 0, true, 0, 5},
    };
    for (const Course& c : courses) {
        for (const float speed : {kWalk, kRun}) {
            SCOPED_TRACE(std::string(c.what) + (speed == kWalk ? " walking" : " running"));
            const Walk w = WalkInto(c, speed);
            EXPECT_TRUE(w.grounded);
            if (c.stepHeight > 0 && c.climbs) {
                EXPECT_NEAR(w.highest, c.top(), 0.03f) << "stood on the top";
                EXPECT_GT(w.end.z, 4.8f) << "kept its pace over it";
                EXPECT_NEAR(w.end.y, 0, 0.03f) << "and stepped down off its far side";
            } else if (c.climbs) {
                EXPECT_GT(w.end.z, 4.8f);
                EXPECT_NEAR(w.end.y, (w.end.z - 1) * std::tan(glm::radians(c.slope)), 0.1f) << "on the ramp";
            } else {
                EXPECT_LT(w.highest, 0.05f) << "never got up";
                EXPECT_LT(w.end.z, c.slope > 0 ? 1.f : 1 - 0.3f + 0.01f) << "stopped at its foot";
                if (c.sideways > 0) {
                    EXPECT_GT(w.end.x, 1.f) << "and slid along it";
                }
            }
        }
    }
}

} // namespace
