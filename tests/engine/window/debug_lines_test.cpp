// The overlay's line pictures of colliders: the right shapes in the right places, solids and
// triggers apart.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/world/World.h"
#include "engine/physics/Collider.h"
#include "engine/window/DebugLines.h"

using namespace engine;

TEST(DebugLines, ABoxIsItsTwelveEdgesAtItsPoseAndTriggersAreDrawnApart) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    GameObject* crate = world.CreateObject("Crate");
    crate->transform().SetLocalPosition(Vec3(10, 0, 0));
    auto* box = crate->AddComponent<physics::BoxCollider>();
    box->SetSize(Vec3(2, 4, 6));
    box->SetCenter(Vec3(0, 2, 0));
    GameObject* zone = world.CreateObject("Zone");
    auto* trigger = zone->AddComponent<physics::SphereCollider>();
    trigger->SetTrigger(true);

    std::vector<Vec3> lines;
    // The two flags ask for solids and triggers separately: here solids alone, further down
    // triggers alone.
    window::ColliderLines(world, true, false, lines);
    // Points come in pairs, one pair for each line, so twelve edges give 24.
    ASSERT_EQ(lines.size(), 24u) << "the sphere is a trigger and left out";
    std::set<std::tuple<float, float, float>> corners;
    for (const Vec3& p : lines)
        corners.insert({p.x, p.y, p.z});
    // Three edges meet at each corner, so 24 end points fall on 8 places. The box is centred at
    // (10, 2, 0) with half sizes 1, 2 and 3, so it spans 9..11, 0..4 and -3..3.
    EXPECT_EQ(corners.size(), 8u);
    EXPECT_TRUE(corners.count({9, 0, -3}));
    EXPECT_TRUE(corners.count({11, 4, 3}));
    for (size_t i = 0; i < lines.size(); i += 2) {
        const Vec3 d = glm::abs(lines[i + 1] - lines[i]);
        EXPECT_EQ((d.x > 0) + (d.y > 0) + (d.z > 0), 1) << "an edge runs along one axis";
    }

    lines.clear();
    window::ColliderLines(world, false, true, lines);
    // Two points a segment make 144. The zone stands at the origin, so each point's length is the
    // sphere's radius, left at its default of 0.5.
    EXPECT_EQ(lines.size(), 3u * 24 * 2) << "three rings of 24 segments";
    for (const Vec3& p : lines)
        EXPECT_NEAR(glm::length(p), 0.5f, 1e-4);
}
