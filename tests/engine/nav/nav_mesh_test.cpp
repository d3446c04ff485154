// The navigation mesh: building from the scene, nearest points, paths, and baked files.
#include <DetourNavMesh.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/data/SceneBuilder.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavLevel.h"
#include "engine/nav/NavQuery.h"
#include "engine/scene/SceneManager.h"

using namespace engine;
using namespace engine::nav;
using navtest::BuildNavLevel;

namespace {

// Checks a navigation mesh from its build through queries to its baked bytes. The fixture gives a
// test its own World with a built level, in which x runs from room 1 through two door links to
// room 3 and on to a separate island. Queries come as tables of cases, and the expected status
// shows whether links, masks and tile borders were obeyed. Later tests save the mesh, edit the
// bytes, make the checksum right again and load the result, so that the refusal comes from the
// content checks. A refused build or load has to leave the old mesh in use, seen from an unchanged
// mesh version.
struct NavMesh : ::testing::Test {
    World world{{.contentDir = HORROR_CONTENT_DIR}};
    navtest::NavLevel level;
    // A failed ASSERT here makes gtest skip the test body, so no test queries a world without a
    // mesh.
    void SetUp() override { ASSERT_TRUE(BuildNavLevel(world, true, &level)); }
};

// Looks from above: y and half.y play no part. The comparison is strict, so a point exactly on the
// edge counts as outside.
bool Inside(const Vec3& p, const Vec3& center, const Vec3& half) {
    return std::abs(p.x - center.x) < half.x && std::abs(p.z - center.z) < half.z;
}

// Does the segment a-b cross the square (xz) around center?
bool Crosses(const Vec3& a, const Vec3& b, const Vec3& center, float half) {
    // Takes 101 samples with both ends included. The step is a hundredth of the length, so an 8 m
    // segment is tested every 8 cm.
    for (int i = 0; i <= 100; ++i)
        if (Inside(a + (b - a) * (i / 100.f), center, Vec3(half, 0, half))) return true;
    return false;
}

} // namespace

TEST_F(NavMesh, SamplePositionFindsTheNearestPointWithinDistanceAndMask) {
    struct Case {
        const char* what;
        Vec3 point;
        float maxDistance;
        int mask;
        bool hit;
    };
    // The distance counts height: from 1.5 m up, a search of 2 m finds the floor and one of 1 m
    // does not. At the pillar's centre 0.3 m stays inside it, while 2 m reaches past its side, 1 m
    // away.
    const Case cases[] = {
        {"on the floor", {2, 0, 2}, 0.5f, kAllAreas, true},
        {"above the floor", {2, 1.5f, 2}, 2.f, kAllAreas, true},
        {"too far above", {2, 1.5f, 2}, 1.f, kAllAreas, false},
        {"inside the pillar", {5, 0, 5}, 0.3f, kAllAreas, false},
        {"next to the pillar", {5, 0, 5}, 2.f, kAllAreas, true},
        {"in the door frame", {10, 0, 5}, 0.2f, kAllAreas, false},
        {"walkable area masked out", {2, 0, 2}, 0.5f, ~(1 << kWalkableArea), false},
        {"far from everything", {100, 0, 100}, 5.f, kAllAreas, false},
    };
    for (const Case& c : cases) {
        NavHit hit;
        EXPECT_EQ(SamplePosition(world, c.point, c.maxDistance, c.mask, hit), c.hit) << c.what;
        // The return value and the flag in the result have to agree, on a miss too.
        EXPECT_EQ(hit.hit, c.hit) << c.what;
        if (!c.hit) continue;
        EXPECT_LE(hit.distance, c.maxDistance) << c.what;
        EXPECT_NEAR(hit.position.y, 0.f, 0.15f) << c.what;
        // A hit next to the pillar must lie outside its footprint, so the nearest point may not be
        // on top of it or under it.
        EXPECT_FALSE(Inside(hit.position, {5, 0, 5}, {1.f, 0, 1.f})) << c.what;
    }
}

TEST_F(NavMesh, PathGoesAroundThePillar) {
    Path path;
    ASSERT_TRUE(CalculatePath(world, {1, 0, 5}, {9, 0, 5}, kAllAreas, path));
    EXPECT_EQ(path.status, PathStatus::Complete);
    // The straight line along z = 5 would have two corners, but it runs through the pillar's
    // centre, so at least one more is needed.
    ASSERT_GE(path.cornerCount, 3);
    EXPECT_NEAR(path.corners[0].x, 1, 0.05f);
    EXPECT_NEAR(path.corners[path.cornerCount - 1].x, 9, 0.05f);
    // The straight way is 8 m. The shortest way round the bare square touches (4, 6) and (6, 6):
    // 3.16 + 2 + 3.16 = 8.32 m, so 8.2 lies between the two.
    EXPECT_GT(path.Length(), 8.2f);
    for (int i = 1; i < path.cornerCount; ++i)
        EXPECT_FALSE(Crosses(path.corners[i - 1], path.corners[i], {5, 0, 5}, 1.f)) << "segment " << i;
}

TEST_F(NavMesh, PathStatusAcrossLinksIslandsAndOffTheMesh) {
    struct Case {
        const char* what;
        Vec3 from, to;
        bool found;
        PathStatus status;
    };
    // A partial path still counts as found: it leads as far towards the target as the links allow.
    // Only an end with no mesh near it gives false and Invalid, as with the start 5 m above the
    // floor.
    const Case cases[] = {
        {"through both doors", {2, 0, 2}, {28, 0, 8}, true, PathStatus::Complete},
        {"back through the one-way door", {28, 0, 8}, {15, 0, 5}, true, PathStatus::Partial},
        {"to the island", {2, 0, 2}, {45, 0, 5}, true, PathStatus::Partial},
        {"from off the mesh", {2, 5, 2}, {8, 0, 8}, false, PathStatus::Invalid},
        {"to off the mesh", {2, 0, 2}, {80, 0, 8}, false, PathStatus::Invalid},
    };
    for (const Case& c : cases) {
        Path path;
        EXPECT_EQ(CalculatePath(world, c.from, c.to, kAllAreas, path), c.found) << c.what;
        EXPECT_EQ(path.status, c.status) << c.what;
        // Corners exist exactly when a path was found, so a caller may read the last corner after
        // a true result.
        EXPECT_EQ(path.cornerCount == 0, !c.found) << c.what;
    }
    // The complete path crosses at the links' ends; the partial one stops in room 3 at the door.
    Path through, back;
    CalculatePath(world, {2, 0, 2}, {28, 0, 8}, kAllAreas, through);
    // The four x values are the ends of the two links, all at z = 5. The closest two are 2.4 m
    // apart and the tolerance is 5 cm, so one corner adds at most 1 to the count.
    int linkEnds = 0;
    for (const Vec3& c : through.Corners())
        for (float x : {8.8f, 11.2f, 18.8f, 21.2f})
            linkEnds += std::abs(c.x - x) < 0.05f && std::abs(c.z - 5) < 0.05f;
    EXPECT_EQ(linkEnds, 4);
    CalculatePath(world, {28, 0, 8}, {15, 0, 5}, kAllAreas, back);
    // The second door's link ends at x = 21.2 on this side and 18.8 on the other, so x above 20
    // means the path did not cross.
    EXPECT_GT(back.corners[back.cornerCount - 1].x, 20.f);
}

TEST_F(NavMesh, ReachFollowsLinksOneWayStopsAtBlockedLinksAndLeavesTheIslandOut) {
    std::vector<MeshLink> links;
    world.nav().GetLinks(links);
    // The lines below index links[0], so a wrong count has to end the test here.
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].def.object.Get(), level.door1);
    EXPECT_TRUE(links[0].startOnMesh && links[0].endOnMesh);
    // One flag per link, in the order GetLinks returns them: the first entry belongs to door1. An
    // empty list, as in the other cases, blocks nothing.
    std::vector<uint8_t> firstDoorLocked = {1, 0};
    struct Case {
        const char* what;
        Vec3 from;
        std::vector<uint8_t> blocked;
        bool room1, room2, room3, island;
    };
    // Locking the first door also loses room 3, because the second door is entered from room 2.
    // From room 3 neither of the other rooms is reached, since that second door does not lead
    // back.
    const Case cases[] = {
        {"from room 1", {2, 0, 2}, {}, true, true, true, false},
        {"from room 3, against the one-way door", {28, 0, 8}, {}, false, false, true, false},
        {"from room 1, the first door locked", {2, 0, 2}, firstDoorLocked, true, false, false, false},
        {"from the island", {45, 0, 5}, {}, false, false, false, true},
    };
    for (const Case& c : cases) {
        Reach reach;
        ASSERT_TRUE(world.nav().FindReach(c.from, 1.f, kAllAreas, c.blocked, reach)) << c.what;
        // The probes for rooms 1 and 3 are other points than the starts, so the reach has to cover
        // the room and not just the spot it was searched from.
        EXPECT_EQ(world.nav().InReach(reach, {2, 0, 8}, 1.f, kAllAreas), c.room1) << c.what;
        EXPECT_EQ(world.nav().InReach(reach, {15, 0, 5}, 1.f, kAllAreas), c.room2) << c.what;
        EXPECT_EQ(world.nav().InReach(reach, {28, 0, 2}, 1.f, kAllAreas), c.room3) << c.what;
        EXPECT_EQ(world.nav().InReach(reach, {45, 0, 5}, 1.f, kAllAreas), c.island) << c.what;
    }
    Reach reach;
    // The start is 5 m above the floor and the search goes 1 m, so there is nothing to start from.
    // The reach left behind then contains no point, not even one on the floor below.
    EXPECT_FALSE(world.nav().FindReach({2, 5, 2}, 1.f, kAllAreas, {}, reach));
    EXPECT_FALSE(world.nav().InReach(reach, {2, 0, 2}, 1.f, kAllAreas));
    // From room 1 only the island is left over: one part, its walkable inside of about 5 x 5 m.
    ASSERT_TRUE(world.nav().FindReach({2, 0, 2}, 1.f, kAllAreas, {}, reach));
    std::vector<Island> islands;
    world.nav().UnreachedIslands(reach, kAllAreas, islands);
    ASSERT_EQ(islands.size(), 1u);
    EXPECT_NEAR(islands[0].point.x, 45, 3);
    // Accepts 22 to 32 square metres, as the outline of the mesh follows the grid of cells and not
    // the exact walls.
    EXPECT_NEAR(islands[0].area, 27, 5);
    // A new mesh makes an old reach say nothing.
    std::string error;
    // The geometry is unchanged, so the reach goes stale because of the new build itself and not
    // because a place was lost.
    ASSERT_TRUE(world.nav().Build(BuildSettings{}, error)) << error;
    EXPECT_FALSE(world.nav().InReach(reach, {2, 0, 2}, 1.f, kAllAreas));
}

TEST_F(NavMesh, LinksAreMaskedByTheirArea) {
    auto* link = level.door1->GetComponent<NavLink>();
    // The fixture has already built the mesh, so the new area counts only after the build below.
    link->area = 3;
    std::string error;
    ASSERT_TRUE(world.nav().Build(BuildSettings{}, error)) << error;
    Path path;
    CalculatePath(world, {2, 0, 2}, {15, 0, 5}, kAllAreas, path);
    EXPECT_EQ(path.status, PathStatus::Complete);
    // A mask has one bit per area. Clearing bit 3 shuts the door link but leaves the floors of
    // both rooms walkable, so the path starts and then ends as Partial.
    CalculatePath(world, {2, 0, 2}, {15, 0, 5}, kAllAreas & ~(1 << 3), path);
    EXPECT_EQ(path.status, PathStatus::Partial);
}

TEST_F(NavMesh, LinksAndPathsCrossTileBordersAtAnyTileSize) {
    // 10 m puts both doors on tile borders; 4 m splits every room; 64 m is one tile.
    for (float tileSize : {4.f, 10.f, 15.f, 64.f}) {
        BuildSettings settings;
        settings.tileSize = tileSize;
        std::string error;
        ASSERT_TRUE(world.nav().Build(settings, error)) << tileSize << ": " << error;
        // Of the four sizes only 64 m may give a single tile. Without this check the loop could
        // pass with the tile size ignored.
        EXPECT_EQ(world.nav().tileLayout().tileCount > 1, tileSize < 64) << tileSize;
        Path through, back;
        CalculatePath(world, {2, 0, 2}, {28, 0, 8}, kAllAreas, through);
        EXPECT_EQ(through.status, PathStatus::Complete) << tileSize;
        // The same four link ends must turn up as corners whatever the tiling, even when a link's
        // two ends lie in different tiles.
        int linkEnds = 0;
        for (const Vec3& c : through.Corners())
            for (float x : {8.8f, 11.2f, 18.8f, 21.2f})
                linkEnds += std::abs(c.x - x) < 0.05f && std::abs(c.z - 5) < 0.05f;
        EXPECT_EQ(linkEnds, 4) << tileSize;
        CalculatePath(world, {28, 0, 8}, {15, 0, 5}, kAllAreas, back);
        EXPECT_EQ(back.status, PathStatus::Partial) << tileSize;
        NavHit hit;
        // The pillar has to stay a hole when its edge is put together from several tiles.
        EXPECT_FALSE(SamplePosition(world, {5, 0, 5}, 0.3f, kAllAreas, hit)) << tileSize << ": the pillar";
    }
}

TEST(NavTiles, PathsCornerToCornerAcrossManyRoomsAreComplete) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    navtest::MakeRoomGrid(world, 24, 24);
    std::string error;
    ASSERT_TRUE(world.nav().Build(BuildSettings{}, error)) << error;
    // At least 64 tiles make sure that the paths below really cross many borders.
    EXPECT_GE(world.nav().tileLayout().tileCount, 64);
    struct Case {
        Vec3 from, to;
    };
    // Both diagonals of the 240 m square, the second one in both directions, with the ends 1 m in
    // from the outer edge.
    const Case cases[] = {{{1, 0, 1}, {239, 0, 239}}, {{239, 0, 1}, {1, 0, 239}}, {{1, 0, 239}, {239, 0, 1}}};
    for (const Case& c : cases) {
        Path path;
        ASSERT_TRUE(CalculatePath(world, c.from, c.to, kAllAreas, path));
        EXPECT_EQ(path.status, PathStatus::Complete);
        const Vec3 end = path.corners[path.cornerCount - 1];
        // Compares x and z only, since the height of the mesh may differ a little from that of the
        // target.
        EXPECT_LT(std::hypot(end.x - c.to.x, end.z - c.to.z), 0.05f);
        // Through doorways, so longer than the diagonal and no longer than the way round the edge.
        EXPECT_GT(path.Length(), 238 * std::sqrt(2.f));
        // The ends are 238 m apart on both axes: the diagonal is 238 * 1.414 = 336.6 m and the way
        // along two edges 476 m.
        EXPECT_LT(path.Length(), 2 * 238.f);
    }
    // An agent's corridor holds the whole way too, searched over a few frames.
    GameObject* go = world.CreateObject("Walker");
    go->transform().SetPosition({1, 0, 1});
    NavAgent* agent = go->AddComponent<NavAgent>();
    ASSERT_TRUE(agent->SetDestination({239, 0, 239}));
    // The limit of 100 frames turns a search that never finishes into a failed check instead of a
    // hang.
    int frames = 0;
    for (; agent->pathPending() && frames < 100; ++frames)
        world.Frame(0.02f);
    // More than one frame shows that the search was spread out and not done at once in
    // SetDestination.
    EXPECT_GT(frames, 1);
    EXPECT_EQ(agent->pathStatus(), PathStatus::Complete);
    EXPECT_LT(std::hypot(agent->pathEndPosition().x - 239, agent->pathEndPosition().z - 239), 0.05f);
}

TEST(NavBuild, BadInputIsRefusedWithAMessageAndKeepsTheOldMesh) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    std::string error;
    // The world is still empty, so there is nothing to build from and the message has to say so.
    EXPECT_FALSE(world.nav().Build(BuildSettings{}, error));
    EXPECT_NE(error.find("no navigation-static geometry"), std::string::npos) << error;

    ASSERT_TRUE(BuildNavLevel(world));
    // Taken after a good build. The refused builds below are compared with it at the end of the
    // test.
    const uint32_t version = world.nav().meshVersion();
    struct Case {
        const char* what;
        BuildSettings settings;
        BuildInput input;
        const char* message;
    };
    BuildInput floor;
    floor.AddBox(Mat4(1.f), {0, 0, 0}, {4, 0.2f, 4});
    BuildInput badIndex = floor;
    // Three indices are added to make a whole triangle, so the list keeps a length divisible by
    // three and it is the range check that has to answer.
    badIndex.triangles.push_back(99);
    badIndex.triangles.push_back(0);
    badIndex.triangles.push_back(1);
    BuildInput nanVertex = floor;
    nanVertex.vertices[0].x = std::nanf("");
    BuildSettings badCell, tinyTiles, hugeGrid, endlessClimb;
    badCell.cellSize = -1;
    // Infinity is above any lower limit, so it takes a check for finite values to refuse it.
    endlessClimb.agentMaxClimb = INFINITY;
    tinyTiles.tileSize = 0.5f;
    BuildInput wide = floor;
    // The settings of this case are the defaults. The second box, 100 km away on both axes,
    // stretches the bounds until the grid needs more tiles than fit.
    wide.AddBox(Mat4(1.f), {1e5f, 0, 1e5f}, {4, 0.2f, 4});
    const Case cases[] = {
        {"index out of range", {}, badIndex, "outside the"},
        {"vertex not a number", {}, nanVertex, "not a number"},
        {"negative cell size", badCell, floor, "cellSize"},
        {"an endless climb", endlessClimb, floor, "agentMaxClimb"},
        {"tiles smaller than a few cells", tinyTiles, floor, "tileSize"},
        {"more tiles than a mesh holds", hugeGrid, wide, "tiles"},
    };
    for (const Case& c : cases) {
        // Cleared so that the message of the case before cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(world.nav().Build(c.settings, c.input, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
    // None of the six refusals may have replaced the mesh, and the query that follows shows that
    // it still answers.
    EXPECT_EQ(world.nav().meshVersion(), version);
    NavHit hit;
    EXPECT_TRUE(SamplePosition(world, {2, 0, 2}, 0.5f, kAllAreas, hit));
}

TEST(NavBuild, BadComponentDataNamesTheObject) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    GameObject* go = world.CreateObject("Broken");
    auto* s = go->AddComponent<NavStatic>();
    s->shape = NavShape::Triangles;
    s->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // There are three vertices, so 0 and 2 are valid and 7 is not.
    s->triangles = {0, 2, 7};
    BuildInput input;
    std::string error;
    EXPECT_FALSE(s->AppendTo(input, error));
    EXPECT_NE(error.find("Broken"), std::string::npos) << error;
    // A failed append leaves the input empty, so the triangles of a broken object cannot slip into
    // a build.
    EXPECT_TRUE(input.triangles.empty());
}

TEST(NavBuild, SceneDataBuildsThroughANavSurface) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    // The floor is 0.2 thick and centred at y = -0.1, so its top is at 0 and it ends at x = 4,
    // where the ramp begins. The ramp's triangles are wound to face up: for 0, 2, 1 the cross
    // product of the edges is (-4, 16, 0).
    const std::string text = R"({"objects":[
        {"name":"Nav","components":[{"type":"NavSurface","settings":{"agentRadius":0.3}}]},
        {"name":"Floor","transform":{"position":[0,-0.1,0]},
         "components":[{"type":"NavStatic","shape":"Box","size":[8,0.2,8]}]},
        {"name":"Ramp","components":[{"type":"NavStatic","shape":"Triangles",
          "vertices":[[4,0,-2],[8,1,-2],[8,1,2],[4,0,2]],"triangles":[0,2,1,0,3,2]}]}]})";
    std::vector<GameObject*> roots;
    std::string error;
    ASSERT_TRUE(SceneBuilder::BuildSceneText(world, text, "nav.json", roots, error)) << error;
    SceneBuilder::Place(world, *world.scenes().activeScene(), roots);
    // Placing the objects does not build yet. The surface does that during the first frame.
    EXPECT_FALSE(world.nav().hasMesh());
    world.Frame(0.02f);
    ASSERT_TRUE(world.nav().hasMesh());
    EXPECT_FLOAT_EQ(world.nav().settings().agentRadius, 0.3f);
    NavHit hit;
    // The ramp rises 1 m from x = 4 to 8, so at x = 7 it is at 0.75, a quarter metre below this
    // point. The floor does not reach that far, so a hit above 0.5 must be on the ramp.
    ASSERT_TRUE(SamplePosition(world, {7, 1, 0}, 0.5f, kAllAreas, hit));
    EXPECT_GT(hit.position.y, 0.5f);
}

TEST(NavBuild, AStaticObjectCanTakeItsShapeFromItsColliders) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    // The floor's collider spans -4 to 4 on x and z. The zone has nothing but a trigger, spanning
    // -1 to 1, and its presence must not make the build fail. The probe at (3, 3) is clear of it.
    const std::string text = R"({"objects":[
        {"name":"Nav","components":[{"type":"NavSurface"}]},
        {"name":"Floor","transform":{"position":[0,-0.1,0]},
         "components":[{"type":"BoxCollider","size":[8,0.2,8]},{"type":"NavStatic","shape":"Colliders"}]},
        {"name":"Zone","components":[{"type":"BoxCollider","size":[2,2,2],"isTrigger":true},
                                      {"type":"NavStatic","shape":"Colliders"}]}]})";
    std::vector<GameObject*> roots;
    std::string error;
    ASSERT_TRUE(SceneBuilder::BuildSceneText(world, text, "nav.json", roots, error)) << error;
    SceneBuilder::Place(world, *world.scenes().activeScene(), roots);
    world.Frame(0.02f);
    ASSERT_TRUE(world.nav().hasMesh());
    NavHit hit;
    ASSERT_TRUE(SamplePosition(world, {3, 0.5f, 3}, 1, kAllAreas, hit));
    EXPECT_NEAR(hit.position.y, 0, 0.2f);
    EXPECT_FALSE(SamplePosition(world, {6, 0, 6}, 0.5f, kAllAreas, hit)); // beyond the floor's collider
}

// --- baked files ----------------------------------------------------------------------------

namespace {

// A name in the temp directory that belongs to this object: nothing is created until somebody
// writes to the path, and the destructor deletes it. The process id in the name keeps test
// programs running side by side apart.
struct TempFile {
    std::filesystem::path path;
    explicit TempFile(const char* name)
        : path(std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()))) {}
    // Removing a file that was never written is no error: remove then just returns false.
    ~TempFile() { std::filesystem::remove(path); }
    std::vector<char> Read() const {
        std::ifstream f(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    void Write(const std::vector<char>& bytes) const {
        // Truncates, because the damaged-file test writes one path again and again and a shorter
        // case must not keep the tail of a longer one. The stream closes on return, so the bytes
        // are written out before the load.
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
};

} // namespace

TEST_F(NavMesh, BakedMeshLoadsBackWithItsLinksAndObjects) {
    TempFile file("nav_baked_");
    std::string error;
    ASSERT_TRUE(world.nav().Save(file.path, error)) << error;
    Path before;
    CalculatePath(world, {2, 0, 2}, {28, 0, 8}, kAllAreas, before);

    World other({.contentDir = HORROR_CONTENT_DIR});
    navtest::MakeNavLevel(other, true); // the same objects, so the link owners are found by path
    ASSERT_TRUE(other.nav().Load(file.path, error)) << error;
    EXPECT_EQ(other.nav().linkCount(), 2);
    Path after;
    CalculatePath(other, {2, 0, 2}, {28, 0, 8}, kAllAreas, after);
    // Fatal, because the loop below indexes both corner arrays with one count.
    ASSERT_EQ(after.cornerCount, before.cornerCount);
    // Compared without a tolerance: the loaded mesh has the same numbers as the saved one, so the
    // same search gives the same corners.
    for (int i = 0; i < after.cornerCount; ++i)
        EXPECT_EQ(after.corners[i], before.corners[i]);
    EXPECT_EQ(after.status, PathStatus::Complete);
}

TEST_F(NavMesh, DamagedFilesFailToLoadWithAMessage) {
    TempFile good("nav_good_"), bad("nav_bad_");
    std::string error;
    ASSERT_TRUE(world.nav().Save(good.path, error)) << error;
    const std::vector<char> bytes = good.Read();
    // Keeps the offsets below meaningful: with over 200 bytes, a third of the file lies well past
    // the 20-byte header.
    ASSERT_GT(bytes.size(), 200u);

    struct Case {
        const char* what;
        std::vector<char> bytes;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "too short"});
    // As long as the real file, so it is refused for its first bytes and not for its length.
    cases.push_back({"foreign", std::vector<char>(bytes.size(), 'x'), "not a navigation mesh file"});
    cases.push_back(
        {"truncated", std::vector<char>(bytes.begin(), bytes.begin() + bytes.size() / 2), "truncated"});
    cases.push_back({"header only", std::vector<char>(bytes.begin(), bytes.begin() + 20), "truncated"});
    auto flipped = bytes;
    // One bit inside the payload. The lengths still fit, so the checksum alone can notice.
    flipped[bytes.size() / 3] ^= 0x40;
    cases.push_back({"a flipped byte", flipped, "checksum"});
    auto version = bytes;
    // The version is in the header, which the checksum does not cover, so no new checksum is
    // needed to get to the version check.
    version[4] = 9;
    cases.push_back({"another version", version, "version"});
    auto padded = bytes;
    // One byte more than the payload length in the header says. The length has to match exactly,
    // not just be large enough.
    padded.push_back(0);
    cases.push_back({"padded", padded, "truncated or padded"});

    const uint32_t meshVersion = world.nav().meshVersion();
    for (const Case& c : cases) {
        bad.Write(c.bytes);
        error.clear();
        EXPECT_FALSE(world.nav().Load(bad.path, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        // The message must name the file as well, so that whoever reads the log knows which one to
        // bake again.
        EXPECT_NE(error.find(bad.path.filename().string()), std::string::npos) << c.what << ": " << error;
    }
    EXPECT_FALSE(world.nav().Load(bad.path.string() + ".missing", error));
    EXPECT_EQ(world.nav().meshVersion(), meshVersion);
    EXPECT_TRUE(world.nav().hasMesh());
}

// --- bad contents behind a good checksum ------------------------------------------------------

namespace {

// The baked file's layout as far as these tests reach into it.
constexpr size_t kChecksumAt = 16, kPayloadAt = 20;
// The header in front has the version at byte 4, the payload length at 8 and the checksum at 16.
// The settings then start at byte 24.
constexpr size_t kSettingsAt = kPayloadAt + 4;             // after the count of settings floats
// 24 + 56 + 12 = 92.
constexpr size_t kTileWidthAt = kSettingsAt + 14 * 4 + 12; // after the settings and the origin
// 92 + 12 = 104. The four bytes just before it, 100 to 103, are the size of the first tile.
constexpr size_t kFirstTileAt = kTileWidthAt + 12;         // after the width, the tile count and its size

// 32-bit FNV-1a: xor the byte in first, then multiply. The product is meant to wrap, which
// unsigned arithmetic does. It has to give the same sum as the loader, or an edited file would
// stop at the checksum.
uint32_t Fnv(const uint8_t* p, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

// Must come after the last edit to the payload. The header is left out of the sum, so changes
// there need no new one.
void Reseal(std::vector<uint8_t>& file) {
    const uint32_t sum = Fnv(file.data() + kPayloadAt, file.size() - kPayloadAt);
    std::memcpy(file.data() + kChecksumAt, &sum, 4);
}

// A tile of the file, copied out aligned, with its arrays in the library's order.
struct TileView {
    std::vector<uint8_t>& file;
    size_t at; // of the tile's bytes in the file
    // Owns the storage that the pointers below point into, and 64-bit words give it the alignment
    // the library's structs need. A copied view would still point into the buffer of the first.
    std::vector<uint64_t> buffer;
    dtMeshHeader* h;
    float* verts;
    dtPoly* polys;
    dtPolyDetail* details;
    unsigned char* detailTris;
    dtBVNode* nodes;
    dtOffMeshConnection* cons;

    // Reads the size stored just before the tile, copies the tile and walks through its arrays.
    // The counts come from the tile's header, so the view has to be made from a good tile and a
    // count may be spoilt only afterwards.
    TileView(std::vector<uint8_t>& f, size_t tileAt) : file(f), at(tileAt) {
        uint32_t size = 0;
        std::memcpy(&size, file.data() + at - 4, 4);
        // Rounds up to whole words: 100 bytes need (100 + 7) / 8 = 13 words, which is 104 bytes.
        buffer.resize((size + 7) / 8);
        std::memcpy(buffer.data(), file.data() + at, size);
        uint8_t* p = reinterpret_cast<uint8_t*>(buffer.data());
        // Rounds up to a multiple of 4, as the library pads its arrays: 13 becomes 16, and 16
        // stays 16.
        const auto a4 = [](size_t x) { return (x + 3) & ~size_t(3); };
        h = reinterpret_cast<dtMeshHeader*>(p);
        p += a4(sizeof(dtMeshHeader));
        verts = reinterpret_cast<float*>(p);
        p += a4(12 * h->vertCount);
        polys = reinterpret_cast<dtPoly*>(p);
        // Steps over two arrays at once, the polygons and the links behind them, since no test
        // edits the links.
        p += a4(sizeof(dtPoly) * h->polyCount) + a4(sizeof(dtLink) * h->maxLinkCount);
        details = reinterpret_cast<dtPolyDetail*>(p);
        // The detail vertices are stepped over in the same way. They are three floats each, hence
        // the 12.
        p += a4(sizeof(dtPolyDetail) * h->detailMeshCount) + a4(12 * h->detailVertCount);
        detailTris = p;
        p += a4(4 * h->detailTriCount);
        nodes = reinterpret_cast<dtBVNode*>(p);
        p += a4(sizeof(dtBVNode) * h->bvNodeCount);
        cons = reinterpret_cast<dtOffMeshConnection*>(p);
    }
    // Asks the file and not the tile's header, so a spoilt header cannot change how much Store
    // writes back.
    size_t size() const {
        uint32_t size = 0;
        std::memcpy(&size, file.data() + at - 4, 4);
        return size;
    }
    // Skips the size field of the next tile too: a tile of 1000 bytes at 104 is followed by one at
    // 104 + 1000 + 4 = 1108.
    size_t next() const { return at + size() + 4; }
    // Edits stay in the buffer until this call. It writes back the tile's own bytes without the
    // padding of the last word, then renews the checksum.
    void Store() {
        std::memcpy(file.data() + at, buffer.data(), size());
        Reseal(file);
    }
};

} // namespace

TEST_F(NavMesh, TilesWithBadContentsAreRefusedBeforeTheLibraryReadsThem) {
    BuildSettings settings;
    settings.tileSize = 15; // the first tile holds the first door's link
    std::string error;
    ASSERT_TRUE(world.nav().Build(settings, error)) << error;
    // The case that puts two tiles in one place needs a second tile.
    ASSERT_GE(world.nav().tileLayout().tileCount, 2);
    TempFile file("nav_tiles_");
    ASSERT_TRUE(world.nav().Save(file.path, error)) << error;
    const std::vector<char> saved = file.Read();
    const std::vector<uint8_t> good(saved.begin(), saved.end());

    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char* message;
    };
    // Turns an edit of one tile into an edit of the whole file: open the first tile, change it,
    // store it. The edit is captured by value because the inner function is kept in the table
    // after this call returns.
    const auto tile = [](auto edit) {
        return [edit](std::vector<uint8_t>& f) {
            TileView t(f, kFirstTileAt);
            edit(t);
            t.Store();
        };
    };
    const Case cases[] = {
        {"a vertex index out of range", tile([](TileView& t) { t.polys[0].verts[1] = t.h->vertCount + 5; }),
         "uses vertex"},
        {"a polygon of 255 vertices", tile([](TileView& t) { t.polys[0].vertCount = 255; }), "255 vertices"},
        {"a link polygon of three", tile([](TileView& t) { t.polys[t.h->offMeshBase].vertCount = 3; }),
         "3 vertices"},
        {"a neighbour that is no polygon", tile([](TileView& t) { t.polys[0].neis[0] = t.h->polyCount + 3; }),
         "neighbour"},
        {"a ground polygon marked as a link",
         tile([](TileView& t) { t.polys[0].setType(DT_POLYTYPE_OFFMESH_CONNECTION); }), "is a link"},
        {"a vertex that is not a number", tile([](TileView& t) { t.verts[4] = std::nanf(""); }),
         "not a number"},
        {"a vertex far beyond any level", tile([](TileView& t) { t.verts[3] = 1e30f; }), "beyond 100 km"},
        {"detail triangles with no outline edge", tile([](TileView& t) {
             // A detail triangle takes four bytes: three corners and then the flags that mark its
             // edges on the polygon's outline. Clearing the flags of the whole polygon leaves it
             // without an outline edge.
             for (int k = 0; k < t.details[0].triCount; ++k)
                 t.detailTris[4 * (t.details[0].triBase + k) + 3] = 0;
         }),
         "no detail triangle edge on its outline"},
        {"a detail triangle of one corner", tile([](TileView& t) {
             unsigned char* c = t.detailTris + 4 * t.details[0].triBase;
             // The corner index itself stays valid, so a range check lets it through and the
             // triangle has to be refused for having no area.
             c[1] = c[2] = c[0];
         }),
         "one corner three times"},
        {"a search tree leaf on a link polygon", tile([](TileView& t) {
             // A node with i of 0 or more is a leaf and i is its polygon. Negative values belong
             // to inner nodes, so the loop looks for the first leaf.
             for (int i = 0; i < t.h->bvNodeCount; ++i)
                 if (t.nodes[i].i >= 0) {
                     // This polygon exists, but it is a link's and not ground. The later case with
                     // polyCount + 1 is past the end instead, so the two need different checks.
                     t.nodes[i].i = t.h->offMeshBase;
                     break;
                 }
         }),
         "search tree"},
        {"counts that do not fit the size", tile([](TileView& t) { t.h->detailVertCount += 1; }),
         "counts need"},
        {"detail triangles past the end",
         tile([](TileView& t) { t.details[0].triBase = t.h->detailTriCount; }), "detail triangles"},
        {"a detail corner past its polygon", tile([](TileView& t) { t.detailTris[1] = 200; }),
         "detail triangle corner"},
        {"a search tree leaf past the polygons", tile([](TileView& t) {
             for (int i = 0; i < t.h->bvNodeCount; ++i)
                 if (t.nodes[i].i >= 0) {
                     t.nodes[i].i = t.h->polyCount + 1;
                     break;
                 }
         }),
         "search tree"},
        {"a link on a ground polygon", tile([](TileView& t) { t.cons[0].poly = 0; }), "link 0"},
        {"two tiles in one place",
         [](std::vector<uint8_t>& f) {
             TileView first(f, kFirstTileAt), second(f, first.next());
             // The second tile takes over both grid coordinates of the first. Either tile is fine
             // by itself, so the clash shows only when they are seen together.
             second.h->x = first.h->x;
             second.h->y = first.h->y;
             second.Store();
         },
         "another tile holds its place"},
        {"a tile grid of no width",
         [](std::vector<uint8_t>& f) {
             const float zero = 0;
             std::memcpy(f.data() + kTileWidthAt, &zero, 4);
             Reseal(f);
         },
         "tile grid"},
        {"a build setting that is not a number",
         [](std::vector<uint8_t>& f) {
             const float nan = std::nanf("");
             // The first of the settings floats is the cell size, as the expected message shows.
             std::memcpy(f.data() + kSettingsAt, &nan, 4);
             Reseal(f);
         },
         "cellSize"},
    };
    const uint32_t meshVersion = world.nav().meshVersion();
    for (const Case& c : cases) {
        // A fresh copy for each case, so that damage does not add up and the message belongs to
        // this edit.
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        error.clear();
        EXPECT_FALSE(world.nav().LoadBytes(bytes, "Nav/Spoilt.nav", error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the name that was passed in.
        EXPECT_EQ(error.rfind("Nav/Spoilt.nav: ", 0), 0u) << c.what << ": " << error;
    }
    EXPECT_EQ(world.nav().meshVersion(), meshVersion);
    // The untouched bytes load, so the refusals above came from the edits and not from the way the
    // bytes were passed.
    ASSERT_TRUE(world.nav().LoadBytes(good, "Nav/Good.nav", error)) << error;
}

TEST_F(NavMesh, AVersion1FileOfOneTileStillLoads) {
    BuildSettings settings;
    // Large enough for the whole level to be one tile, as the older layout has room for just one.
    settings.tileSize = 64;
    std::string error;
    ASSERT_TRUE(world.nav().Build(settings, error)) << error;
    TempFile file("nav_v1_");
    ASSERT_TRUE(world.nav().Save(file.path, error)) << error;
    const std::vector<char> saved = file.Read();
    const std::vector<uint8_t> v2(saved.begin(), saved.end());
    // Version 1: the tile first, then 13 settings floats (no tile size), then the links as they are.
    uint32_t tileSize = 0;
    std::memcpy(&tileSize, v2.data() + kFirstTileAt - 4, 4);
    // Takes over the 20-byte header. Its version, payload length and checksum are then corrected
    // one by one.
    std::vector<uint8_t> v1(v2.begin(), v2.begin() + kPayloadAt);
    v1[4] = 1;
    // Appends to v1, so p must not point into v1 itself: growing the vector may move its bytes.
    const auto put = [&](const uint8_t* p, size_t n) { v1.insert(v1.end(), p, p + n); };
    // Starts four bytes early to take the tile's size along with it.
    put(v2.data() + kFirstTileAt - 4, 4 + tileSize);
    const uint32_t floats = 13;
    put(reinterpret_cast<const uint8_t*>(&floats), 4);
    // The first 13 of the 14 floats, so the last one is dropped.
    put(v2.data() + kSettingsAt, 13 * 4);
    put(v2.data() + kFirstTileAt + tileSize, v2.size() - kFirstTileAt - tileSize);
    const uint64_t payload = v1.size() - kPayloadAt;
    // The older layout has fewer bytes, so the length copied from the newer header no longer fits
    // and the file would be refused as truncated or padded.
    std::memcpy(v1.data() + 8, &payload, 8);
    Reseal(v1);

    World other({.contentDir = HORROR_CONTENT_DIR});
    navtest::MakeNavLevel(other, true);
    ASSERT_TRUE(other.nav().LoadBytes(v1, "Level.nav", error)) << error;
    EXPECT_EQ(other.nav().linkCount(), 2);
    Path path;
    CalculatePath(other, {2, 0, 2}, {28, 0, 8}, kAllAreas, path);
    EXPECT_EQ(path.status, PathStatus::Complete);

    // In this layout the tile comes first in the payload, right behind its own size, at byte 24
    // instead of 104.
    TileView t(v1, kPayloadAt + 4);
    t.polys[0].vertCount = 255;
    t.Store();
    // An older file goes through the same polygon checks as a new one.
    EXPECT_FALSE(other.nav().LoadBytes(v1, "Level.nav", error));
    EXPECT_NE(error.find("255 vertices"), std::string::npos) << error;
}

TEST(NavBuild, ANavSurfaceThatCannotPutAMeshInPlaceIsBadContent) {
    struct Case {
        const char* surface;
        const char* message;
    };
    // A baked file that is missing, a path that climbs out with "..", and a surface with no file
    // and nothing to build from.
    const Case cases[] = {
        {R"({"type":"NavSurface","bakedFile":"Nav/Missing.nav"})", "Missing.nav"},
        {R"({"type":"NavSurface","bakedFile":"../Level.nav"})", "bakedFile"},
        {R"({"type":"NavSurface"})", "no navigation-static geometry"},
    };
    for (const Case& c : cases) {
        // A new World for each case, so an error left by the one before cannot be taken for this
        // one's.
        World world({.contentDir = HORROR_CONTENT_DIR});
        const std::string text =
            std::string(R"({"objects":[{"name":"Nav","components":[)") + c.surface + "]}]}";
        std::vector<GameObject*> roots;
        std::string error;
        // The scene text itself is valid in all three cases. The failure comes in the frame below,
        // where the surface tries to get its mesh.
        ASSERT_TRUE(SceneBuilder::BuildSceneText(world, text, "nav.json", roots, error)) << error;
        SceneBuilder::Place(world, *world.scenes().activeScene(), roots);
        world.Frame(0.02f);
        EXPECT_NE(world.contentError().find("Nav"), std::string::npos) << c.surface;
        EXPECT_NE(world.contentError().find(c.message), std::string::npos) << world.contentError();
    }
}
