// Effect pools: lifetimes and batches.
#include <gtest/gtest.h>

#include "engine/world/World.h"
#include "game/round/EffectManager.h"
#include "support/TestLevel.h"

using namespace game;

using namespace test;

namespace {

// A bare world with one effect template and one manager, without a level or a director. The order
// in the constructor matters: the batch size and lifetime are written before Initialize, which
// fills the pool from the template. The template is switched off so that it does not run as an
// effect itself.
struct Pool {
    engine::World world;
    EffectManager* manager;
    GameplayEffect* effectTemplate;
    explicit Pool(int preCache = 2, float lifetime = 1) {
        engine::GameObject* t = world.CreateObject("Spark");
        effectTemplate = t->AddComponent<GameplayEffect>();
        Set(*effectTemplate, preCache, lifetime);
        t->SetActive(false);
        manager = world.CreateObject("Effects")->AddComponent<EffectManager>();
        manager->Templates.emplace_back(effectTemplate);
        manager->Initialize(nullptr);
    }
    // Writes the two settings through the effect's own reflection: Reflect hands each field to w
    // by name, and the matching ones are overwritten. The other overrides are empty and leave
    // their fields as they were.
    static void Set(GameplayEffect& e, int preCache, float lifetime) {
        struct Writer : engine::Fields {
            int preCache;
            float lifetime;
            void Int(const char* n, int& v) override {
                if (std::string_view(n) == "PreCacheAmount") v = preCache;
            }
            void Float(const char* n, float& v) override {
                if (std::string_view(n) == "Lifetime") v = lifetime;
            }
            void Bool(const char*, bool&) override {}
            void String(const char*, std::string&) override {}
            void Enum(const char*, int&, const engine::EnumInfo&) override {}
            void Vector2(const char*, engine::Vec2&) override {}
            void Vector3(const char*, engine::Vec3&) override {}
            void Rotation(const char*, engine::Quat&) override {}
            void Colour(const char*, engine::Color&) override {}
            void Reference(const char*, engine::ObjectId&, const engine::RefType&) override {}
            void AssetPath(const char*, engine::AssetSlot) override {}
            void List(const char*, engine::ListAccess&) override {}
            void Record(const char*, void*, void (*)(void*, engine::Fields&)) override {}
        } w;
        // A local struct cannot use the function's parameters, so the values are copied into
        // members of the same names, which Int and Float then read.
        w.preCache = preCache;
        w.lifetime = lifetime;
        e.Reflect(w);
    }
    const EffectManager::EffectData& data() const { return manager->Effects().front(); }
};

} // namespace

TEST(Effects, AnActivatedEffectEndsOnTheFirstFrameAfterItsLifetimeAndReturnsToItsPool) {
    Pool p(2, 1);
    p.world.Frame(kFrame);
    GameplayEffect* e = p.manager->GetEffect(p.effectTemplate);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(p.data().Contains(e));
    e->Activate();
    // Fifty frames of 0.02 seconds add up to exactly the lifetime, and the effect ends only once
    // that has passed, on frame 51.
    for (int i = 0; i < 50; ++i)
        p.world.Frame(kFrame);
    EXPECT_TRUE(e->gameObject().activeSelf()) << "exactly one second has run";
    p.world.Frame(kFrame);
    EXPECT_TRUE(e->IsFinished);
    EXPECT_FALSE(e->gameObject().activeSelf());
    // Finishing and returning take separate frames: the effect switches itself off first, and the
    // manager puts it back in the cache on the next one.
    p.world.Frame(kFrame);
    EXPECT_FALSE(p.data().Contains(e));
    EXPECT_EQ(p.data().Cache.size(), 2u);
}

TEST(Effects, ARunDryPoolMakesAnotherBatchAndUnactivatedCopiesStayOut) {
    Pool p(2, 1);
    // Two requests use up the first batch of two. The third finds the cache empty and triggers a
    // new batch, of which one copy remains.
    GameplayEffect* a = p.manager->GetEffect(p.effectTemplate);
    p.manager->GetEffect(p.effectTemplate);
    EXPECT_TRUE(p.data().Cache.empty());
    GameplayEffect* c = p.manager->GetEffect(p.effectTemplate);
    EXPECT_NE(c, nullptr);
    EXPECT_EQ(p.data().Cache.size(), 1u) << "a second batch of two, one handed out";
    // Twice the lifetime, which shows that the clock runs only after Activate.
    for (int i = 0; i < 100; ++i)
        p.world.Frame(kFrame);
    EXPECT_TRUE(p.data().Contains(a)) << "never activated, never finished, never returned";
    // With a batch size of zero there is nothing to hand out, so callers must expect null.
    Pool none(0, 1);
    EXPECT_EQ(none.manager->GetEffect(none.effectTemplate), nullptr);
    EXPECT_EQ(p.manager->GetEffect(none.effectTemplate), nullptr) << "a template without a pool";
}
