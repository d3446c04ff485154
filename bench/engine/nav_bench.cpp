// Navigation: nearest point, paths, a frame of 50 agents, building and loading the mesh, on a
// three-room level with a door link between each pair of rooms. The _Direct runs do the same
// queries on the library itself, for the facade's overhead.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavQuery.h"
#include "support/AllocCounter.h"

using namespace engine;
using namespace engine::nav;

namespace {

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
        StaticBox(w, Vec3(5 + 10 * i, -0.1f, 5), Vec3(10, 0.2f, 10));
        StaticBox(w, Vec3(5 + 10 * i, 1.5f, 3), Vec3(1.5f, 3, 1.5f));
    }
    for (int i = 1; i <= 2; ++i) {
        const float x = 10.f * i;
        StaticBox(w, Vec3(x, 1.5f, 2.2f), Vec3(0.4f, 3, 4.4f));
        StaticBox(w, Vec3(x, 1.5f, 7.8f), Vec3(0.4f, 3, 4.4f));
        GameObject* door = w.CreateObject("Door");
        door->transform().SetPosition(Vec3(x, 0, 5));
        auto* frame = door->AddComponent<NavModifierVolume>();
        frame->center = Vec3(0, 1, 0);
        frame->size = Vec3(1, 2, 1.6f);
        auto* link = door->AddComponent<NavLink>();
        link->start = Vec3(-1.2f, 0, 0);
        link->end = Vec3(1.2f, 0, 0);
    }
}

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
    std::vector<Vec3> pts;
    for (int i = 0; i < 64; ++i)
        pts.push_back(Vec3(0.5f + (i * 7 % 29), 0.3f * (i % 4), 0.5f + (i * 3 % 9)));
    return pts;
}

const Vec3 kFrom(1, 0, 8), kTo(29, 0, 2);

// The library side of the same mesh.
struct Direct {
    std::vector<uint8_t> data;
    dtNavMesh* mesh = dtAllocNavMesh();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtQueryFilter filter;
    explicit Direct(std::span<const uint8_t> tile) : data(tile.begin(), tile.end()) {
        mesh->init(data.data(), static_cast<int>(data.size()), 0);
        query->init(mesh, 2048);
    }
    ~Direct() {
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
        SamplePosition(level.world, pts[i++ & 63], 2.f, kAllAreas, hit);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_NavNearestPoint);

void BM_NavNearestPoint_Direct(benchmark::State& state) {
    Level level;
    Direct d(level.world.nav().meshData());
    const std::vector<Vec3> pts = Points();
    const float ext[3] = {2, 2, 2};
    size_t i = 0;
    for (auto _ : state) {
        dtPolyRef ref = 0;
        float nearest[3];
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
    if (path.status != PathStatus::Complete) state.SkipWithError("the path across the rooms is not complete");
}
BENCHMARK(BM_NavPath);

void BM_NavPath_Direct(benchmark::State& state) {
    Level level;
    Direct d(level.world.nav().meshData());
    const float ext[3] = {1, 2, 1};
    dtPolyRef polys[256];
    float straight[128 * 3];
    unsigned char flags[128];
    dtPolyRef refs[128];
    int ncorners = 0;
    for (auto _ : state) {
        dtPolyRef startRef = 0, endRef = 0;
        float startPos[3], endPos[3];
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
            if (d.x * d.x + d.z * d.z < 0.25f) {
                goals[i].x = goals[i].x < 15 ? 28.f : 2.f;
                a->SetDestination(goals[i]);
            }
        }
        world.Frame(0.02f);
    };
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
    int moving = 0;
    for (NavAgent* a : agents)
        moving += glm::length(a->velocity()) > 0.1f;
    state.counters["moving"] = moving;
}
BENCHMARK(BM_Agents50)->Unit(benchmark::kMicrosecond);

void BM_NavBuild(benchmark::State& state) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    MakeLevel(world);
    std::string error;
    for (auto _ : state)
        if (!world.nav().Build(BuildSettings{}, error)) state.SkipWithError(error.c_str());
}
BENCHMARK(BM_NavBuild)->Unit(benchmark::kMillisecond);

void BM_NavLoad(benchmark::State& state) {
    Level level;
    const auto file = std::filesystem::temp_directory_path() / "horror_bench_level.nav";
    std::string error;
    if (!level.world.nav().Save(file, error)) state.SkipWithError(error.c_str());
    for (auto _ : state)
        if (!level.world.nav().Load(file, error)) state.SkipWithError(error.c_str());
    std::filesystem::remove(file);
}
BENCHMARK(BM_NavLoad)->Unit(benchmark::kMillisecond);

} // namespace
