// One setup, run twice, ends in the same state to the bit: bodies falling onto each other, agents
// walking through doorways, routines drawing random numbers. Anything that iterates in an order
// that depends on addresses or hashing shows up here.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "nav/NavLevel.h"

namespace {

using engine::Vec3;

struct Dice : engine::Behaviour {
    std::vector<float> rolls;
    void Update() override { rolls.push_back(world().random().Value()); }
};

std::vector<float> RunOnce(uint64_t seed) {
    engine::World world({.contentDir = HORROR_CONTENT_DIR, .seed = seed});
    EXPECT_TRUE(navtest::BuildNavLevel(world));
    std::vector<engine::Transform*> watched;
    for (int i = 0; i < 12; ++i) {
        engine::GameObject* crate = world.CreateObject("crate");
        crate->transform().SetPosition(Vec3(3 + (i % 4) * 0.3f, 1 + i * 0.45f, 3 + (i % 3) * 0.25f));
        crate->transform().SetLocalEulerAngles(Vec3(i * 13.f, i * 7.f, 0));
        crate->AddComponent<engine::physics::Rigidbody>();
        crate->AddComponent<engine::physics::BoxCollider>()->SetSize(Vec3(0.4f));
        watched.push_back(&crate->transform());
    }
    engine::GameObject* floor = world.CreateObject("floor");
    floor->AddComponent<engine::physics::BoxCollider>()->SetSize(Vec3(40, 0.2f, 10));
    floor->transform().SetPosition(Vec3(15, -0.1f, 5));
    std::vector<engine::nav::NavAgent*> agents;
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* walker = world.CreateObject("walker");
        walker->transform().SetPosition(Vec3(1.5f + i, 0, 8.5f - i * 0.5f));
        agents.push_back(walker->AddComponent<engine::nav::NavAgent>());
        watched.push_back(&walker->transform());
    }
    Dice* dice = world.CreateObject("dice")->AddComponent<Dice>();
    for (int frame = 0; frame < 240; ++frame) {
        if (frame == 2)
            for (size_t i = 0; i < agents.size(); ++i)
                agents[i]->SetDestination(Vec3(27, 0, 2 + 2.f * i));
        world.Frame(frame % 7 == 0 ? 0.025f : 0.0166f);
    }
    std::vector<float> state;
    for (engine::Transform* t : watched) {
        const Vec3 p = t->position();
        const engine::Quat q = t->rotation();
        state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    state.insert(state.end(), dice->rolls.begin(), dice->rolls.end());
    return state;
}

} // namespace

TEST(Determinism, TheSameSeedAndFramesGiveTheSameWorld) {
    const std::vector<float> a = RunOnce(5);
    const std::vector<float> b = RunOnce(5);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    // The crates did fall and the walkers did walk, so the comparison means something.
    EXPECT_LT(a[1], 1.f);
    EXPECT_GT(a[12 * 7], 10.f);             // through the first doorway
    EXPECT_NE(RunOnce(6).back(), a.back()); // another seed rolls other numbers
}
