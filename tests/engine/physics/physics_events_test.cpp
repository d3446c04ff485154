// Trigger and collision callbacks: who gets them, when, and what leaving the world does.
#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "physics_support.h"

using namespace test;
using engine::World;

namespace {

// Moves colliders through each other frame by frame and compares the lines that PhysicsLog
// components wrote down for the callbacks. The trigger tests mostly share this scene: a static
// trigger box at the origin and a kinematic body that starts clear of it, with its sphere on a
// child object. MoveTo changes the transform, and the callbacks follow when Frames steps the
// world. Logs sit on the volume, the body and the child, so a test can tell who heard what and in
// which order.
struct TriggerScene {
    // Must stay the first member: members are initialised in the order declared, and those below
    // are created from this world. It is also destroyed last.
    World world{{.contentDir = HORROR_CONTENT_DIR}};
    GameObject* volume = Box(world, "volume", Vec3(0, 0, 0), Vec3(2, 2, 2), true);
    GameObject* mover = world.CreateObject("mover"); // kinematic body, its collider on a child
    GameObject* shape = nullptr;
    PhysicsLog* volumeLog = volume->AddComponent<PhysicsLog>();
    PhysicsLog* moverLog = mover->AddComponent<PhysicsLog>();
    PhysicsLog* shapeLog = nullptr;

    TriggerScene() {
        mover->transform().SetPosition(Vec3(-5, 0, 0));
        mover->AddComponent<physics::Rigidbody>()->SetKinematic(true);
        // The child keeps its place at the parent's origin, so moving the body carries the sphere
        // along. The mover itself has no collider.
        shape = world.CreateObject("shape", &mover->transform());
        shape->AddComponent<physics::SphereCollider>()->SetRadius(0.25f);
        shapeLog = shape->AddComponent<PhysicsLog>();
    }
    // The volume reaches from -1 to 1 and the sphere's radius is 0.25, so they overlap while x is
    // between -1.25 and 1.25.
    void MoveTo(float x) { mover->transform().SetPosition(Vec3(x, 0, 0)); }
};

// Whole lists are compared, so a repeated or missing callback fails as well as a wrong order.
TEST(PhysicsTriggers, EnterStayExitReachBothSidesAndTheBodyObject) {
    TriggerScene s;
    Frames(s.world, 2);
    EXPECT_TRUE(s.volumeLog->lines.empty());

    s.MoveTo(0);
    Frames(s.world, 1);
    // At 0.2 the sphere spans -0.05 to 0.45, still inside the volume, so this frame must bring a
    // stay and no second enter.
    s.MoveTo(0.2f);
    Frames(s.world, 1);
    s.MoveTo(5);
    Frames(s.world, 1);

    const std::vector<std::string> volume{"enter:shape", "stay:shape", "exit:shape"};
    const std::vector<std::string> other{"enter:volume", "stay:volume", "exit:volume"};
    EXPECT_EQ(s.volumeLog->lines, volume);
    EXPECT_EQ(s.shapeLog->lines, other);
    EXPECT_EQ(s.moverLog->lines, other) << "the rigid body's object hears of its child collider";
}

// The two boxes overlap from the start and neither has a body, so three frames must pass without a
// callback.
TEST(PhysicsTriggers, StaticShapesNeverTriggerEachOther) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    GameObject* volume = Box(world, "volume", Vec3(0), Vec3(2), true);
    Box(world, "wall", Vec3(0), Vec3(1));
    auto* log = volume->AddComponent<PhysicsLog>();
    Frames(world, 3);
    EXPECT_TRUE(log->lines.empty());
}

// A moving trigger meets what moves and other triggers, not the walls, unless its layer says so;
// the body it moves with is the one its collisions report.
TEST(PhysicsTriggers, AMovingTriggerMeetsStaticGeometryOnlyWhereItsLayerAsks) {
    // The same scene runs with the layer setting off and on. Only the wall's line may differ; the
    // ball and the zone are met both times.
    for (const bool meetsStatic : {false, true}) {
        World world({.contentDir = HORROR_CONTENT_DIR});
        const int layer = world.layers().NameToLayer("Water");
        // The setting is a mask with one bit per layer, so the project must define Water:
        // NameToLayer gives -1 for an unknown name, which can't be used as a shift.
        if (meetsStatic) world.layers().SetTriggersMeetStatic(1u << layer);
        Box(world, "wall", Vec3(0), Vec3(1));
        Box(world, "zone", Vec3(0.5f, 0, 0), Vec3(1), true);
        GameObject* ball = Ball(world, "ball", Vec3(1, 0, 0), 0.5f, false);
        // Without gravity the ball stays inside the sensor's radius of 3.
        ball->GetComponent<physics::Rigidbody>()->SetUseGravity(false);
        GameObject* enemy = world.CreateObject("enemy");
        auto* body = enemy->AddComponent<physics::Rigidbody>();
        body->SetKinematic(true);
        GameObject* sensor = world.CreateObject("sensor", &enemy->transform());
        sensor->SetLayer(layer);
        auto* sphere = sensor->AddComponent<physics::SphereCollider>();
        sphere->SetRadius(3);
        sphere->SetTrigger(true);
        auto* log = sensor->AddComponent<PhysicsLog>();
        Frames(world, 2);
        EXPECT_EQ(sphere->attachedRigidbody(), body);
        EXPECT_EQ(ball->GetComponent<physics::Collider>()->attachedRigidbody(),
                  ball->GetComponent<physics::Rigidbody>());
        EXPECT_EQ(log->Count("enter:ball"), 1);
        EXPECT_EQ(log->Count("enter:zone"), 1) << "triggers meet each other";
        EXPECT_EQ(log->Count("enter:wall"), meetsStatic ? 1 : 0) << meetsStatic;
        // The collider stays in the world while its body leaves, so its link to the body has to be
        // cleared and not left pointing at a disabled component.
        body->SetEnabled(false);
        Frames(world, 1);
        EXPECT_EQ(sphere->attachedRigidbody(), nullptr) << "the body that went is forgotten";
    }
}

// Enters and exits therefore don't pair up: after leaving and coming back the volume has heard two
// enters and no exit. Code that counts who is inside can't rely on the exit alone.
TEST(PhysicsTriggers, LeavingTheWorldSendsNoExitAndComingBackEntersAgain) {
    struct Case {
        const char* name;
        void (*leave)(TriggerScene&);
        void (*back)(TriggerScene&);
    };
    const Case cases[] = {
        {"deactivate the object", [](TriggerScene& s) { s.shape->SetActive(false); },
         [](TriggerScene& s) { s.shape->SetActive(true); }},
        {"disable the collider",
         [](TriggerScene& s) { s.shape->GetComponent<physics::Collider>()->SetEnabled(false); },
         [](TriggerScene& s) { s.shape->GetComponent<physics::Collider>()->SetEnabled(true); }},
        {"deactivate the volume", [](TriggerScene& s) { s.volume->SetActive(false); },
         [](TriggerScene& s) { s.volume->SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriggerScene s;
        s.MoveTo(0);
        Frames(s.world, 2);
        // The pair must be touching before it is broken up, or the missing exit below would prove
        // nothing.
        ASSERT_EQ(s.volumeLog->Count("enter:shape"), 1);
        c.leave(s);
        // Several frames, so an exit sent late would be caught too.
        Frames(s.world, 3);
        EXPECT_EQ(s.volumeLog->Count("exit:shape"), 0);
        EXPECT_EQ(s.shapeLog->Count("exit:volume"), 0);
        c.back(s);
        Frames(s.world, 1);
        EXPECT_EQ(s.volumeLog->Count("enter:shape"), 2);
        EXPECT_EQ(s.volumeLog->Count("exit:shape"), 0);
    }
}

// Destroys the body's object, the parent of the touching sphere. Afterwards only the volume's log
// is read, because the mover's components go with it.
TEST(PhysicsTriggers, DestroyedColliderSendsNoExit) {
    TriggerScene s;
    s.MoveTo(0);
    Frames(s.world, 2);
    s.world.Destroy(s.mover);
    Frames(s.world, 3);
    EXPECT_EQ(s.volumeLog->Count("enter:shape"), 1);
    EXPECT_EQ(s.volumeLog->Count("exit:shape"), 0);
}

TEST(PhysicsTriggers, CallbackThatDeactivatesTheOtherSideStopsItsCallbacks) {
    struct Closer : engine::Behaviour {
        void OnTriggerEnter(physics::Collider& other) override { other.gameObject().SetActive(false); }
    };
    TriggerScene s;
    // Added after the volume's log, which therefore hears the enter before this callback switches
    // the shape off.
    s.volume->AddComponent<Closer>();
    s.MoveTo(0);
    // Left active, the shape would bring stays in the later frames; the single enter shows the
    // pair was dropped.
    Frames(s.world, 3);
    EXPECT_EQ(s.volumeLog->lines, std::vector<std::string>{"enter:shape"});
    // The shape may have heard its enter before the volume's callback ran, never anything after.
    EXPECT_LE(s.shapeLog->lines.size(), 1u);
    EXPECT_EQ(s.shapeLog->Count("stay:volume") + s.shapeLog->Count("exit:volume"), 0);
}

// The listeners join a contact that is already under way, so they wait for stays, one per frame.
// Names are pushed to a shared list, which makes the order between components visible.
TEST(PhysicsTriggers, BehavioursAddedDisabledOrRemovedMidPlayHearInComponentOrder) {
    struct Ear : engine::Behaviour {
        std::vector<std::string>* heard = nullptr;
        std::string name;
        void OnTriggerStay(physics::Collider&) override { heard->push_back(name); }
    };
    TriggerScene s;
    std::vector<std::string> volumeHeard, moverHeard;
    auto ear = [](GameObject* go, std::vector<std::string>& heard, const char* name) {
        auto* e = go->AddComponent<Ear>();
        e->heard = &heard;
        e->name = name;
        return e;
    };
    s.MoveTo(0);
    Frames(s.world, 2);
    Ear* a = ear(s.volume, volumeHeard, "a");
    Ear* b = ear(s.volume, volumeHeard, "b");
    ear(s.mover, moverHeard, "m"); // the rigid body's object, its collider on a child
    Frames(s.world, 1);
    EXPECT_EQ(volumeHeard, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(moverHeard, std::vector<std::string>{"m"});

    a->SetEnabled(false);
    // The removal of b and the arrival of c fall in the same frame, between steps: b must be
    // silent and c heard at the very next one.
    s.world.Destroy(b);
    ear(s.volume, volumeHeard, "c");
    volumeHeard.clear();
    Frames(s.world, 1);
    EXPECT_EQ(volumeHeard, std::vector<std::string>{"c"});

    // Order follows the component's place on the object, not the time it was enabled, so a comes
    // before c again.
    a->SetEnabled(true);
    volumeHeard.clear();
    Frames(s.world, 1);
    EXPECT_EQ(volumeHeard, (std::vector<std::string>{"a", "c"})) << "a keeps its place before c";
}

// The log also keeps the last collision, so both the lines and the contact details are checked,
// from either side of the same hit.
TEST(PhysicsCollisions, FallingBoxHitsFloorAndLeavesItAgain) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    GameObject* floor = Box(world, "floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    GameObject* crate = Box(world, "crate", Vec3(0, 1, 0), Vec3(0.5f));
    crate->AddComponent<physics::Rigidbody>();
    auto* floorLog = floor->AddComponent<PhysicsLog>();
    auto* crateLog = crate->AddComponent<PhysicsLog>();

    Frames(world, 60);
    // The crate lies on the floor for many of the 60 frames, yet the hit is reported once, on
    // first contact.
    EXPECT_EQ(crateLog->lines, std::vector<std::string>{"hit:floor"});
    EXPECT_EQ(floorLog->lines, std::vector<std::string>{"hit:crate"});
    // The floor's top is at -0.5 + 1/2 = 0 and the crate's half height is 0.25.
    EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.03f) << "rests on the floor";
    const physics::Collision& c = crateLog->lastCollision;
    // Guards the read of contacts[0] below.
    ASSERT_GT(c.contactCount, 0);
    EXPECT_GT(c.contacts[0].normal.y, 0.9f) << "the normal points from the floor towards the crate";
    EXPECT_GT(c.relativeVelocity.y, 1.f) << "the floor rises towards the falling crate";
    // The floor gets the same contact with the normal turned round, so each side sees it pointing
    // towards itself.
    EXPECT_LT(floorLog->lastCollision.contacts[0].normal.y, -0.9f);

    // Being moved away while staying in the world does send the end of the contact, unlike being
    // disabled or destroyed.
    crate->transform().SetPosition(Vec3(0, 5, 0));
    Frames(world, 1);
    EXPECT_EQ(crateLog->Count("unhit:floor"), 1);
    EXPECT_EQ(floorLog->Count("unhit:crate"), 1);
}

TEST(PhysicsCollisions, IgnoredPairPassesThroughAndMeetsAgainWhenSwitchedBack) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    GameObject* floor = Box(world, "floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    GameObject* crate = Box(world, "crate", Vec3(0, 1, 0), Vec3(0.5f));
    auto* rb = crate->AddComponent<physics::Rigidbody>();
    auto* log = crate->AddComponent<PhysicsLog>();
    auto& phys = world.physics();
    auto* a = floor->GetComponent<physics::Collider>();
    auto* b = crate->GetComponent<physics::Collider>();

    // Set before the first frame, so the pair has had no contact yet.
    phys.IgnoreCollision(*a, *b);
    Frames(world, 50);
    // The floor reaches from -1 to 0, so a crate below -1 has gone through it, not just sunk in.
    EXPECT_LT(crate->transform().position().y, -1.f);
    EXPECT_TRUE(log->lines.empty());

    // Kept while the crate is out of the world.
    crate->SetActive(false);
    crate->SetActive(true);
    EXPECT_TRUE(phys.IsCollisionIgnored(*a, *b));

    // Passing false takes the pair off the ignored list again.
    phys.IgnoreCollision(*a, *b, false);
    crate->transform().SetPosition(Vec3(0, 1, 0));
    // The speed gained while falling would outlast the change of position, so it is cleared to
    // start the second drop from rest.
    rb->SetVelocity(Vec3(0));
    Frames(world, 60);
    EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.03f);
    // The one hit belongs to the second drop; the pass through the floor added none.
    EXPECT_EQ(log->Count("hit:floor"), 1);
}

// Ignoring a pair covers triggers as well as solid contacts: the shape stands in the middle of the
// volume for three frames unnoticed.
TEST(PhysicsCollisions, IgnoredPairSendsNoTriggerCallbacks) {
    TriggerScene s;
    s.world.physics().IgnoreCollision(*s.volume->GetComponent<physics::Collider>(),
                                      *s.shape->GetComponent<physics::Collider>());
    s.MoveTo(0);
    Frames(s.world, 3);
    EXPECT_TRUE(s.volumeLog->lines.empty());
}

} // namespace
