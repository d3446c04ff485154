// Ray and sphere casts: layer masks, the trigger switch, caller buffers and compound children.
#include <gtest/gtest.h>

#include "physics_support.h"

using namespace test;
using engine::World;
using physics::QueryTriggers;
using physics::RaycastHit;

namespace {

// Along +Z from the origin: a trigger at 3, a Default wall at 5, an Interact wall at 10.
struct Corridor {
    // Members are built in declaration order, so the world has to stand above the boxes that are
    // created in it.
    World world{{.contentDir = HORROR_CONTENT_DIR}};
    // The boxes are 1 unit a side, so a ray from the origin meets each face half a unit before its
    // centre: 2.5, 4.5 and 9.5.
    GameObject* trigger = Box(world, "trigger", Vec3(0, 0, 3), Vec3(1), true);
    GameObject* wall = Box(world, "wall", Vec3(0, 0, 5), Vec3(1));
    GameObject* door = Box(world, "door", Vec3(0, 0, 10), Vec3(1));
    Corridor() {
        door->SetLayer(world.layers().NameToLayer("Interact"));
        // One frame passes between placing the objects and the first cast, as in the other tests
        // here.
        Frames(world, 1);
    }
};

TEST(PhysicsQueries, RaycastHonoursMaskAndTriggerSwitch) {
    Corridor c;
    const uint32_t interact = c.world.layers().GetMask({"Interact"});
    const uint32_t defaultOnly = c.world.layers().GetMask({"Default"});
    // One row per cast along the corridor; expect doubles as the hit-or-miss flag and the name to
    // find.
    struct Case {
        uint32_t mask;
        QueryTriggers triggers;
        float maxDistance;
        const char* expect; // null: no hit
        float distance;
    };
    // Ignoring triggers uncovers the wall behind the trigger, and the Interact mask reaches the
    // door through both nearer boxes. The door's face is at 9.5, so a limit of 9 falls short of
    // it, and a mask of 0 matches no layer.
    const Case cases[] = {
        {physics::kAllLayers, QueryTriggers::Collide, 100, "trigger", 2.5f},
        {physics::kAllLayers, QueryTriggers::Ignore, 100, "wall", 4.5f},
        {defaultOnly, QueryTriggers::Ignore, 100, "wall", 4.5f},
        {interact, QueryTriggers::Collide, 100, "door", 9.5f},
        {interact, QueryTriggers::Collide, 9.f, nullptr, 0},
        {0, QueryTriggers::Collide, 100, nullptr, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.mask) +
                     (k.triggers == QueryTriggers::Collide ? " with triggers" : " without"));
        RaycastHit hit;
        // The direction has length 2 on purpose. The first row still expects 2.5 and not 1.25, so
        // distances are in world units and not in multiples of the direction passed in.
        const bool got =
            physics::Raycast(c.world, Vec3(0), Vec3(0, 0, 2), k.maxDistance, hit, k.mask, k.triggers);
        ASSERT_EQ(got, k.expect != nullptr);
        // After a miss there is no collider to ask for its name, so the checks below hold for hits
        // only.
        if (!got) continue;
        EXPECT_EQ(hit.collider()->gameObject().GetName(), k.expect);
        EXPECT_NEAR(hit.distance, k.distance, 1e-3f);
        // The ray starts at z = 0 and runs along +Z, so the hit point's z equals the distance.
        EXPECT_NEAR(hit.point.z, k.distance, 1e-3f);
        // The normal points back at the caster, out of the face that was struck.
        EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
    }
}

TEST(PhysicsQueries, AllHitsFillTheCallersBufferUpToItsCapacity) {
    Corridor c;
    RaycastHit hits[8];
    // The default mask takes in the door's Interact layer and the default trigger setting counts
    // the trigger, so all three boxes are found.
    EXPECT_EQ(physics::RaycastAll(c.world, Vec3(0), Vec3(0, 0, 1), 100, hits, 8), 3);
    EXPECT_EQ(physics::RaycastAll(c.world, Vec3(0), Vec3(0, 0, 1), 100, hits, 8, physics::kAllLayers,
                                  QueryTriggers::Ignore),
              2);
    EXPECT_EQ(physics::RaycastAll(c.world, Vec3(0), Vec3(0, 0, 1), 100, hits, 2), 2) << "stops when full";

    RaycastHit sweep[8];
    const int n = physics::SphereCastAll(c.world, Vec3(0), 0.25f, Vec3(0, 0, 1), 100, sweep, 8);
    // Fatal on failure, because the loop below reads n entries of the buffer.
    ASSERT_EQ(n, 3);
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
        names.push_back(sweep[i].collider()->gameObject().GetName());
        // The distance is how far the sphere's centre travels, not where the surface lies: the
        // face at 4.5 less the radius 0.25 gives 4.25.
        if (names.back() == "wall") {
            EXPECT_NEAR(sweep[i].distance, 4.25f, 0.02f);
        }
    }
    // The names are sorted first, so the check does not depend on the order in which the hits
    // arrive.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"door", "trigger", "wall"}));
    EXPECT_EQ(physics::SphereCastAll(c.world, Vec3(0), 0.25f, Vec3(0, 0, 1), 100, sweep, 1), 1);
}

TEST(PhysicsQueries, SphereCastFindsWhatARayMissesAndSkipsWhatItStartsIn) {
    Corridor c;
    RaycastHit hit;
    // Off the wall's edge by 0.6: a ray passes, a sphere of radius 0.2 grazes it.
    EXPECT_FALSE(physics::Raycast(c.world, Vec3(0.6f, 0, 0), Vec3(0, 0, 1), 7, hit, physics::kAllLayers,
                                  QueryTriggers::Ignore));
    // The wall ends at x = 0.5, which is 0.1 from the path at x = 0.6 and so within the radius of
    // 0.2. The limit of 7 leaves the door out of reach.
    ASSERT_TRUE(physics::SphereCast(c.world, Vec3(0.6f, 0, 0), 0.2f, Vec3(0, 0, 1), 7, hit,
                                    physics::kAllLayers, QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider()->gameObject().GetName(), "wall");

    // Starting inside the trigger: the first hit is the wall ahead, the trigger is not reported.
    ASSERT_TRUE(physics::SphereCast(c.world, Vec3(0, 0, 3), 0.1f, Vec3(0, 0, 1), 20, hit));
    EXPECT_EQ(hit.collider()->gameObject().GetName(), "wall");
    // From z = 3 to the wall's face at 4.5 is 1.5, less the radius of 0.1.
    EXPECT_NEAR(hit.distance, 1.4f, 0.02f);
}

TEST(PhysicsQueries, DegenerateCastsHitNothing) {
    Corridor c;
    RaycastHit hit, buffer[4];
    // A zero direction gives the ray no way to go, so the result is a miss and not a hit at
    // distance 0.
    EXPECT_FALSE(physics::Raycast(c.world, Vec3(0), Vec3(0), 100, hit));
    EXPECT_FALSE(physics::Raycast(c.world, Vec3(NAN, 0, 0), Vec3(0, 0, 1), 100, hit));
    EXPECT_FALSE(physics::SphereCast(c.world, Vec3(0), -1.f, Vec3(0, 0, 1), 100, hit));
    // The boxes are in the path, but with a capacity of 0 there is no room to report one.
    EXPECT_EQ(physics::SphereCastAll(c.world, Vec3(0), 0.1f, Vec3(0, 0, 1), 100, buffer, 0), 0);
    // No length limit is a very long ray, not an infinite one.
    EXPECT_TRUE(physics::Raycast(c.world, Vec3(0), Vec3(0, 0, 1), INFINITY, hit));
}

TEST(PhysicsQueries, CompoundChildrenAreFilteredOneByOne) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    GameObject* body = world.CreateObject("body");
    body->transform().SetPosition(Vec3(0, 0, 5));
    // Kinematic, so that gravity does not move the body in the frame that runs before the casts.
    body->AddComponent<physics::Rigidbody>()->SetKinematic(true);
    // Positions under a parent are local: with the body at z = 5, front is centred at 4 and back
    // at 6, so their near faces are at 3.5 and 5.5.
    GameObject* front = Box(world, "front", Vec3(0, 0, -1), Vec3(1), false, &body->transform());
    GameObject* back = Box(world, "back", Vec3(0, 0, 1), Vec3(1), false, &body->transform());
    back->SetLayer(world.layers().NameToLayer("AI Body Part"));
    Frames(world, 1);

    RaycastHit hit;
    ASSERT_TRUE(physics::Raycast(world, Vec3(0), Vec3(0, 0, 1), 100, hit));
    // The hit names the child that was struck, while the rigidbody is the one on the parent.
    EXPECT_EQ(hit.collider(), front->GetComponent<physics::Collider>());
    EXPECT_EQ(hit.rigidbody(), body->GetComponent<physics::Rigidbody>());
    // Front is nearer and belongs to the same body, yet its layer is not in the mask, so the ray
    // has to go on to back's face at 5.5.
    ASSERT_TRUE(
        physics::Raycast(world, Vec3(0), Vec3(0, 0, 1), 100, hit, world.layers().GetMask({"AI Body Part"})));
    EXPECT_EQ(hit.collider(), back->GetComponent<physics::Collider>());
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);

    world.Destroy(back);
    // The hit outlives the collider it names; the null is checked after a frame has followed
    // Destroy.
    Frames(world, 1);
    EXPECT_EQ(hit.collider(), nullptr) << "a hit's collider reads null once destroyed";
}

} // namespace

// The first hit of a ray is worked out apart from Bullet for boxes; it must agree with the hits
// Bullet reports for the same ray. Bullet's general cast stops within a centimetre or so of the
// surface and rounds edges off, so that much slack is allowed, and a rare disagreement on a
// grazing edge; a wrong box, a far-off distance or a normal of another face is not.
TEST(PhysicsQueries, FirstHitAgreesWithEveryHitOnTurnedBoxes) {
    World world{{.contentDir = HORROR_CONTENT_DIR}};
    // A fixed seed gives the same boxes and rays on each run, so a failing ray number can be found
    // again.
    engine::Random rng(7);
    for (int i = 0; i < 40; ++i) {
        GameObject* b =
            Box(world, "box", Vec3(rng.Range(-8.f, 8.f), rng.Range(-2.f, 2.f), rng.Range(-8.f, 8.f)),
                Vec3(rng.Range(0.2f, 2.f), rng.Range(0.2f, 2.f), rng.Range(0.2f, 2.f)));
        b->transform().SetLocalRotation(engine::math::FromEuler(
            Vec3(rng.Range(0.f, 360.f), rng.Range(0.f, 360.f), rng.Range(0.f, 360.f))));
    }
    Frames(world, 1);
    int hits = 0, grazes = 0;
    for (int i = 0; i < 400; ++i) {
        const Vec3 origin(rng.Range(-10.f, 10.f), rng.Range(-3.f, 3.f), rng.Range(-10.f, 10.f));
        const Vec3 dir =
            glm::normalize(Vec3(rng.Range(-1.f, 1.f), rng.Range(-0.3f, 0.3f), rng.Range(-1.f, 1.f)));
        RaycastHit first;
        // Room for 64 hits against 40 boxes, so the nearest one is not lost to a full buffer.
        RaycastHit all[64];
        const bool hit = physics::Raycast(world, origin, dir, 30, first);
        const int n = physics::RaycastAll(world, origin, dir, 30, all, 64);
        // The nearest hit is searched for, as the buffer is not taken to be sorted; -1 stands for
        // no hits.
        int nearest = -1;
        for (int k = 0; k < n; ++k)
            if (nearest < 0 || all[k].distance < all[nearest].distance) nearest = k;
        // Counts a graze when only one of the casts hits, or when they hit different boxes. The
        // index is sound in the second half: it is reached only if both agree, and hit then means
        // nearest is at least 0.
        if (hit != (nearest >= 0) || (hit && first.colliderId != all[nearest].colliderId)) {
            ++grazes;
            continue;
        }
        if (!hit) continue;
        ++hits;
        EXPECT_NEAR(first.distance, all[nearest].distance, 0.025f) << "ray " << i;
        // Neighbouring faces of a box are at right angles and give a dot product of 0, while 0.7
        // allows about 45 degrees for rounded edges.
        EXPECT_GT(glm::dot(first.normal, all[nearest].normal), 0.7f) << "ray " << i;
    }
    // Without a least number of hits the test would pass even if nearly every ray missed.
    EXPECT_GT(hits, 60);
    EXPECT_LE(grazes, 4);
}

// Sphere casts against turned boxes and balls meet the first touch found by stepping the sphere
// along its path and measuring its distance to each shape.
TEST(PhysicsQueries, SphereCastsTouchTurnedBoxesWhereTheSphereFirstReachesThem) {
    World world{{.contentDir = HORROR_CONTENT_DIR}};
    engine::Random rng(11);
    struct Placed {
        GameObject* go;
        Vec3 half;
    };
    std::vector<Placed> boxes;
    for (int i = 0; i < 20; ++i) {
        const Vec3 size(rng.Range(0.3f, 2.f), rng.Range(0.3f, 2.f), rng.Range(0.3f, 2.f));
        GameObject* b =
            Box(world, "box", Vec3(rng.Range(-6.f, 6.f), rng.Range(-1.f, 1.f), rng.Range(-6.f, 6.f)), size);
        b->transform().SetLocalRotation(engine::math::FromEuler(
            Vec3(rng.Range(0.f, 360.f), rng.Range(0.f, 360.f), rng.Range(0.f, 360.f))));
        boxes.push_back({b, size * 0.5f});
    }
    std::vector<std::pair<Vec3, float>> balls;
    for (int i = 0; i < 6; ++i) {
        const Vec3 centre(rng.Range(-6.f, 6.f), rng.Range(-1.f, 1.f), rng.Range(-6.f, 6.f));
        const float r = rng.Range(0.2f, 1.f);
        GameObject* ball = world.CreateObject("ball");
        ball->transform().SetPosition(centre);
        ball->AddComponent<physics::SphereCollider>()->SetRadius(r);
        balls.emplace_back(centre, r);
    }
    Frames(world, 1);
    // Gap from a point to the nearest shape, worked out without the physics engine. A point is
    // taken into the box's own frame and clamped to its half extents: local (3, 0, 0) against a
    // half size of 1 clamps to (1, 0, 0), a gap of 2. Inside a box the gap is 0.
    auto distance = [&](const Vec3& p) {
        float best = 1e9f;
        for (const auto& [centre, r] : balls)
            best = std::min(best, glm::length(p - centre) - r);
        for (const Placed& b : boxes) {
            const Vec3 local = b.go->transform().InverseTransformPoint(p);
            best = std::min(best, glm::length(local - glm::clamp(local, -b.half, b.half)));
        }
        return best;
    };
    int hits = 0;
    for (int i = 0; i < 100; ++i) {
        const float radius = rng.Range(0.05f, 0.5f);
        const Vec3 origin(rng.Range(-8.f, 8.f), rng.Range(-1.5f, 1.5f), rng.Range(-8.f, 8.f));
        const Vec3 dir =
            glm::normalize(Vec3(rng.Range(-1.f, 1.f), rng.Range(-0.2f, 0.2f), rng.Range(-1.f, 1.f)));
        // A cast skips shapes it starts in, which the stepping would count as a touch at once, so
        // such starts are left out.
        if (distance(origin) <= radius) continue;
        float touch = -1;
        for (float s = 0.02f; s <= 12; s += 0.02f)
            if (distance(origin + dir * s) <= radius) {
                // The sphere is clear at lo and touching at hi. Each halving keeps it so: with
                // 1.00 and 1.02, a touch at 1.01 moves hi there, otherwise lo moves. Twenty
                // halvings shrink the 0.02 step to less than a float can tell apart.
                float lo = s - 0.02f, hi = s;
                for (int k = 0; k < 20; ++k)
                    ((distance(origin + dir * ((lo + hi) / 2)) <= radius) ? hi : lo) = (lo + hi) / 2;
                touch = hi;
                break;
            }
        RaycastHit hit;
        const bool got = physics::SphereCast(world, origin, radius, dir, 12, hit);
        // Holds more than the 26 shapes in the world.
        RaycastHit all[32];
        const int n = physics::SphereCastAll(world, origin, radius, dir, 12, all, 32);
        EXPECT_EQ(got, touch >= 0) << "cast " << i;
        EXPECT_EQ(n > 0, touch >= 0) << "cast " << i;
        // A disagreement has already been reported by the two checks above; what follows needs
        // both a hit and a touch.
        if (!got || touch < 0) continue;
        ++hits;
        EXPECT_NEAR(hit.distance, touch, 2e-3f) << "cast " << i;
        EXPECT_NEAR(glm::length(hit.normal), 1, 1e-4f);
        // The surface that stops the sphere must face against its travel.
        EXPECT_LT(glm::dot(hit.normal, dir), 0.f) << "cast " << i;
        float nearest = 1e9f;
        for (int k = 0; k < n; ++k)
            nearest = std::min(nearest, all[k].distance);
        EXPECT_NEAR(nearest, touch, 2e-3f) << "cast " << i;
    }
    EXPECT_GT(hits, 20);
}
