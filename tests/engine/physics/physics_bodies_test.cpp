// Rigid bodies (gravity, kinematic, impulses, drag), the character body and joints.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_support.h"

using namespace test;
using engine::Ref;
using engine::World;

namespace {

// Runs small physics scenes for whole frames and compares where things end up with values worked
// out by hand. The scenes cover rigid bodies, a character body moved by explicit calls, and joints
// that hold, break or stretch. Each scene has its own world, so nothing carries over between them.
// Fifty frames make one second, and the tolerances leave room for stepwise integration. Rigid
// bodies and joints need frames to act, while a character's Move takes effect within the call.
TEST(PhysicsBodies, GravityAndKinematicSwitches) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    GameObject* falling = Ball(world, "falling", Vec3(0, 10, 0), 0.5f, false);
    GameObject* floating = Ball(world, "floating", Vec3(5, 10, 0), 0.5f, false);
    GameObject* held = Ball(world, "held", Vec3(10, 10, 0), 0.5f, true);
    floating->GetComponent<physics::Rigidbody>()->SetUseGravity(false);

    Frames(world, 50); // one second
    // One second of free fall is 4.905 m. Adding gravity to the speed before each 0.02 s move
    // would give about 5.0 m, which the 0.2 tolerance also accepts.
    EXPECT_NEAR(falling->transform().position().y, 10 - 0.5f * 9.81f, 0.2f);
    EXPECT_FLOAT_EQ(floating->transform().position().y, 10);
    EXPECT_FLOAT_EQ(held->transform().position().y, 10);

    // A kinematic body follows its transform; switched to dynamic it falls from there.
    held->transform().SetPosition(Vec3(10, 20, 0));
    // One frame lets the still kinematic body take up its new place before the switch, so the fall
    // is measured from 20.
    Frames(world, 1);
    auto* rb = held->GetComponent<physics::Rigidbody>();
    rb->SetKinematic(false);
    Frames(world, 50);
    EXPECT_NEAR(held->transform().position().y, 20 - 0.5f * 9.81f, 0.3f);

    floating->GetComponent<physics::Rigidbody>()->SetUseGravity(true);
    // Half a second of falling is about 1.2 m, well past the 9.5 mark. The body has hung still
    // until now, so turning gravity on must also set it moving.
    Frames(world, 25);
    EXPECT_LT(floating->transform().position().y, 9.5f);
    rb->SetKinematic(true);
    const float y = held->transform().position().y;
    Frames(world, 10);
    EXPECT_FLOAT_EQ(held->transform().position().y, y) << "kinematic again: gravity no longer moves it";
}

TEST(PhysicsBodies, ImpulseDragAndKinematicPush) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    GameObject* a = Ball(world, "a", Vec3(0, 0, 0), 0.5f, false);
    auto* rb = a->GetComponent<physics::Rigidbody>();
    rb->SetUseGravity(false);
    // The mass has to be set before the impulse: 4 / 2 gives 2 m/s. The new velocity can be read
    // at once, without a frame in between.
    rb->SetMass(2);
    rb->AddForce(Vec3(4, 0, 0), physics::ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().x, 2.f, 1e-4f);
    Frames(world, 50);
    EXPECT_NEAR(a->transform().position().x, 2.f, 0.05f);

    rb->SetDrag(10);
    Frames(world, 50);
    EXPECT_LT(rb->velocity().x, 0.01f) << "drag stops it";

    // A kinematic paddle moved into a resting ball pushes it away.
    GameObject* paddle = Box(world, "paddle", Vec3(a->transform().position().x - 2, 0, 0), Vec3(0.5f, 2, 2));
    // The paddle's face starts 2 - 0.25 - 0.5 = 1.25 m from the ball's surface. It then travels 50
    // x 0.1 = 5 m, so it meets the ball after about 13 frames and has plenty of travel left to
    // push it over 2 m.
    paddle->AddComponent<physics::Rigidbody>()->SetKinematic(true);
    rb->SetDrag(0);
    const float start = a->transform().position().x;
    for (int i = 0; i < 50; ++i) {
        paddle->transform().Translate(Vec3(0.1f, 0, 0));
        world.Frame(0.02f);
    }
    EXPECT_GT(a->transform().position().x, start + 2.f);
}

TEST(PhysicsBodies, ASmallFastBodyStopsAtAThinWall) {
    struct Case {
        const char* body;
        bool box;
        float speed; // metres per second; a step covers many times the body's size
    };
    // In a 0.02 s step these cover 0.32, 0.8 and 6 m, against a wall 0.1 m thick. The bullet could
    // start one step in front of the wall and end it far behind without ever overlapping it.
    const Case cases[] = {{"bottle-sized box", true, 16}, {"pebble", false, 40}, {"bullet", false, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        World world({.contentDir = HORROR_CONTENT_DIR});
        Box(world, "wall", Vec3(1, 0, 0), Vec3(0.1f, 3, 3));
        GameObject* go = c.box ? Box(world, "thing", Vec3(0), Vec3(0.08f, 0.25f, 0.08f))
                               : Ball(world, "thing", Vec3(0), 0.02f, false);
        auto* rb = go->GetComponent<physics::Rigidbody>();
        // Ball already comes with a Rigidbody and Box does not, so one is added only where it is
        // lacking.
        if (!rb) rb = go->AddComponent<physics::Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetMass(0.3f);
        // Checking for overlap only at the end of a step could miss the wall. Continuous collision
        // also looks at the path between two positions.
        rb->SetContinuousCollision(true);
        Frames(world, 1);
        rb->SetVelocity(Vec3(c.speed, 0, 0));
        // In 0.4 s even the slowest body would cover 6.4 m unhindered, so ending below x = 1 means
        // that the wall stopped it.
        Frames(world, 20);
        EXPECT_LT(go->transform().position().x, 1.f) << "it stays on its side of the wall";
    }
}

TEST(PhysicsCharacter, SlidesAlongWallsAndClimbsOnlyLowSteps) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    // Boxes are given by centre and full size, so the floor's top is at y = 0. The wall's near
    // face is at x = 2.5, the step's top at 0.2 and the ledge's top at 0.5, with its near face at
    // z = -3.5.
    Box(world, "floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    Box(world, "wall", Vec3(3, 1, 0), Vec3(1, 2, 20));
    Box(world, "step", Vec3(-3.5f, 0.1f, 0), Vec3(3, 0.2f, 4));
    Box(world, "ledge", Vec3(0, 0.25f, -4), Vec3(4, 0.5f, 1));
    GameObject* player = world.CreateObject("player");
    player->transform().SetPosition(Vec3(0, 1.0f, 0));
    auto* body = player->AddComponent<physics::CharacterBody>();
    body->SetRadius(0.4f);
    body->SetHeight(2);
    Frames(world, 1);

    // The body is 2 m high around its transform, so at y = 1 it already stands on the floor. The
    // push down makes it find the ground without sinking in.
    body->Move(Vec3(0, -1, 0));
    EXPECT_TRUE(body->isGrounded());
    EXPECT_NEAR(player->transform().position().y, 1.0f, 0.05f) << "stands on the floor";

    // Diagonally into the wall: stops at the wall, keeps moving along it.
    for (int i = 0; i < 40; ++i)
        body->Move(Vec3(0.1f, -0.05f, 0.1f));
    const Vec3 p = player->transform().position();
    // The body's centre stops one radius short of the wall's face, at 2.1. Along z it is free to
    // cover nearly all of its 40 x 0.1 = 4 m.
    EXPECT_NEAR(p.x, 2.5f - 0.4f, 0.05f);
    EXPECT_GT(p.z, 3.5f);
    EXPECT_TRUE(body->collisionFlags() & physics::kCharacterSides);

    // A 0.2 step is climbed, a 0.5 ledge is not.
    player->transform().SetPosition(Vec3(0, 1, 0));
    // Forty moves reach x = -4, well onto the step that spans -5 to -2. The small downward part of
    // each move keeps the body on the ground, so it ends 0.2 higher, at 1.2.
    for (int i = 0; i < 40; ++i)
        body->Move(Vec3(-0.1f, -0.05f, 0));
    EXPECT_NEAR(player->transform().position().y, 1.2f, 0.05f);
    player->transform().SetPosition(Vec3(0, 1, 0));
    for (int i = 0; i < 40; ++i)
        body->Move(Vec3(0, -0.05f, -0.1f));
    EXPECT_NEAR(player->transform().position().y, 1.0f, 0.05f);
    // It is stopped one radius in front of the ledge, at z = -3.1, and still at floor height.
    EXPECT_NEAR(player->transform().position().z, -3.5f + 0.4f, 0.05f);
}

TEST(PhysicsCharacter, StandsOnAWalkableRampWalksUpItAndNotUpASteepOne) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    Box(world, "floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    // Both rise towards +z from under the floor: 30 degrees, which is walkable, and 60, which is not.
    Box(world, "ramp", Vec3(0, 1, 5), Vec3(4, 0.2f, 8))
        ->transform()
        .SetRotation(engine::math::FromEuler({-30, 0, 0}));
    Box(world, "steep", Vec3(10, 1, 5), Vec3(4, 0.2f, 8))
        ->transform()
        .SetRotation(engine::math::FromEuler({-60, 0, 0}));
    GameObject* player = world.CreateObject("player");
    player->transform().SetPosition(Vec3(0, 0.02f, 0));
    auto* body = player->AddComponent<physics::CharacterBody>();
    body->SetRadius(0.3f);
    body->SetHeight(1.8f);
    // Raising the centre by half the height puts the transform at the feet, so its y can be
    // compared directly with the ramp's surface.
    body->SetCenter(Vec3(0, 0.9f, 0));
    Frames(world, 1);

    // Walked from the floor up the ramp, as the game walks it: a frame at a time.
    for (int i = 0; i < 60; ++i) {
        // SimpleMove takes a speed, not a distance, so each call needs its own frame. 60 frames at
        // 4 m/s are 4.8 m on the flat, and the ramp leaves the floor at about z = 3.07.
        body->SimpleMove(Vec3(0, 0, 4));
        world.Frame(0.02f);
    }
    const Vec3 up = player->transform().position();
    EXPECT_GT(up.z, 4.f);
    // The ramp's top runs through its centre line raised by half its thickness, measured
    // vertically: 0.1 / cos 30. The capsule's round bottom touches the slope off centre and rides
    // about 0.05 above that line, within the tolerance.
    EXPECT_NEAR(up.y, (up.z - 5) * std::tan(glm::radians(30.f)) + 1 + 0.1f / std::cos(glm::radians(30.f)),
                0.1f)
        << "on the ramp's surface";

    // The calls go on with zero speed for a second, so that any creep down the slope would show up
    // in z.
    for (int i = 0; i < 50; ++i) {
        body->SimpleMove(Vec3(0));
        world.Frame(0.02f);
    }
    EXPECT_NEAR(player->transform().position().z, up.z, 0.02f) << "stands without sliding down";

    player->transform().SetPosition(Vec3(10, 0.02f, 0));
    for (int i = 0; i < 60; ++i) {
        body->SimpleMove(Vec3(0, 0, 4));
        world.Frame(0.02f);
    }
    // The steep surface leaves the floor at about z = 4.31. Walking the full 4.8 m up it would put
    // the feet near 0.85, so staying under 0.5 shows that it was not climbed.
    EXPECT_LT(player->transform().position().y, 0.5f) << "the steep one is a wall";
}

// Sits on the same object as the character body and keeps the tags in the order they are reported,
// so tests can check order and repeats as well.
struct GroundListener : engine::Behaviour, physics::CharacterHitReceiver {
    std::vector<std::string> tags;
    void OnCharacterHit(const physics::CharacterHit& hit) override { tags.push_back(hit.tag()); }
};

TEST(PhysicsCharacter, ReportsEveryTouchedShapeWithItsTag) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    Box(world, "floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40))->SetTag("Wood");
    Box(world, "wall", Vec3(1.5f, 1, 0), Vec3(1, 2, 2))->SetTag("Stone");
    // This trigger surrounds the player from the start, so its tag would show up in the very first
    // move if triggers were reported.
    Box(world, "zone", Vec3(0, 1, 0), Vec3(1), true)->SetTag("Zone");
    GameObject* player = world.CreateObject("player");
    player->transform().SetPosition(Vec3(0, 1.0f, 0));
    auto* body = player->AddComponent<physics::CharacterBody>();
    body->SetRadius(0.4f);
    auto* listener = player->AddComponent<GroundListener>();

    body->Move(Vec3(0, -0.1f, 0));
    EXPECT_EQ(listener->tags, std::vector<std::string>{"Wood"});
    listener->tags.clear();
    // The wall is 0.6 m from the capsule's side, so a 1 m move runs into it. The expected order
    // has the sideways contact before the one with the floor.
    body->Move(Vec3(1, -0.1f, 0));
    EXPECT_EQ(listener->tags, (std::vector<std::string>{"Stone", "Wood"})) << "triggers are not touched";
    listener->SetEnabled(false);
    body->Move(Vec3(0, -0.1f, 0));
    // The list was not cleared, so the 2 are the tags from the move before: a disabled listener is
    // told nothing.
    EXPECT_EQ(listener->tags.size(), 2u);
}

TEST(PhysicsCharacter, HeightChangesAtOnceWithoutLeavingTriggers) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    Box(world, "floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    Box(world, "ceiling", Vec3(0, 3, 0), Vec3(4, 1, 4));
    GameObject* zone = Box(world, "zone", Vec3(0, 0.5f, 0), Vec3(3, 1, 3), true);
    auto* zoneLog = zone->AddComponent<PhysicsLog>();
    GameObject* player = world.CreateObject("player");
    player->transform().SetPosition(Vec3(0, 0.9f, 0));
    auto* body = player->AddComponent<physics::CharacterBody>();
    body->SetRadius(0.3f);
    body->SetHeight(1.8f);
    body->SetCenter(Vec3(0));
    Frames(world, 2);

    // From under the ceiling straight down: the capsule's top at 1.8, crouched at 0.9.
    const auto solid = physics::QueryTriggers::Ignore;
    physics::RaycastHit hit;
    ASSERT_TRUE(
        physics::Raycast(world, Vec3(0, 2.4f, 0), Vec3(0, -1, 0), 3, hit, physics::kAllLayers, solid));
    EXPECT_EQ(hit.collider(), body);
    EXPECT_NEAR(hit.distance, 0.6f, 0.02f);
    body->SetHeight(0.9f);
    // Halving the height and lowering the centre by 0.45 keeps the feet at 0 and brings the top
    // down from 1.8 to 0.9.
    body->SetCenter(Vec3(0, -0.45f, 0));
    // Ignoring triggers matters here: the zone's top at 1.0 is above the crouched capsule's 0.9,
    // so the ray would otherwise meet the zone first.
    ASSERT_TRUE(
        physics::Raycast(world, Vec3(0, 2.4f, 0), Vec3(0, -1, 0), 3, hit, physics::kAllLayers, solid));
    EXPECT_EQ(hit.collider(), body) << "the new height counts at once, before any step";
    EXPECT_NEAR(hit.distance, 1.5f, 0.02f);

    Frames(world, 3);
    body->SetHeight(1.8f);
    body->SetCenter(Vec3(0));
    Frames(world, 3);
    // If a change of shape took the capsule out and put it back, it would show as an exit or a
    // second enter. Eight frames have run in all, which leaves room for at least 6 stays after the
    // enter.
    EXPECT_EQ(zoneLog->Count("enter:player"), 1);
    EXPECT_EQ(zoneLog->Count("exit:player"), 0);
    EXPECT_GE(zoneLog->Count("stay:player"), 6);
}

TEST(PhysicsJoints, BrokenJointIsDestroyedAndAReplacementHolds) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    GameObject* torso = Ball(world, "torso", Vec3(0, 5, 0), 0.3f, true);
    GameObject* arm = Ball(world, "arm", Vec3(0.6f, 5, 0), 0.2f, false);
    auto* joint = arm->AddComponent<physics::CharacterJoint>();
    joint->SetConnectedBody(torso->GetComponent<physics::Rigidbody>());
    // The anchor is in the arm's own space, which puts the joint at x = 0.3, halfway to the torso.
    joint->SetAnchor(Vec3(-0.3f, 0, 0));
    // The Ref reads null once the joint is destroyed. The raw `joint` pointer cannot tell and must
    // not be used after the break.
    Ref<physics::CharacterJoint> ref(joint);

    Frames(world, 50);
    ASSERT_TRUE(ref);
    // While the anchor holds, the arm stays 0.3 m from it and can be at most 0.6 m from its start,
    // so 0.7 allows any swing.
    EXPECT_LT(glm::distance(arm->transform().position(), Vec3(0.6f, 5, 0)), 0.7f)
        << "an unbreakable joint holds";

    joint->SetBreakForce(1);
    Frames(world, 1);
    EXPECT_FALSE(ref) << "a broken joint reads null by the end of the frame";
    Frames(world, 25);
    EXPECT_LT(arm->transform().position().y, 4.f) << "and the arm falls";

    arm->transform().SetPosition(Vec3(0.6f, 5, 0));
    // The arm is still falling, so its speed is cleared along with its place; otherwise the new
    // joint would start with a jerk.
    arm->GetComponent<physics::Rigidbody>()->SetVelocity(Vec3(0));
    auto* again = arm->AddComponent<physics::CharacterJoint>();
    again->SetConnectedBody(torso->GetComponent<physics::Rigidbody>());
    again->SetBreakForce(INFINITY);
    again->SetEnableProjection(true);
    EXPECT_EQ(again->breakForce(), physics::kUnbreakable);
    Frames(world, 50);
    // Gravity alone broke the joint with the low limit, so lasting a second under the same load
    // shows that the new limit is in force.
    EXPECT_TRUE(again->inWorld());
    EXPECT_LT(glm::distance(arm->transform().position(), Vec3(0.6f, 5, 0)), 0.7f);
}

TEST(PhysicsJoints, SpringPullsOnlyBeyondItsMaximumDistance) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    GameObject* hand = Ball(world, "hand", Vec3(0, 5, 0), 0.1f, true);
    GameObject* limb = Ball(world, "limb", Vec3(0, 5, 0), 0.1f, false);
    auto* spring = hand->AddComponent<physics::SpringJoint>();
    spring->SetSpring(200);
    spring->SetDamper(5);
    spring->SetMaxDistance(0.2f);
    spring->SetConnectedBody(limb->GetComponent<physics::Rigidbody>());
    limb->GetComponent<physics::Rigidbody>()->SetDrag(1);
    // Both balls start at the same point, and their colliders would push them apart. Without them
    // only the spring and gravity act on the limb.
    limb->GetComponent<physics::Collider>()->SetEnabled(false);
    hand->GetComponent<physics::Collider>()->SetEnabled(false);

    Frames(world, 150);
    const float sag = 5 - limb->transform().position().y;
    EXPECT_GT(sag, 0.2f) << "slack rope first, then the spring stretches";
    // At rest the spring's pull equals the weight: for a mass of 1, 9.81 / 200 is about 0.05 m of
    // stretch beyond the slack 0.2. Three seconds with damper and drag let the bouncing die down
    // first.
    EXPECT_NEAR(sag, 0.2f + 9.81f / 200, 0.05f);

    // The hand moves away: the limb follows.
    hand->transform().SetPosition(Vec3(3, 5, 0));
    Frames(world, 150);
    EXPECT_NEAR(limb->transform().position().x, 3, 0.1f);
}

} // namespace
