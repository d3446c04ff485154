// Navigation: nearest point, paths, a frame of 50 agents, building and loading the mesh, on a
// three-room level with a door link between each pair of rooms; and the same at scale, on the
// 300-room level. The _Direct runs do the same queries on the library itself, for the facade's
// overhead.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/world/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavQuery.h"
#include "support/AllocCounter.h"
#include "support/ScaleLevel.h"

using namespace engine;
using namespace engine::nav;

namespace {

// The box carries a NavStatic and no collider: it is there for the mesh build alone.
GameObject* StaticBox(World& w, Vec3 pos, Vec3 size) {
    GameObject* go = w.CreateObject("Static");
    go->transform().SetPosition(pos);
    go->AddComponent<NavStatic>()->size = size;
    return go;
}

// Rooms of 10 x 10 along +x, each with a pillar; walls with a doorway, a door frame cut out of
// the mesh and a link across it.
void MakeLevel(World& w) {
    for (int i = 0; i < 3; ++i) {
        // Centred at y -0.1 and 0.2 thick, the floor has its top at y 0. Room i covers x from 10i
        // to 10i + 10 and z from 0 to 10, so neighbouring floors meet exactly at the wall.
        StaticBox(w, Vec3(5 + 10 * i, -0.1f, 5), Vec3(10, 0.2f, 10));
        StaticBox(w, Vec3(5 + 10 * i, 1.5f, 3), Vec3(1.5f, 3, 1.5f));
    }
    for (int i = 1; i <= 2; ++i) {
        const float x = 10.f * i;
        // The two wall pieces span z 0 to 4.4 and 5.6 to 10, which leaves a doorway 1.2 wide
        // centred on z 5, where the door object stands.
        StaticBox(w, Vec3(x, 1.5f, 2.2f), Vec3(0.4f, 3, 4.4f));
        StaticBox(w, Vec3(x, 1.5f, 7.8f), Vec3(0.4f, 3, 4.4f));
        GameObject* door = w.CreateObject("Door");
        door->transform().SetPosition(Vec3(x, 0, 5));
        auto* frame = door->AddComponent<NavModifierVolume>();
        // The volume is 1.6 wide, so it covers the 1.2 doorway with 0.2 to spare on each side, and
        // it reaches 0.5 either way along x. The link's ends at -1.2 and 1.2 must stay outside
        // that cut, or they would have no mesh to attach to.
        frame->center = Vec3(0, 1, 0);
        frame->size = Vec3(1, 2, 1.6f);
        auto* link = door->AddComponent<NavLink>();
        link->start = Vec3(-1.2f, 0, 0);
        link->end = Vec3(1.2f, 0, 0);
    }
}

// Each benchmark makes its own, so no mesh or agent carries over from one to the next. A failed
// build aborts the program, since timings on a missing mesh would mean nothing.
struct Level {
    World world{{.contentDir = HORROR_CONTENT_DIR}};
    Level() {
        MakeLevel(world);
        std::string error;
        if (!world.nav().Build(BuildSettings{}, error)) std::abort();
    }
};

// Query points spread over the three rooms, some off the floor.
std::vector<Vec3> Points() {
    // The multipliers scatter the points without a random generator, so every run asks the same
    // queries. Point 5 has x 0.5 + 35 % 29 = 6.5, y 0.3 and z 0.5 + 15 % 9 = 6.5. Heights run from
    // 0 to 0.9. The count must stay at 64, because the callers wrap their index with a mask of 63.
    std::vector<Vec3> pts;
    for (int i = 0; i < 64; ++i)
        pts.push_back(Vec3(0.5f + (i * 7 % 29), 0.3f * (i % 4), 0.5f + (i * 3 % 9)));
    return pts;
}

// The start is in the first room and the goal in the third, so a complete path has to cross both
// door links.
const Vec3 kFrom(1, 0, 8), kTo(29, 0, 2);

// The library side of the same mesh: its tiles on the same grid, the same query pool.
struct Direct {
    // Owns the tile bytes the mesh works on. addTile is called without the flag that hands over
    // ownership, and Detour writes its links into the tile data, so each tile needs a writable
    // copy that lives as long as the mesh. Growing the outer vector moves the inner ones but
    // leaves their buffers in place, so the pointers already given to the mesh stay valid.
    std::vector<std::vector<uint8_t>> data;
    dtNavMesh* mesh = dtAllocNavMesh();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtQueryFilter filter;
    explicit Direct(const NavWorld& nav) {
        const TileLayout layout = nav.tileLayout();
        dtNavMeshParams params{};
        // The grid has to be the one the tiles were built on, because the mesh finds a tile from a
        // position through this origin and tile size.
        params.orig[0] = layout.origin.x;
        params.orig[1] = layout.origin.y;
        params.orig[2] = layout.origin.z;
        params.tileWidth = params.tileHeight = layout.tileWidth;
        params.maxTiles = layout.tileCount;
        params.maxPolys = layout.maxTilePolys;
        mesh->init(&params);
        int polys = 0;
        for (int i = 0; i < layout.tileCount; ++i) {
            const std::span<const uint8_t> tile = nav.tileData(i);
            data.emplace_back(tile.begin(), tile.end());
            mesh->addTile(data.back().data(), static_cast<int>(data.back().size()), 0, 0, nullptr);
            // Each tile starts with its dtMeshHeader, so the polygon counts can be summed straight
            // from the bytes.
            polys += reinterpret_cast<const dtMeshHeader*>(data.back().data())->polyCount;
        }
        // The node pool is sized by the polygon total: 20 polygons still get 64 nodes, and 65535
        // is the most Detour's init accepts.
        query->init(mesh, std::clamp(polys, 64, 65535));
    }
    ~Direct() {
        // The query refers to the mesh, so it goes first. The tile buffers are members and are
        // released only after this body has run.
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

void BM_NavNearestPoint(benchmark::State& state) {
    Level level;
    const std::vector<Vec3> pts = Points();
    size_t i = 0;
    NavHit hit;
    for (auto _ : state) {
        // The mask walks round the 64 points and keeps the index in range however many iterations
        // the library chooses.
        SamplePosition(level.world, pts[i++ & 63], 2.f, kAllAreas, hit);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_NavNearestPoint);

void BM_NavNearestPoint_Direct(benchmark::State& state) {
    Level level;
    Direct d(level.world.nav());
    const std::vector<Vec3> pts = Points();
    // Half extents, so the search box reaches 2 to each side, in line with the distance of 2 given
    // to SamplePosition in the facade's run.
    const float ext[3] = {2, 2, 2};
    size_t i = 0;
    for (auto _ : state) {
        dtPolyRef ref = 0;
        float nearest[3];
        // Passing the address of x relies on Vec3 being three floats in a row, as Detour reads the
        // position as a float array.
        d.query->findNearestPoly(&pts[i++ & 63].x, ext, &d.filter, &ref, nearest);
        benchmark::DoNotOptimize(ref);
        benchmark::DoNotOptimize(nearest);
    }
}
BENCHMARK(BM_NavNearestPoint_Direct);

void BM_NavPath(benchmark::State& state) {
    Level level;
    Path path;
    for (auto _ : state) {
        CalculatePath(level.world, kFrom, kTo, kAllAreas, path);
        benchmark::DoNotOptimize(path.cornerCount);
    }
    state.counters["corners"] = path.cornerCount;
    // Path keeps the last iteration's result, so one check after the loop is enough and costs no
    // measured time.
    if (path.status != PathStatus::Complete) state.SkipWithError("the path across the rooms is not complete");
}
BENCHMARK(BM_NavPath);

void BM_NavPath_Direct(benchmark::State& state) {
    Level level;
    Direct d(level.world.nav());
    const float ext[3] = {1, 2, 1};
    // Limits for the two steps below: at most 256 polygons in the corridor and 128 corners in the
    // path, with three floats to a corner in the straight array.
    dtPolyRef polys[256];
    float straight[128 * 3];
    unsigned char flags[128];
    dtPolyRef refs[128];
    int ncorners = 0;
    for (auto _ : state) {
        dtPolyRef startRef = 0, endRef = 0;
        float startPos[3], endPos[3];
        // The work behind one path: both ends are snapped to their nearest polygons, findPath
        // finds the corridor of polygons between them, and findStraightPath pulls that corridor
        // tight into corners.
        d.query->findNearestPoly(&kFrom.x, ext, &d.filter, &startRef, startPos);
        d.query->findNearestPoly(&kTo.x, ext, &d.filter, &endRef, endPos);
        int npolys = 0;
        d.query->findPath(startRef, endRef, startPos, endPos, &d.filter, polys, &npolys, 256);
        d.query->findStraightPath(startPos, endPos, polys, npolys, straight, flags, refs, &ncorners, 128, 0);
        benchmark::DoNotOptimize(straight);
    }
    state.counters["corners"] = ncorners;
}
BENCHMARK(BM_NavPath_Direct);

void BM_Agents50(benchmark::State& state) {
    Level level;
    World& world = level.world;
    std::vector<NavAgent*> agents;
    std::vector<Vec3> goals;
    for (int i = 0; i < 50; ++i) {
        GameObject* go = world.CreateObject("Agent");
        // Ten columns by five rows within one room, with odd agents moved 20 along x into the
        // third room. Agent 13 starts at x 1 + 3 * 0.8 + 20 = 23.4 and z 2.8, and heads for x 2, z
        // 5. Even agents head for x 28, so the two groups meet at the doors.
        const Vec3 start(1.f + (i % 10) * 0.8f, 0, 1.f + (i / 10) * 1.8f);
        go->transform().SetPosition(start + Vec3(20.f * (i % 2), 0, 0));
        NavAgent* a = go->AddComponent<NavAgent>();
        a->SetRadius(0.3f);
        agents.push_back(a);
        goals.push_back(Vec3(i % 2 ? 2.f : 28.f, 0, 1.f + (i % 9)));
        a->SetDestination(goals.back());
    }
    // Walkers turn back at either end, so the frames stay busy and include re-planning.
    const auto play = [&] {
        for (size_t i = 0; i < agents.size(); ++i) {
            NavAgent* a = agents[i];
            const Vec3 d = a->nextPosition() - goals[i];
            // Compares squared distance on the floor plane, so 0.25 means within half a metre;
            // height is ignored. Only the goal's x flips between 28 and 2, and its z stays.
            if (d.x * d.x + d.z * d.z < 0.25f) {
                goals[i].x = goals[i].x < 15 ? 28.f : 2.f;
                a->SetDestination(goals[i]);
            }
        }
        world.Frame(0.02f);
    };
    // Four seconds of walking before the measurement, so the agents are spread out and the
    // start-up allocations are not counted.
    for (int i = 0; i < 200; ++i)
        play();
    uint64_t allocs = 0, frames = 0;
    for (auto _ : state) {
        bench::AllocScope scope;
        play();
        allocs += scope.Stop();
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0.0;
    // A snapshot after the last frame, as a check that the agents were really walking: a crowd
    // that stands still would give a flattering time.
    int moving = 0;
    for (NavAgent* a : agents)
        moving += glm::length(a->velocity()) > 0.1f;
    state.counters["moving"] = moving;
}
BENCHMARK(BM_Agents50)->Unit(benchmark::kMicrosecond);

void BM_NavBuild(benchmark::State& state) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    // The level is made once, outside the loop; each iteration builds the mesh again from the same
    // geometry.
    MakeLevel(world);
    std::string error;
    for (auto _ : state)
        if (!world.nav().Build(BuildSettings{}, error)) state.SkipWithError(error.c_str());
}
BENCHMARK(BM_NavBuild)->Unit(benchmark::kMillisecond);

void BM_NavLoadSmall(benchmark::State& state) {
    Level level;
    const auto file = std::filesystem::temp_directory_path() / "horror_bench_level.nav";
    std::string error;
    // The file is written once before the loop, so only loading is timed. Each load goes into the
    // same world that built the mesh.
    if (!level.world.nav().Save(file, error)) state.SkipWithError(error.c_str());
    for (auto _ : state)
        if (!level.world.nav().Load(file, error)) state.SkipWithError(error.c_str());
    std::filesystem::remove(file);
}
BENCHMARK(BM_NavLoadSmall)->Unit(benchmark::kMillisecond);

// --- at scale -------------------------------------------------------------------------------

// The 300 rooms with navigation-static floors and walls only: the frames measured are navigation's.
struct Scale {
    World world{{.contentDir = HORROR_CONTENT_DIR}};
    bench::ScaleLevel level;
    std::string error;
    // With build false the mesh is left to the caller, which BM_NavBuildScale uses to time the
    // build itself. Otherwise a failed build aborts, as in Level.
    explicit Scale(bool build = true) {
        bench::ScaleOptions options;
        options.colliders = false;
        level = bench::BuildScaleLevel(world, options);
        if (build && !world.nav().Build(BuildSettings{}, error)) std::abort();
    }
    // The far corners of the level, a little inside the walls.
    bool CornerToCornerIsComplete() {
        Path path;
        const Vec3 from = level.min + Vec3(0.6f, 0, 0.6f), to = level.max - Vec3(0.6f, 0, 0.6f);
        // Asks for both a query that succeeds and a path that is Complete, so a path that stops
        // short of the far corner does not pass.
        return CalculatePath(world, from, to, kAllAreas, path) && path.status == PathStatus::Complete;
    }
};

void BM_NavBuildScale(benchmark::State& state) {
    Scale scale(false);
    for (auto _ : state)
        if (!scale.world.nav().Build(BuildSettings{}, scale.error)) state.SkipWithError(scale.error.c_str());
    // Read after the loop, so the counters and the path check describe the last mesh built. The
    // check shows that the timed build joined up the whole level.
    const TileLayout layout = scale.world.nav().tileLayout();
    state.counters["tiles"] = layout.tileCount;
    state.counters["polys_per_tile"] = layout.maxTilePolys;
    if (!scale.CornerToCornerIsComplete()) state.SkipWithError("the corner-to-corner path is not complete");
}
BENCHMARK(BM_NavBuildScale)->Unit(benchmark::kMillisecond);

void BM_NavLoad(benchmark::State& state) {
    Scale scale;
    const auto file = std::filesystem::temp_directory_path() / "horror_bench_scale.nav";
    if (!scale.world.nav().Save(file, scale.error)) state.SkipWithError(scale.error.c_str());
    for (auto _ : state)
        if (!scale.world.nav().Load(file, scale.error)) state.SkipWithError(scale.error.c_str());
    // The size has to be read before the file is removed. The path check after it runs on the
    // loaded mesh, so it also tests the round trip through the file.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove(file);
    if (!scale.CornerToCornerIsComplete()) state.SkipWithError("the corner-to-corner path is not complete");
}
BENCHMARK(BM_NavLoad)->Unit(benchmark::kMillisecond);

// One long search, corner to corner, done at once as a one-off query does it.
void BM_NavPathScale(benchmark::State& state) {
    Scale scale;
    Path path;
    // The same two points as CornerToCornerIsComplete, written out here so that the loop times the
    // path query alone.
    const Vec3 from = scale.level.min + Vec3(0.6f, 0, 0.6f), to = scale.level.max - Vec3(0.6f, 0, 0.6f);
    for (auto _ : state) {
        CalculatePath(scale.world, from, to, kAllAreas, path);
        benchmark::DoNotOptimize(path.cornerCount);
    }
    state.counters["corners"] = path.cornerCount;
    if (path.status != PathStatus::Complete) state.SkipWithError("the corner-to-corner path is not complete");
}
BENCHMARK(BM_NavPathScale)->Unit(benchmark::kMicrosecond);

// 20 agents each walking to a random room and on to the next when it arrives.
void BM_ScaleAgents20(benchmark::State& state) {
    Scale scale;
    World& world = scale.world;
    if (!scale.CornerToCornerIsComplete()) state.SkipWithError("the corner-to-corner path is not complete");
    const std::vector<Vec3> starts = bench::PickRoomCentres(scale.level, 20, 7);
    // The goals are picked before the loop so that picking them costs nothing in the frames. All
    // agents draw from this one list through nextRoom, which wraps at its end.
    const std::vector<Vec3> rooms = bench::PickRoomCentres(scale.level, 4096, 11);
    size_t nextRoom = 0;
    std::vector<NavAgent*> agents;
    std::vector<Vec3> goals;
    for (const Vec3& start : starts) {
        GameObject* go = world.CreateObject("Agent");
        go->transform().SetPosition(start);
        NavAgent* a = go->AddComponent<NavAgent>();
        a->SetRadius(0.3f);
        a->SetSpeed(5);
        agents.push_back(a);
        goals.push_back(rooms[nextRoom++ % rooms.size()]);
        a->SetDestination(goals.back());
    }
    uint64_t searches = 0, incomplete = 0;
    const auto play = [&] {
        for (size_t i = 0; i < agents.size(); ++i) {
            NavAgent* a = agents[i];
            // An agent still waiting for its search is left alone. Without this, one that has no
            // path yet could be given a new goal every frame and its search might never finish.
            if (a->pathPending()) continue;
            const Vec3 d = a->nextPosition() - goals[i];
            // A new goal is due within half a metre of the old one, or when the search has ended
            // without a path, so no agent stays idle after a failure.
            if (d.x * d.x + d.z * d.z < 0.25f || !a->hasPath()) {
                goals[i] = rooms[nextRoom++ % rooms.size()];
                a->SetDestination(goals[i]);
                ++searches;
            }
        }
        world.Frame(0.02f);
        // Counted per agent and per frame: one incomplete path adds to the total on every frame it
        // is held.
        for (NavAgent* a : agents)
            incomplete += !a->pathPending() && a->hasPath() && a->pathStatus() != PathStatus::Complete;
    };
    for (int i = 0; i < 200; ++i)
        play();
    // The warm-up goes through the same lambda, so its counts are cleared here and the averages
    // cover the measured frames only.
    searches = incomplete = 0;
    uint64_t allocs = 0, frames = 0;
    for (auto _ : state) {
        bench::AllocScope scope;
        play();
        allocs += scope.Stop();
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0.0;
    state.counters["searches_per_frame"] = frames ? double(searches) / double(frames) : 0.0;
    state.counters["incomplete"] = static_cast<double>(incomplete);
    int moving = 0;
    for (NavAgent* a : agents)
        moving += glm::length(a->velocity()) > 0.1f;
    state.counters["moving"] = moving;
}
BENCHMARK(BM_ScaleAgents20)->Unit(benchmark::kMicrosecond);

// The worst frame: all 20 agents ask for a path across the level at once. The searches share the
// frame's budget and go on in the frames after.
void BM_ScaleAgents20AllAskAtOnce(benchmark::State& state) {
    Scale scale;
    World& world = scale.world;
    std::vector<NavAgent*> agents;
    for (const Vec3& start : bench::PickRoomCentres(scale.level, 20, 7)) {
        GameObject* go = world.CreateObject("Agent");
        go->transform().SetPosition(start);
        agents.push_back(go->AddComponent<NavAgent>());
    }
    const Vec3 corners[2] = {scale.level.min + Vec3(0.6f, 0, 0.6f), scale.level.max - Vec3(0.6f, 0, 0.6f)};
    int turn = 0, pendingAfter = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Untimed, like the SetDestination calls after it: what is measured is the single Frame in
        // which all the new requests are waiting.
        for (int i = 0; i < 200; ++i) // the searches of the last round end
            world.Frame(0.02f);
        // The parity of turn swaps the goal between the two corners, min on even rounds and max on
        // odd, so each round asks for a new goal instead of the one the agents already have.
        for (NavAgent* a : agents)
            a->SetDestination(corners[turn & 1]);
        ++turn;
        state.ResumeTiming();
        world.Frame(0.02f);
        state.PauseTiming();
        // Reset every round, so the counter shows how many of the 20 searches outlived the timed
        // frame in the last round.
        pendingAfter = 0;
        for (NavAgent* a : agents)
            pendingAfter += a->pathPending();
        state.ResumeTiming();
    }
    state.counters["pending_after"] = pendingAfter;
}
// The count is fixed because the library would otherwise choose it from the timed part alone, and
// each iteration also runs 200 untimed frames.
BENCHMARK(BM_ScaleAgents20AllAskAtOnce)->Unit(benchmark::kMicrosecond)->Iterations(50);

} // namespace
