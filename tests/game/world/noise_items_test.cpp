// Noise-making items: a bottle bumped twice within its delay makes one noise and moves twice; a
// hanging lamp falls when brushed, clatters once when it lands, and hangs again after a reset.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/Rigidbody.h"
#include "game/world/NoiseMakingItems.h"
#include "support/TestLevel.h"

using namespace game;

using namespace test;
using engine::Vec3;

namespace {
// Counts over the whole trace since it was last emptied. Unlike reading the messages, it removes
// nothing, so a second call still includes the earlier noises. It reads a copy of the text and
// leaves the trace stream alone.
int Noises(TestLevel& w) {
    int n = 0;
    std::istringstream lines(w.traceText.str());
    for (std::string line; std::getline(lines, line);)
        n += line.find("\"id\":\"noise.appeared\"") != std::string::npos;
    return n;
}
} // namespace

TEST(NoiseItems, ABottleBumpedTwiceQuicklyMakesOneNoiseButMovesTwice) {
    TestLevel w(EnemyLevel().Scene(LongIdle));
    w.UntilRunning();
    w.player()->IsHidden = true;
    auto* bottle = w.Get<NoiseMakingItem>("Bottle");
    w.traceText.str({});
    const Vec3 start = bottle->Position();
    w.PlacePlayer({6, 0.05f, 7.4f});
    w.Frames(5);
    EXPECT_EQ(Noises(w), 1);
    EXPECT_EQ(w.machine()->AudioThreat.type, AITargetType::Audio);
    // The player has to leave first, so that coming back counts as a new bump.
    w.PlacePlayer({3, 0.05f, 3});
    w.Frames(5);
    // The first bump moved the bottle, so the place is taken from where it is now: 0.6 short of it
    // along z, with the height set to 0.05.
    w.PlacePlayer(bottle->Position() - Vec3(0, bottle->Position().y - 0.05f, 0.6f));
    w.Frames(5);
    EXPECT_EQ(Noises(w), 1) << "within the two seconds";
    EXPECT_GT(glm::distance(start, bottle->Position()), 0.05f) << "pushed all the same";
}

// Walked into, a bottle tips over and rolls off at about walking pace, and stays in its room.
TEST(NoiseItems, ABumpedBottleTipsAndRollsWithoutFlying) {
    TestLevel w(EnemyLevel().Scene(LongIdle));
    w.UntilRunning();
    w.player()->IsHidden = true;
    auto* bottle = w.Get<NoiseMakingItem>("Bottle");
    auto* body = bottle->GetComponent<engine::physics::Rigidbody>();
    const Vec3 start = bottle->Position();
    ASSERT_GT(bottle->transform().up().y, 0.99f) << "it stands on its foot until bumped";
    w.PlacePlayer(start - Vec3(0, start.y - 0.05f, 0.6f), {0, 0, 1});
    // The y of the up vector is the cosine of the tilt: 1 is upright, and below 0.3 means leaning
    // more than about 72 degrees. Peak speed and lowest tilt value are kept over all frames, since
    // the end state alone could miss them.
    float fastest = 0, lowest = 1;
    for (int i = 0; i < 150; ++i) {
        w.Frames(1);
        fastest = std::max(fastest, glm::length(body->velocity()));
        lowest = std::min(lowest, bottle->transform().up().y);
    }
    EXPECT_GT(glm::distance(start, bottle->Position()), 0.4f) << "it rolled off";
    EXPECT_LT(fastest, 3.f) << "no faster than a walk";
    EXPECT_LT(lowest, 0.3f) << "it fell over";
    EXPECT_LT(glm::distance(start, bottle->Position()), 3.f) << "it stays near where it stood";

    // The House's bottles, on floors and shelves, stand through the round's start.
    Level house;
    house.name = "House";
    TestLevel h(house);
    h.UntilRunning();
    std::vector<NoiseMakingItem*> items;
    h.world->FindObjectsOfType(items);
    int bottles = 0;
    for (NoiseMakingItem* item : items) {
        if (item->gameObject().GetName().rfind("Bottle", 0) != 0) continue;
        ++bottles;
        EXPECT_GT(item->transform().up().y, 0.99f) << item->gameObject().GetName();
    }
    // Without this the loop would pass even if no bottle had been found.
    EXPECT_GT(bottles, 0);
}

TEST(NoiseItems, AHangingLampFallsClattersOnceAndHangsAgainAfterAReset) {
    TestLevel w(EnemyLevel().Scene(LongIdle));
    w.UntilRunning();
    w.player()->IsHidden = true;
    auto* lamp = w.Get<HangingNoiseMakingItem>("HangingLamp");
    const Vec3 hung = lamp->Position();
    w.traceText.str({});
    w.PlacePlayer({6, 0.05f, 2});
    w.Frames(3);
    // The lamp is finished as soon as it is brushed, while still falling; the noise comes later,
    // with the landing.
    EXPECT_TRUE(lamp->IsFinished());
    EXPECT_EQ(Noises(w), 0) << "not before it lands";
    ASSERT_TRUE(w.StepUntil(2.5f, [&] { return Noises(w) == 1; }));
    EXPECT_LT(lamp->Position().y, 1.2f);
    w.PlacePlayer({3, 0.05f, 3});
    w.Frames(3);
    // Multiplying by (1, 0, 1) drops the height, which puts the player on the floor at the lamp's
    // spot.
    w.PlacePlayer(lamp->Position() * Vec3(1, 0, 1) + Vec3(0, 0.05f, 0));
    w.Step(2.5f);
    EXPECT_EQ(Noises(w), 1) << "a fallen lamp reacts no more";
    lamp->Reset();
    EXPECT_FALSE(lamp->IsFinished());
    // The comparison is exact, so the reset has to restore the starting position itself, not one
    // close to it.
    EXPECT_EQ(lamp->Position(), hung);
}

TEST(NoiseItems, NoNoiseBeforeTheRoundRuns) {
    TestLevel w(EnemyLevel().Scene(LongIdle));
    w.Frames(5); // the round-start countdown
    auto* bottle = w.Get<NoiseMakingItem>("Bottle");
    w.traceText.str({});
    // The trigger is called by hand with the player's body, so the bump does not depend on where
    // the player stands.
    bottle->OnPlayerTriggerEnter(*w.player()->Body());
    EXPECT_EQ(Noises(w), 0);
    w.UntilRunning();
    // The trace is not emptied in between, so the single noise counted covers both bumps.
    bottle->OnPlayerTriggerEnter(*w.player()->Body());
    EXPECT_EQ(Noises(w), 1) << "and no delay was started by the silent bump";
}
