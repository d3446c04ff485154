// One setup, run twice, ends in the same state to the bit: bodies falling onto each other, agents
// walking through doorways, game code drawing random numbers through its own helpers. Anything
// that iterates in an order that depends on addresses or hashing, or draws from a source other
// than its world's, shows up here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "../nav/NavLevel.h"
#include "engine/world/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/BaseBehaviour.h"
#include "game/core/Extensions.h"
#include "game/core/Ranges.h"

using namespace game;

namespace {

using engine::Vec3;

// Rolls the way game code does: ranges, chance rolls and random picks, all from its world.
struct Dice : BaseBehaviour {
    std::vector<float> rolls;
    std::vector<int> faces{1, 2, 3, 4, 5, 6};
    void OnUpdate() override {
        rolls.push_back(FloatRange(-1, 1).GetValue(Random()));
        rolls.push_back(static_cast<float>(IntRange{0, 100}.GetValue(Random())));
        rolls.push_back(RollChance(0.3f) ? 1.f : 0.f);
        rolls.push_back(static_cast<float>(ArrayExtensions::GetRandomItem(&faces, Random())));
        CollectionExtensions::Shuffle(&faces, Random());
    }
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
    EXPECT_GT(a[12 * 7], 10.f);              // through the first doorway
    const std::vector<float> c = RunOnce(6); // another seed rolls other numbers
    ASSERT_EQ(c.size(), a.size());
    EXPECT_FALSE(std::equal(a.end() - 40, a.end(), c.end() - 40));
}
