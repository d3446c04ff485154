// The scan and the gate on the scares' level: scares of one class share their reuse time, the
// immediate class never waits, scares with trigger volumes wait for the player to walk in, and
// nothing fires before the round runs.
#include <gtest/gtest.h>

#include "support/TestLevel.h"

using namespace game;

using namespace test;
using engine::Vec3;

TEST(ScareScan, TheLevelsScaresAreCollectedAndInitialized) {
    TestLevel w(ScaresLevel());
    ASSERT_TRUE(w.loaded) << w.loadError;
    w.Frames(2);
    ASSERT_TRUE(w.director()->InitializationError().empty()) << w.director()->InitializationError();
    EXPECT_EQ(w.director()->ScaryObjects().size(), 6u);
    for (const auto& ref : w.director()->ScaryObjects())
        EXPECT_TRUE(ref->IsInitialized()) << ref->gameObject().GetName();
    EXPECT_EQ(w.Get<ScaryObject>("WardrobeWhisper")->MaxActivations(), ScaryObject::kUnlimitedActivations)
        << "a draw of 0 is unlimited";
    EXPECT_EQ(w.Get<ScaryObject>("DoorSlam")->MaxActivations(), 1);
    EXPECT_TRUE(w.Get<ScaryObject>("LampDrop")->IsSelfActivation());
}

namespace {
void SetReuse(json& settings, const std::string& type, float seconds) {
    for (json& a : settings["ScaryActivations"])
        if (a["Type"] == type) a["ReuseTime"] = seconds;
}
} // namespace

// Both scares by the player's spawn are of one class; the scan tries one ready scare at a time.
TEST(ScareScan, OneClassSharesItsReuseTimeButImmediateScaresNeverWait) {
    struct Case {
        const char* type;
        int firedEarly;    // within 2.5 s of the round's start
        bool refusedEarly; // the other refused by the reuse time meanwhile
    };
    for (const Case c : {Case{"Often", 1, true}, Case{"Immediate", 2, false}}) {
        SCOPED_TRACE(c.type);
        TestLevel w(ScaresLevel().Settings([](json& s) { SetReuse(s, "Often", 3); }).Scene([&](json& s) {
            Scare(s, "DoorSlam", "InteractionScaryObject")["ActivationType"] = c.type;
            Scare(s, "CrateThrow", "PhysicalScaryObject")["ActivationType"] = c.type;
        }));
        w.UntilRunning();
        std::vector<json> before = w.ScareLines();
        EXPECT_TRUE(before.empty()) << "nothing fires before the round runs: " << before.front().dump();
        w.Step(2.5f);
        std::vector<json> early = w.ScareLines();
        EXPECT_EQ(CountLines(early, "fired", "DoorSlam") + CountLines(early, "fired", "CrateThrow"),
                  c.firedEarly);
        EXPECT_EQ(CountLines(early, "refused", "", "reuse") > 0, c.refusedEarly);
        w.Step(3.f);
        std::vector<json> late = w.ScareLines();
        EXPECT_EQ(CountLines(late, "fired", "DoorSlam") + CountLines(late, "fired", "CrateThrow"),
                  2 - c.firedEarly)
            << "the other fires once the class's time has passed";
        EXPECT_EQ(CountLines(early, "fired", "LampDrop") + CountLines(late, "fired", "LampDrop"), 0)
            << "a scare with a trigger volume waits for the player to walk in, whatever its range";
    }
}
