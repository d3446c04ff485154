// Moves reach the physics world however they are made: a static collider goes where its parents
// take it, and a body spawned one component at a time is in the world for the next query.
#include <gtest/gtest.h>

#include <functional>

#include "physics_support.h"

using namespace test;
using engine::Transform;
using engine::World;

namespace {

// The name of what a ray straight down onto (x, z) hits first, or "" for nothing.
std::string Below(World& w, const Vec3& p) {
    physics::RaycastHit hit;
    if (!physics::Raycast(w, Vec3(p.x, 10, p.z), Vec3(0, -1, 0), 20, hit)) return "";
    return hit.collider()->gameObject().GetName();
}

TEST(PhysicsMoves, StaticsGoWhereTheirParentsTakeThem) {
    World w{{.contentDir = HORROR_CONTENT_DIR}};
    Transform& room = w.CreateObject("room")->transform();
    Transform& shelf = w.CreateObject("shelf", &room)->transform();
    shelf.SetLocalPosition(Vec3(2, 0, 0));
    GameObject* box = Box(w, "box", Vec3(1, 0, 0), Vec3(1), false, &shelf);
    Transform& elsewhere = w.CreateObject("elsewhere")->transform();
    elsewhere.SetPosition(Vec3(-10, 0, 5));
    Frames(w, 2);
    ASSERT_EQ(Below(w, Vec3(3, 0, 0)), "box");

    struct Case {
        const char* change;
        std::function<void()> apply;
        Vec3 inside; // from the box's centre, a point only the changed box covers
    };
    const Case cases[] = {
        {"room moved", [&] { room.SetPosition(Vec3(10, 0, 0)); }, Vec3(0)},
        {"room turned", [&] { room.Rotate(Vec3(0, 90, 0)); }, Vec3(0)},
        {"room scaled", [&] { room.SetLocalScale(Vec3(3, 1, 3)); }, Vec3(1.2f, 0, 0)},
        {"shelf moved under another parent", [&] { shelf.SetParent(&elsewhere, false); }, Vec3(0)},
        {"box moved itself", [&] { box->transform().SetLocalPosition(Vec3(0, 0, 4)); }, Vec3(0)},
    };
    bool viaStep = false;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.change);
        const Vec3 before = box->transform().position();
        k.apply();
        // Alternately handed over at once and by the next step.
        if (viaStep)
            Frames(w, 1);
        else
            w.physics().SyncTransforms();
        viaStep = !viaStep;
        const Vec3 now = box->transform().position();
        EXPECT_EQ(Below(w, now + k.inside), "box");
        if (glm::length(now - before) > 2) {
            EXPECT_EQ(Below(w, before), "");
        }
    }
}

TEST(PhysicsMoves, ACollidersLeavingWhileItsMoveIsPendingIsForgottenCleanly) {
    World w{{.contentDir = HORROR_CONTENT_DIR}};
    Transform& parent = w.CreateObject("parent")->transform();
    GameObject* kept = Box(w, "kept", Vec3(0, 0, 0), Vec3(1), false, &parent);
    GameObject* disabled = Box(w, "disabled", Vec3(0, 0, 3), Vec3(1), false, &parent);
    GameObject* destroyed = Box(w, "destroyed", Vec3(0, 0, 6), Vec3(1), false, &parent);
    Frames(w, 1);

    parent.SetPosition(Vec3(5, 0, 0)); // all three wait on the moved list
    disabled->GetComponent<physics::BoxCollider>()->SetEnabled(false);
    w.DestroyNow(destroyed);
    Frames(w, 1);
    EXPECT_EQ(Below(w, Vec3(5, 0, 0)), "kept");
    EXPECT_EQ(Below(w, Vec3(5, 0, 3)), "");
    EXPECT_EQ(Below(w, Vec3(5, 0, 6)), "");
    EXPECT_EQ(w.physics().colliderCount(), 1);

    // Back in the world where it is now, and moving with its parent again.
    disabled->GetComponent<physics::BoxCollider>()->SetEnabled(true);
    parent.SetPosition(Vec3(-5, 0, 0));
    Frames(w, 1);
    EXPECT_EQ(Below(w, Vec3(-5, 0, 3)), "disabled");
    EXPECT_EQ(Below(w, Vec3(-5, 0, 0)), "kept");
    EXPECT_EQ(Below(w, Vec3(5, 0, 0)), "");
    (void)kept;
}

TEST(PhysicsMoves, ABodyBuiltOneComponentAtATimeIsReadyBeforeAnyStep) {
    World w{{.contentDir = HORROR_CONTENT_DIR}};
    Box(w, "floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    Frames(w, 1);

    GameObject* crate = w.CreateObject("crate");
    crate->transform().SetPosition(Vec3(2, 1, 0));
    auto* rb = crate->AddComponent<physics::Rigidbody>();
    crate->AddComponent<physics::BoxCollider>()->SetSize(Vec3(1, 2, 1)); // a shape change right away
    rb->SetMass(4);
    // Queried, pushed and moved in the frame it was made.
    EXPECT_EQ(Below(w, Vec3(2, 0, 0)), "crate");
    rb->AddForce(Vec3(0, 0, 8), physics::ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().z, 2.f, 1e-4f);
    crate->transform().SetPosition(Vec3(-3, 1.05f, 0));
    Frames(w, 1);
    EXPECT_EQ(Below(w, Vec3(-3, 0, 0)), "crate");
    EXPECT_EQ(Below(w, Vec3(2, 0, 0)), "floor");
    EXPECT_GT(crate->transform().position().z, 0.f);

    // One made and removed before any step leaves nothing behind.
    GameObject* fleeting = Ball(w, "fleeting", Vec3(6, 1, 0), 0.5f, false);
    w.DestroyNow(fleeting);
    Frames(w, 1);
    EXPECT_EQ(w.physics().bodyCount(), 1);
    EXPECT_EQ(Below(w, Vec3(6, 0, 0)), "floor");
}

} // namespace

namespace {

// A trigger moves with the nearest body above it; when that body goes, with the next one up, and
// with none once they are all gone: then it is static and static shapes never meet.
TEST(PhysicsMoves, ATriggerFollowsTheNextBodyUpWhenItsOwnGoes) {
    World w{{.contentDir = HORROR_CONTENT_DIR}};
    w.layers().SetTriggersMeetStatic(1u); // the wall shows where the sensor is
    Box(w, "wall", Vec3(0, 0, 0), Vec3(1));
    GameObject* outer = w.CreateObject("outer");
    outer->transform().SetPosition(Vec3(0, 0, 0.5f));
    auto* outerBody = outer->AddComponent<physics::Rigidbody>();
    outerBody->SetKinematic(true);
    GameObject* inner = w.CreateObject("inner", &outer->transform());
    auto* innerBody = inner->AddComponent<physics::Rigidbody>();
    innerBody->SetKinematic(true);
    GameObject* sensor = Box(w, "sensor", Vec3(0), Vec3(0.5f), true, &inner->transform());
    auto* log = sensor->AddComponent<PhysicsLog>();
    Frames(w, 2);
    EXPECT_EQ(log->Count("enter:wall"), 1);

    innerBody->SetEnabled(false);
    Frames(w, 2);
    EXPECT_EQ(log->Count("exit:wall"), 0);
    // It moves with the outer body now: carried out of the wall.
    outer->transform().SetPosition(Vec3(0, 0, 5));
    Frames(w, 2);
    EXPECT_EQ(log->Count("exit:wall"), 1);

    outer->transform().SetPosition(Vec3(0, 0, 0.5f));
    Frames(w, 2);
    EXPECT_EQ(log->Count("enter:wall"), 2);
    outerBody->SetEnabled(false);
    Frames(w, 2);
    EXPECT_EQ(log->Count("exit:wall"), 2) << "a static trigger does not meet a static wall";
}

// Leaving forgets its touching pairs at once, so coming back in the same frame (into the same
// slot) is a new meeting, not a stay.
TEST(PhysicsMoves, AColliderThatLeavesAndReturnsBeforeTheStepEntersAgain) {
    World w{{.contentDir = HORROR_CONTENT_DIR}};
    GameObject* volume = Box(w, "volume", Vec3(0), Vec3(4), true);
    auto* log = volume->AddComponent<PhysicsLog>();
    GameObject* ball = Ball(w, "ball", Vec3(0), 0.5f, true);
    Frames(w, 2);
    ASSERT_EQ(log->Count("enter:ball"), 1);
    const int stays = log->Count("stay:ball");
    auto* collider = ball->GetComponent<physics::Collider>();
    collider->SetEnabled(false);
    collider->SetEnabled(true);
    Frames(w, 1);
    EXPECT_EQ(log->Count("enter:ball"), 2);
    EXPECT_EQ(log->Count("exit:ball"), 0);
    EXPECT_EQ(log->Count("stay:ball"), stays);
}

} // namespace
