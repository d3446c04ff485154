// Physics on the scale level: some 6 000 static colliders in rooms, 50 dynamic bodies. Each
// figure has a twin (Bullet alone, or an empty world) so growth shows as a ratio in one run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/world/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletWorld.h"
#include "support/AllocCounter.h"
#include "support/ScaleLevel.h"

namespace {

using engine::Vec3;
namespace physics = engine::physics;

struct ScaleWorld {
    std::unique_ptr<engine::World> world;
    bench::ScaleLevel level;
    std::vector<physics::Rigidbody*> bodies;

    explicit ScaleWorld(bool withLevel = true) {
        world = std::make_unique<engine::World>(engine::WorldDef{.contentDir = HORROR_CONTENT_DIR});
        if (withLevel) {
            level = bench::BuildScaleLevel(*world);
            for (engine::GameObject* go : bench::AddDynamicBodies(*world, level))
                bodies.push_back(go->GetComponent<physics::Rigidbody>());
        }
        // A few steps, as in play: Bullet's broadphase has sorted the statics from what moves.
        for (int i = 0; i < 10; ++i)
            world->Frame(0.02f);
    }
    physics::BulletWorld& impl() { return world->physics().impl(); }
    void WakeAll() {
        for (physics::Rigidbody* rb : bodies)
            rb->WakeUp();
    }
};

// One fixed step with every body awake (resting bodies would sleep) and its callbacks, as in
// steady play: the pair cache and event lists have grown to what the level needs.
void BM_ScalePhysicsStep(benchmark::State& state) {
    ScaleWorld s;
    physics::PhysicsWorld& physics = s.world->physics();
    for (int i = 0; i < 100; ++i) {
        s.WakeAll();
        s.world->Frame(0.02f);
    }
    uint64_t allocs = 0;
    for (auto _ : state) {
        s.WakeAll();
        bench::AllocScope scope;
        physics.Step(0.02f);
        physics.DispatchEvents();
        allocs += scope.Stop();
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
    state.counters["colliders"] = physics.colliderCount();
}
BENCHMARK(BM_ScalePhysicsStep)->Unit(benchmark::kMicrosecond);

// The House's mix of trigger volumes spread over the level: in every room two static boxes (a
// hiding place's volume, a zone), and in every tenth room a kinematic body walking a circle with a
// 10 m sphere on it, as the enemy carries its senses. The twin of the step above.
void BM_ScalePhysicsStepTriggers(benchmark::State& state) {
    ScaleWorld s;
    std::vector<engine::Transform*> walkers;
    for (size_t r = 0; r < s.level.roomCentres.size(); ++r) {
        const Vec3 c = s.level.roomCentres[r];
        for (int k = 0; k < 2; ++k) {
            engine::GameObject* go = s.world->CreateObject("Volume");
            go->transform().SetPosition(c + Vec3(k ? 2.f : -2.f, 1, 0));
            auto* box = go->AddComponent<physics::BoxCollider>();
            box->SetSize(Vec3(1.5f, 2, 1.5f));
            box->SetTrigger(true);
        }
        if (r % 10 != 0) continue;
        engine::GameObject* walker = s.world->CreateObject("Walker");
        walker->transform().SetPosition(c + Vec3(0, 1, 0));
        walker->AddComponent<physics::Rigidbody>()->SetKinematic(true);
        walker->AddComponent<physics::CapsuleCollider>();
        engine::GameObject* sensor = s.world->CreateObject("Sensor", &walker->transform());
        auto* sphere = sensor->AddComponent<physics::SphereCollider>();
        sphere->SetRadius(10);
        sphere->SetTrigger(true);
        walkers.push_back(&walker->transform());
    }
    std::vector<Vec3> homes;
    for (engine::Transform* t : walkers)
        homes.push_back(t->position());
    physics::PhysicsWorld& physics = s.world->physics();
    int frame = 0;
    auto walk = [&] {
        const float a = 0.05f * float(frame++);
        for (size_t i = 0; i < walkers.size(); ++i)
            walkers[i]->SetPosition(homes[i] + Vec3(2 * std::cos(a), 0, 2 * std::sin(a)));
    };
    for (int i = 0; i < 100; ++i) {
        s.WakeAll();
        walk();
        s.world->Frame(0.02f);
    }
    uint64_t allocs = 0;
    for (auto _ : state) {
        s.WakeAll();
        walk();
        bench::AllocScope scope;
        physics.Step(0.02f);
        physics.DispatchEvents();
        allocs += scope.Stop();
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
    state.counters["colliders"] = physics.colliderCount();
    state.counters["pairs"] = s.impl().bt->getPairCache()->getNumOverlappingPairs();
}
BENCHMARK(BM_ScalePhysicsStepTriggers)->Unit(benchmark::kMicrosecond);

// A whole frame of the level (one fixed step at 0.02 s), for what the frame costs around the step.
void BM_ScaleFrame(benchmark::State& state) {
    ScaleWorld s;
    for (int i = 0; i < 100; ++i) {
        s.WakeAll();
        s.world->Frame(0.02f);
    }
    uint64_t allocs = 0;
    for (auto _ : state) {
        s.WakeAll();
        bench::AllocScope scope;
        s.world->Frame(0.02f);
        allocs += scope.Stop();
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
}
BENCHMARK(BM_ScaleFrame)->Unit(benchmark::kMicrosecond);

// The same Bullet world stepped by Bullet alone: no transforms in, none out, no events.
void BM_ScalePhysicsStep_Direct(benchmark::State& state) {
    ScaleWorld s;
    s.world->Frame(0.02f);
    btDiscreteDynamicsWorld& bt = *s.impl().bt;
    std::vector<btRigidBody*> bodies;
    for (const physics::BodySlot& b : s.impl().bodies)
        if (b.rb && b.inBullet) bodies.push_back(b.body.get());
    auto wake = [&] {
        for (btRigidBody* b : bodies)
            b->activate(true);
    };
    for (int i = 0; i < 100; ++i) {
        wake();
        bt.stepSimulation(0.02f, 0);
    }
    uint64_t allocs = 0;
    for (auto _ : state) {
        wake();
        bench::AllocScope scope;
        bt.stepSimulation(0.02f, 0);
        allocs += scope.Stop();
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
}
BENCHMARK(BM_ScalePhysicsStep_Direct)->Unit(benchmark::kMicrosecond);

// Spawns `count` bodies (a sphere or a box each, in the rooms) until they are in Bullet; removing them again,
// and the frame that tidies the world's lists after them, are left out of the time.
void SpawnBodies(benchmark::State& state, ScaleWorld& s) {
    const int count = static_cast<int>(state.range(0));
    std::vector<engine::GameObject*> spawned(static_cast<size_t>(count));
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            engine::GameObject* go = s.world->CreateObject("Spawned");
            go->transform().SetPosition(Vec3(5 + float(i % 10) * 10, 1, 5 + float(i / 10) * 10));
            go->AddComponent<physics::Rigidbody>();
            if (i % 2)
                go->AddComponent<physics::BoxCollider>()->SetSize(Vec3(0.4f));
            else
                go->AddComponent<physics::SphereCollider>()->SetRadius(0.25f);
            spawned[static_cast<size_t>(i)] = go;
        }
        s.world->physics().SyncTransforms(); // the bodies are in Bullet, as the next query or step needs
        state.PauseTiming();
        for (engine::GameObject* go : spawned)
            s.world->DestroyNow(go);
        s.world->Frame(0);
        state.ResumeTiming();
    }
    state.counters["colliders"] = s.world->physics().colliderCount();
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_SpawnBodies(benchmark::State& state) {
    ScaleWorld s;
    SpawnBodies(state, s);
}
BENCHMARK(BM_SpawnBodies)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_SpawnBodies_EmptyWorld(benchmark::State& state) {
    ScaleWorld s(false);
    SpawnBodies(state, s);
}
BENCHMARK(BM_SpawnBodies_EmptyWorld)->Arg(100)->Unit(benchmark::kMicrosecond);

// The same bodies switched off and on again: they leave the physics world and come back, so
// removal is timed too, without the world's own object lists.
void BodiesLeaveAndReturn(benchmark::State& state, ScaleWorld& s) {
    const int count = static_cast<int>(state.range(0));
    std::vector<engine::GameObject*> bodies;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* go = s.world->CreateObject("Toggled");
        go->transform().SetPosition(Vec3(5 + float(i % 10) * 10, 1, 5 + float(i / 10) * 10));
        go->AddComponent<physics::Rigidbody>();
        go->AddComponent<physics::SphereCollider>()->SetRadius(0.25f);
        bodies.push_back(go);
    }
    s.world->Frame(0.02f);
    for (auto _ : state) {
        for (engine::GameObject* go : bodies)
            go->SetActive(false);
        for (engine::GameObject* go : bodies)
            go->SetActive(true);
        s.world->physics().SyncTransforms();
    }
    state.counters["bodies"] = s.world->physics().bodyCount();
}

void BM_BodiesLeaveAndReturn(benchmark::State& state) {
    ScaleWorld s;
    BodiesLeaveAndReturn(state, s);
}
BENCHMARK(BM_BodiesLeaveAndReturn)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_BodiesLeaveAndReturn_EmptyWorld(benchmark::State& state) {
    ScaleWorld s(false);
    BodiesLeaveAndReturn(state, s);
}
BENCHMARK(BM_BodiesLeaveAndReturn_EmptyWorld)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
