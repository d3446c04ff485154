// Physics on a benchmark level: 500 static colliders, 50 dynamic bodies, 10 triggers. Each cast
// has a twin that asks Bullet directly, so the facade's cost shows as a ratio in one run. Then the
// callbacks alone, for a crowd of bodies standing in one trigger.
#include <benchmark/benchmark.h>

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <memory>

#include "engine/world/World.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Queries.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletWorld.h"
#include "support/AllocCounter.h"

namespace {

using engine::Vec3;
namespace physics = engine::physics;

struct Stayer : engine::Behaviour {
    int stays = 0;
    void OnTriggerStay(physics::Collider&) override { ++stays; }
};

struct Level {
    std::unique_ptr<engine::World> world;
    std::vector<physics::Rigidbody*> bodies;
    struct Ray {
        Vec3 origin, direction;
    };
    std::vector<Ray> rays;

    Level() {
        world = std::make_unique<engine::World>(engine::WorldDef{.contentDir = HORROR_CONTENT_DIR});
        engine::World& w = *world;
        auto box = [&](Vec3 pos, Vec3 size, bool trigger) {
            engine::GameObject* go = w.CreateObject("box");
            go->transform().SetPosition(pos);
            auto* c = go->AddComponent<physics::BoxCollider>();
            c->SetSize(size);
            c->SetTrigger(trigger);
            return go;
        };
        // A floor and 499 walls, crates and pillars on a 2 m grid, rooms of a house.
        box(Vec3(0, -0.5f, 0), Vec3(100, 1, 100), false);
        for (int i = 1; i < 500; ++i) {
            const int gx = i % 25, gz = i / 25;
            const float h = 0.5f + float((i * 7) % 5) * 0.5f;
            const Vec3 size =
                i % 3 == 0 ? Vec3(2, h, 0.2f) : (i % 3 == 1 ? Vec3(0.2f, h, 2) : Vec3(0.6f, h, 0.6f));
            box(Vec3(-25 + gx * 2.f, h * 0.5f, -20 + gz * 2.f), size, false);
        }
        for (int i = 0; i < 10; ++i) {
            engine::GameObject* t = box(Vec3(-20 + i * 4.f, 1, 1), Vec3(3, 2, 3), true);
            t->AddComponent<Stayer>();
        }
        for (int i = 0; i < 50; ++i) {
            engine::GameObject* go = w.CreateObject("body");
            go->transform().SetPosition(Vec3(-20 + (i % 10) * 4.f + 1, 1.5f + float(i / 10) * 0.6f, 1));
            auto* rb = go->AddComponent<physics::Rigidbody>();
            go->AddComponent<physics::SphereCollider>()->SetRadius(0.25f);
            bodies.push_back(rb);
        }
        for (int i = 0; i < 64; ++i) {
            const float a = float(i) * 0.7f;
            rays.push_back({Vec3(-24 + float(i % 16) * 3, 1.2f, -19 + float(i / 16) * 9),
                            glm::normalize(Vec3(std::cos(a), -0.05f, std::sin(a)))});
        }
        for (int i = 0; i < 10; ++i)
            w.Frame(0.02f);
    }
    physics::BulletWorld& impl() { return world->physics().impl(); }
};

Level& SharedLevel() {
    static Level level;
    return level;
}

// Casts are as long as the argument, in metres: 3 for the interaction sensor's casts, 20 for
// a long line of sight across the level.
void BM_Raycast(benchmark::State& state) {
    Level& level = SharedLevel();
    const float kRayLength = float(state.range(0));
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const Level::Ray& r = level.rays[i++ & 63];
        physics::RaycastHit hit;
        hits += physics::Raycast(*level.world, r.origin, r.direction, kRayLength, hit, physics::kAllLayers,
                                 physics::QueryTriggers::Ignore);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_ratio"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_Raycast)->Arg(3)->Arg(20);

void BM_Raycast_Direct(benchmark::State& state) {
    Level& level = SharedLevel();
    const float kRayLength = float(state.range(0));
    btDiscreteDynamicsWorld& bt = *level.impl().bt;
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const Level::Ray& r = level.rays[i++ & 63];
        const btVector3 from = physics::ToBt(r.origin),
                        to = physics::ToBt(r.origin + r.direction * kRayLength);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        bt.rayTest(from, to, cb);
        hits += cb.hasHit();
        benchmark::DoNotOptimize(cb.m_hitPointWorld);
    }
    state.counters["hit_ratio"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_Raycast_Direct)->Arg(3)->Arg(20);

constexpr float kSweepRadius = 0.1f;

void BM_SphereCastAll(benchmark::State& state) {
    Level& level = SharedLevel();
    const float kSweepLength = float(state.range(0));
    physics::RaycastHit buffer[20];
    size_t i = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        const Level::Ray& r = level.rays[i++ & 63];
        hits += physics::SphereCastAll(*level.world, r.origin, kSweepRadius, r.direction, kSweepLength,
                                       buffer, 20);
        benchmark::DoNotOptimize(buffer);
    }
    state.counters["hits_per_cast"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_SphereCastAll)->Arg(3)->Arg(20);

// Every hit into a fixed array, as the facade does, with Bullet's default filtering.
struct AllSweepHits : btCollisionWorld::ConvexResultCallback {
    const btCollisionObject* objects[20];
    btVector3 points[20];
    int count = 0;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        if (count < 20) {
            objects[count] = r.m_hitCollisionObject;
            points[count++] = r.m_hitPointLocal;
        }
        return m_closestHitFraction;
    }
};

void BM_SphereCastAll_Direct(benchmark::State& state) {
    Level& level = SharedLevel();
    const float kSweepLength = float(state.range(0));
    btDiscreteDynamicsWorld& bt = *level.impl().bt;
    const btSphereShape sphere(kSweepRadius);
    size_t i = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        const Level::Ray& r = level.rays[i++ & 63];
        AllSweepHits cb;
        bt.convexSweepTest(
            &sphere, btTransform(btQuaternion::getIdentity(), physics::ToBt(r.origin)),
            btTransform(btQuaternion::getIdentity(), physics::ToBt(r.origin + r.direction * kSweepLength)),
            cb, 0);
        hits += cb.count;
        benchmark::DoNotOptimize(cb.points);
    }
    state.counters["hits_per_cast"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_SphereCastAll_Direct)->Arg(3)->Arg(20);

// One physics step with every body awake (the costly case: resting bodies would sleep), with
// the trigger callbacks of the bodies lying in the triggers; measured through the world's frame,
// which runs exactly one fixed step at 0.02 s.
void BM_PhysicsStep(benchmark::State& state) {
    Level& level = SharedLevel();
    // Steady play: the pair cache and event lists have grown to what the level needs.
    for (int i = 0; i < 100; ++i) {
        for (physics::Rigidbody* rb : level.bodies)
            rb->WakeUp();
        level.world->Frame(0.02f);
    }
    uint64_t allocs = 0;
    for (auto _ : state) {
        for (physics::Rigidbody* rb : level.bodies)
            rb->WakeUp();
        bench::AllocScope scope;
        level.world->Frame(0.02f);
        allocs += scope.Stop();
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
}
BENCHMARK(BM_PhysicsStep);

// Handing out one step's trigger callbacks: n floating bodies apart from each other inside one
// trigger, so every step has n stays, each to both objects; only the dispatch is timed.
void BM_TriggerEvents(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::World w({.contentDir = HORROR_CONTENT_DIR});
    engine::GameObject* zone = w.CreateObject("zone");
    auto* volume = zone->AddComponent<physics::BoxCollider>();
    volume->SetSize(Vec3(100, 4, 100));
    volume->SetTrigger(true);
    Stayer* zoneStays = zone->AddComponent<Stayer>();
    std::vector<physics::Rigidbody*> bodies;
    for (int i = 0; i < n; ++i) {
        engine::GameObject* go = w.CreateObject("body");
        go->transform().SetPosition(Vec3(-45 + float(i % 30) * 3, 0, -45 + float(i / 30) * 3));
        auto* rb = go->AddComponent<physics::Rigidbody>();
        rb->SetUseGravity(false);
        go->AddComponent<physics::SphereCollider>()->SetRadius(0.25f);
        go->AddComponent<engine::Behaviour>(); // one that takes no callback, as most do
        go->AddComponent<Stayer>();
        bodies.push_back(rb);
    }
    physics::PhysicsWorld& physics = w.physics();
    w.Frame(0.02f);
    w.Frame(0.02f);
    uint64_t allocs = 0;
    const int before = zoneStays->stays;
    for (auto _ : state) {
        state.PauseTiming();
        for (physics::Rigidbody* rb : bodies)
            rb->WakeUp();
        physics.Step(0.02f);
        state.ResumeTiming();
        bench::AllocScope scope;
        physics.DispatchEvents();
        allocs += scope.Stop();
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
    state.counters["stays_per_step"] = double(zoneStays->stays - before) / double(state.iterations());
}
BENCHMARK(BM_TriggerEvents)->Arg(50)->Arg(500);

// The player's capsule walked at walking pace up and down a flight of 0.2 m steps, a frame at a
// time: each iteration is one move with its lift, slide and drop.
void BM_CharacterBodyStairs(benchmark::State& state) {
    engine::World w({.contentDir = HORROR_CONTENT_DIR});
    auto box = [&](Vec3 pos, Vec3 size) {
        engine::GameObject* go = w.CreateObject("box");
        go->transform().SetPosition(pos);
        go->AddComponent<physics::BoxCollider>()->SetSize(size);
    };
    box(Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    for (int i = 0; i < 5; ++i) // up five steps from z = 1 and back down from z = 5
        box(Vec3(0, 0.1f * float(i + 1), 3), Vec3(4, 0.2f * float(i + 1), 4 - 0.8f * float(i)));
    engine::GameObject* player = w.CreateObject("player");
    auto* body = player->AddComponent<physics::CharacterBody>();
    body->SetRadius(0.3f);
    body->SetHeight(1.8f);
    body->SetCenter(Vec3(0, 0.9f, 0));
    player->transform().SetPosition(Vec3(0, 0.02f, 0));
    w.Frame(0.02f);
    uint64_t allocs = 0;
    int frame = 0;
    float highest = 0;
    for (auto _ : state) {
        if (frame++ % 100 == 0) player->transform().SetPosition(Vec3(0, 0.02f, 0)); // 8 m a lap
        bench::AllocScope scope;
        body->SimpleMove(Vec3(0, 0, 4));
        allocs += scope.Stop();
        highest = std::max(highest, player->transform().position().y);
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
    state.counters["highest_m"] = highest;
}
BENCHMARK(BM_CharacterBodyStairs);

} // namespace
