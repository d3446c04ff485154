// The pool, the random ranges, the volume table and the null-tolerant helpers.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>

#include "engine/world/World.h"
#include "game/core/Cache.h"
#include "game/core/Extensions.h"
#include "game/core/Ranges.h"

using namespace game;

namespace {
// A minimal pooled item: the serial tells creation order, and the delegate given by the cache is
// kept so a test can return the item.
struct Pooled : ICacheableObject {
    std::string id;
    int serial;
    ReturnToCacheDelegate giveBack;
    Pooled(std::string i, int s) : id(std::move(i)), serial(s) {}
    const std::string& ID() const override { return id; }
    void SetReturnToCache(ReturnToCacheDelegate r) override { giveBack = std::move(r); }
};

// Owns all it makes, while the cache deals in raw pointers. Its delegate captures this, so a
// factory must be declared before its cache and stay in place.
struct Factory {
    std::vector<std::unique_ptr<Pooled>> made;
    CreateItemDelegate Make() {
        return [this](const std::string& id) -> ICacheableObject* {
            // The size is read before the push, so serials start at 0 and run across all IDs.
            made.push_back(std::make_unique<Pooled>(id, static_cast<int>(made.size())));
            return made.back().get();
        };
    }
};
int Serial(ICacheableObject* o) {
    return static_cast<Pooled*>(o)->serial;
}
} // namespace

TEST(Cache, CreationCountsFollowTheIncrement) {
    struct Case {
        int increment;
        size_t madeOnMiss;
        int idleAfter;
    };
    // With an increment of 3 a miss makes four items, one handed out and three left idle; with 0
    // or 1 it makes just the one handed out. Count tells the idle ones.
    for (Case c : {Case{0, 1, 0}, Case{1, 1, 0}, Case{3, 4, 3}}) {
        Factory f;
        Cache cache(f.Make(), c.increment);
        ASSERT_NE(cache.Get("trap"), nullptr);
        EXPECT_EQ(f.made.size(), c.madeOnMiss) << c.increment;
        EXPECT_EQ(cache.Count(), c.idleAfter) << c.increment;
    }
    Factory f;
    Cache cache(f.Make(), 1);
    cache.Get("a");
    cache.Get("a"); // the first is still in use: a second is made
    EXPECT_EQ(f.made.size(), 2u);
    Cache none([](const std::string&) -> ICacheableObject* { return nullptr; }, 1);
    EXPECT_EQ(none.Get("a"), nullptr);
}

TEST(Cache, HandsOutOldestFirstAndReturnedOnesAfterOlderIdleOnes) {
    Factory f;
    Cache cache(f.Make(), 1);
    cache.CreateItems("a", 3);
    cache.CreateItems("b", 1);
    ICacheableObject* first = cache.Get("a");
    EXPECT_EQ(Serial(first), 0);
    EXPECT_EQ(Serial(cache.Get("b")), 3);
    // Serial 0 goes back behind 1 and 2, which have been idle longer, so the next three calls give
    // 1, 2, 0.
    static_cast<Pooled*>(first)->giveBack(first);
    EXPECT_EQ(Serial(cache.Get("a")), 1);
    EXPECT_EQ(Serial(cache.Get("a")), 2);
    EXPECT_EQ(Serial(cache.Get("a")), 0);
    // Clear also forgets items still handed out; the factory goes on owning them.
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_TRUE(cache.used().empty());
}

TEST(Ranges, ValuesStayInsideAndEndsAreAsDocumented) {
    engine::Random random(42);
    IntRange r{2, 5};
    std::set<int> seen;
    for (int i = 0; i < 500; ++i)
        seen.insert(r.GetValue(random));
    // GetValue leaves out Max while IsInRange accepts it, as the next check shows, so one cannot
    // stand for the other. The fixed seed keeps the 500 draws repeatable.
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
    EXPECT_TRUE(r.IsInRange(5));
    FloatRange fr(1, 2);
    for (int i = 0; i < 500; ++i) {
        const float v = fr.GetValue(random);
        EXPECT_TRUE(v >= 1 && v <= 2);
    }
    EXPECT_EQ(FloatRange().Min, 0);
}

// Spans wider than an int holds are drawn without overflow (the sanitizer would stop here).
TEST(Ranges, AnyPairOfIntsIsDrawnInsideItsHalfOpenRange) {
    constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // From lo to hi is a width of 4294967295, too much for an int difference. The last two, equal
    // and reversed ends, have nothing to draw from and must yield Min.
    const IntRange cases[] = {{lo, hi}, {lo, 0}, {-1, hi}, {lo, lo + 1}, {hi - 1, hi}, {3, 3}, {5, 2}};
    engine::Random random(7);
    for (const IntRange& r : cases) {
        bool sawNegative = false, sawPositive = false;
        for (int i = 0; i < 200; ++i) {
            const int v = r.GetValue(random);
            if (r.Max <= r.Min) {
                ASSERT_EQ(v, r.Min) << r.Min << ".." << r.Max;
                continue;
            }
            ASSERT_TRUE(v >= r.Min && v < r.Max) << v << " from " << r.Min << ".." << r.Max;
            sawNegative |= v < 0;
            sawPositive |= v > 0;
        }
        if (r.Min == lo && r.Max == hi) { // the whole span is used
            EXPECT_TRUE(sawNegative && sawPositive);
        }
    }
}

TEST(Ranges, VolumeUsesTheFirstMatchingBand) {
    // A value of 4 lies in both bands and takes the first: 2 * 0.5 = 1. The value 7 fits the
    // second alone, giving 2 * 0.25 = 0.5, and 20 fits none, so the volume stays 2. A null table
    // does the same.
    const std::vector<VolumeData> bands{{{0, 5}, 0.5f}, {{3, 10}, 0.25f}};
    EXPECT_FLOAT_EQ(VolumeData::GetVolume(4, 2, &bands), 1.0f);
    EXPECT_FLOAT_EQ(VolumeData::GetVolume(7, 2, &bands), 0.5f);
    EXPECT_FLOAT_EQ(VolumeData::GetVolume(20, 2, &bands), 2.0f);
    EXPECT_FLOAT_EQ(VolumeData::GetVolume(1, 2, nullptr), 2.0f);
    const VolumeData* withGaps[] = {nullptr, &bands[1]};
    // Null rows are skipped: with the first band gone, 4 falls to the second and gives 0.5.
    EXPECT_FLOAT_EQ(VolumeData::GetVolume(4, 2, withGaps), 0.5f);
    engine::Random random;
    EXPECT_EQ(SoundData{}.GetRandomClip(random), nullptr);
}

TEST(Helpers, ToleratesMissingCollections) {
    std::vector<int>* none = nullptr;
    std::vector<int> empty;
    std::vector<int> three{1, 2, 3};
    engine::Random random;
    EXPECT_EQ(ArrayExtensions::SafeLength(none), 0);
    EXPECT_FALSE(ArrayExtensions::Contains(none, 1));
    EXPECT_TRUE(ArrayExtensions::Contains(&three, 2));
    EXPECT_EQ(CollectionExtensions::GetRandomItemIndex(&empty, random), -1);
    EXPECT_EQ(CollectionExtensions::GetRandomItemIndex(none, random), -1);
    EXPECT_EQ(CollectionExtensions::GetLastItemIndex(&three), 2);
    EXPECT_EQ(CollectionExtensions::GetLastItemIndex(&empty), -1);
    // The flag asks for the item to be removed. An empty list gives a zero value instead of
    // failing, so the result cannot be told from a stored 0.
    EXPECT_EQ(CollectionExtensions::GetFirstItem(&empty, true), 0);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(CollectionExtensions::GetFirstItem(&three, true), 1);
    EXPECT_EQ(three, (std::vector<int>{2, 3}));
    int x = 1;
    std::vector<int*> ptrs;
    EXPECT_FALSE(CollectionExtensions::AddNotNull<int>(&ptrs, nullptr));
    EXPECT_TRUE(CollectionExtensions::AddNotNull(&ptrs, &x));
    std::vector<int> many{1, 2, 3, 4, 5, 6};
    CollectionExtensions::Shuffle(&many, random);
    std::sort(many.begin(), many.end());
    EXPECT_EQ(many, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Calling an empty std::function directly would throw std::bad_function_call.
    std::function<void(int)> unset;
    ActionExtensions::SafeInvoke(unset, 3); // no call, no crash
    EXPECT_EQ(VectorExtensions::To2D({1, 2, 3}), engine::Vec3(1, 0, 3));
}

TEST(Helpers, FormatWith) {
    struct Case {
        const char* format;
        std::vector<FormatArg> args;
        std::string expected;
    };
    // Percent multiplies by 100 and rounds, so 0.456 becomes 46%; doubled braces print as single
    // ones; and a placeholder whose number has no argument stays as written.
    const Case cases[] = {
        {"{0:P0}", {0.456f}, "46%"},
        {"{0:P0}", {1.0f}, "100%"},
        {"Attempt {0} of {1}", {2, 5}, "Attempt 2 of 5"},
        {"{0:F1} m", {2.26}, "2.3 m"},
        {"{{0}} {0}", {std::string("x")}, "{0} x"},
        {"{1}", {1}, "{1}"},
        {"no args", {}, "no args"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringExtensions::FormatWith(c.format, c.args), c.expected) << c.format;
    EXPECT_EQ(StringExtensions::FormatWith(static_cast<const char*>(nullptr), {1}), "");
    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(std::string()));
}

TEST(Helpers, PlayClipOnceOrLooped) {
    engine::World world;
    auto* source = world.CreateObject("speaker")->AddComponent<engine::audio::AudioSource>();
    engine::AssetRef<engine::audio::AudioClip> clip;
    // 2205 samples at 22050 per second last 0.1 s, so the twenty frames of 0.02 s at the end cover
    // four lengths, and the one-shot alone could not still be playing.
    clip.asset = engine::audio::AudioClip::FromSamples(std::vector<int16_t>(2205), 22050);
    // A null source or an empty clip is ignored.
    AudioExtensions::PlayClip(nullptr, clip, true);
    AudioExtensions::PlayClip(source, {}, true);
    EXPECT_FALSE(source->isPlaying());

    AudioExtensions::PlayClip(source, clip, false);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(source->clip()); // a one-shot leaves the source's own clip alone
    AudioExtensions::PlayClip(source, clip, true);
    EXPECT_EQ(source->clip().Get(), clip.Get());
    EXPECT_TRUE(source->loop);
    for (int i = 0; i < 20; ++i)
        world.Frame(0.02f);
    EXPECT_TRUE(source->isPlaying()); // 0.1 s clip, still going after 0.4 s
}
