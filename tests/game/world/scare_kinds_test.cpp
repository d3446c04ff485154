// What each kind of scare does when it fires: the sound scare's order, timing, reuse time and
// silence without clips; the hiding place held while its scare runs; the look test's cones; the
// lamp dropped by a trigger volume with breathing and shake of the scare's length; the crate
// thrown toward its point; the door that opens or closes by its open type.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "game/round/AudioManager.h"
#include "game/world/AnimatedInteractiveObjects.h"
#include "game/world/HidingPlace.h"
#include "game/world/NoiseMakingItems.h"
#include "game/world/Zones.h"
#include "support/TestLevel.h"

using namespace game;

using namespace test;
using engine::Vec3;

namespace {
json& Whisper(json& scene) {
    return Scare(scene, "WardrobeWhisper", "SoundScaryObject");
}
} // namespace

// Three sounds, no random pick: the last first, each once, then the list fills again.
TEST(SoundScare, PlaysItsSoundsLastToFirstThenStartsOverAndWaitsItsOwnReuseTime) {
    TestLevel w(ScaresLevel().Scene([](json& s) { Whisper(s)["ReuseTime"] = {{"Min", 0.5}, {"Max", 0.5}}; }));
    w.UntilRunning();
    auto* scare = w.Get<SoundScaryObject>("WardrobeWhisper");
    std::vector<int> played, left;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(w.StepUntil(8, [&] { return scare->IsActivationReady(); })) << "firing " << i;
        ASSERT_TRUE(scare->Activate(nullptr));
        EXPECT_TRUE(scare->IsRunning());
        EXPECT_FALSE(scare->IsActivationReady()) << "not while it runs";
        played.push_back(scare->LastPlayed());
        left.push_back(static_cast<int>(scare->Available().size()));
        ASSERT_TRUE(w.StepUntil(5, [&] { return !scare->IsRunning(); }));
        EXPECT_NEAR(scare->ReactivationTime(), 0.5f, 0.03f);
        EXPECT_FALSE(scare->IsActivationReady()) << "its own reuse time";
    }
    EXPECT_EQ(played, (std::vector<int>{2, 1, 0, 2}));
    EXPECT_EQ(left, (std::vector<int>{2, 1, 0, 2}));
}

// The primary's length times MixAt, then the longer of the primary's rest and the secondary.
TEST(SoundScare, RunsForTheLongerOfThePrimarysRestAndTheSecondary) {
    struct Case {
        int sound;     // 0: whisper 1.9 s, mixed at half into a swell of 2.8 s; 2: a bang of 1.6 s alone
        float seconds; // how long the routine runs
    };
    for (const Case c : {Case{0, 0.95f + 2.8f}, Case{2, 1.6f}}) {
        SCOPED_TRACE(c.sound);
        TestLevel w(ScaresLevel().Scene([&](json& s) {
            json& data = Whisper(s)["SoundData"];
            data = json::array({data[c.sound]});
        }));
        w.UntilRunning();
        auto* scare = w.Get<SoundScaryObject>("WardrobeWhisper");
        ASSERT_TRUE(scare->Activate(nullptr));
        w.Step(c.seconds - 0.1f);
        EXPECT_TRUE(scare->IsRunning());
        w.Step(0.2f);
        EXPECT_FALSE(scare->IsRunning());
    }
}

TEST(SoundScare, WithoutAClipOrASourceEachStepStillTakesItsTime) {
    TestLevel w(ScaresLevel().Scene([](json& s) {
        Whisper(s)["SoundData"] = json::array({json::object(), json{{"Primary", "Audio/scare_bang"}}});
        Whisper(s)["ReuseTime"] = {{"Min", 0}, {"Max", 0}};
        // Its own source goes; what it would play has nothing to play on.
        json& components = (*FindNode(s, "WardrobeWhisper"))["components"];
        components.erase(components.begin());
    }));
    w.UntilRunning();
    auto* scare = w.Get<SoundScaryObject>("WardrobeWhisper");
    // Without a source the bang still takes its length; without clips the entry takes a frame.
    ASSERT_TRUE(scare->Activate(nullptr));
    EXPECT_EQ(scare->LastPlayed(), 1);
    ASSERT_TRUE(w.StepUntil(2, [&] { return !scare->IsRunning(); }));
    ASSERT_TRUE(scare->Activate(nullptr));
    EXPECT_EQ(scare->LastPlayed(), 0);
    ASSERT_TRUE(w.StepUntil(0.1f, [&] { return !scare->IsRunning(); }));
}

TEST(SoundScare, WithAnEmptySoundListItFiresSilentlyAndNeverRuns) {
    TestLevel w(ScaresLevel().Scene([](json& s) { Whisper(s)["SoundData"] = json::array(); }));
    w.UntilRunning();
    auto* scare = w.Get<SoundScaryObject>("WardrobeWhisper");
    ASSERT_TRUE(scare->Activate(nullptr));
    EXPECT_FALSE(scare->IsRunning());
    EXPECT_EQ(scare->ReactivationTime(), 0);
    EXPECT_TRUE(scare->Activate(nullptr)) << "nothing to wait for";
    EXPECT_EQ(scare->CurrentActivations(), 2);
}

TEST(SoundScare, AResetStopsItsSoundAndLeavesNoReuseTime) {
    TestLevel w(ScaresLevel());
    w.UntilRunning();
    auto* scare = w.Get<SoundScaryObject>("WardrobeWhisper");
    ASSERT_TRUE(scare->Activate(nullptr));
    w.Step(0.5f);
    scare->Reset();
    EXPECT_FALSE(scare->IsRunning());
    EXPECT_EQ(scare->ReactivationTime(), 0);
    EXPECT_TRUE(scare->IsActivationReady());
    EXPECT_EQ(scare->CurrentActivations(), 1) << "a reset keeps the count";
}

TEST(HidingPlaceScare, HidingFiresItsScareWhichHoldsThePlayerInUntilItEnds) {
    TestLevel w(ScaresLevel());
    w.UntilRunning();
    auto* wardrobe = w.Get<HidingPlace>("Wardrobe");
    auto* scare = w.Get<SoundScaryObject>("WardrobeWhisper");
    w.PlacePlayer({15, 0.05f, 8.2f});
    w.Frames(2);
    ASSERT_EQ(wardrobe->GetPlayer(), w.player());
    EXPECT_TRUE(wardrobe->CanLeave());
    w.player()->UseHidingPlace(wardrobe);
    EXPECT_TRUE(scare->IsRunning());
    EXPECT_EQ(scare->CurrentActivations(), 1);
    EXPECT_FALSE(wardrobe->CanLeave());
    w.Step(1);
    EXPECT_FALSE(wardrobe->CanLeave()) << "still running";
    ASSERT_TRUE(w.StepUntil(4, [&] { return wardrobe->CanLeave(); }));
    EXPECT_TRUE(w.player()->IsHidden);
    w.player()->LeaveHidingPlace(wardrobe);
    w.player()->UseHidingPlace(wardrobe);
    EXPECT_EQ(scare->CurrentActivations(), 1) << "waiting its reuse time, so hiding does not fire it";
    EXPECT_TRUE(wardrobe->CanLeave());
}

// Both scares look at one point: the door's cone is narrow, the crate's direction-only one wide.
TEST(LookTest, APointBehindIsNeverReadyAndTheDirectionOnlyConeIsWider) {
    TestLevel w(ScaresLevel().Scene([](json& s) {
        (*FindNode(s, "Scares"))["children"].push_back({{"name", "LookTarget"}, {"id", "looktarget"}});
        Scare(s, "DoorSlam", "InteractionScaryObject")["LookAt"] = "@looktarget";
        json& crate = Scare(s, "CrateThrow", "PhysicalScaryObject");
        crate["LookAt"] = "@looktarget";
        crate["IsDirectionOnly"] = true;
    }));
    w.UntilRunning();
    auto* narrow = w.Get<ScaryObject>("DoorSlam");
    auto* wide = w.Get<ScaryObject>("CrateThrow");
    auto* target = w.Get<engine::Transform>("LookTarget");
    const engine::Transform* camera = w.player()->Camera();
    struct Case {
        float degrees; // from the camera's forward, around the vertical
        bool narrowReady, wideReady;
    };
    // cos 40° = 0.77, cos 50° = 0.64, cos 65° = 0.42
    for (const Case c : {Case{0, true, true}, Case{40, true, true}, Case{50, false, true},
                         Case{65, false, false}, Case{180, false, false}}) {
        SCOPED_TRACE(c.degrees);
        const Vec3 dir = glm::angleAxis(glm::radians(c.degrees), Vec3(0, 1, 0)) * camera->forward();
        // Higher than the eye: only the horizontal direction counts.
        target->SetPosition(camera->position() + dir * 3.f + Vec3(0, 1.5f, 0));
        EXPECT_EQ(narrow->GetIsActivationReady(), c.narrowReady);
        EXPECT_EQ(wide->GetIsActivationReady(), c.wideReady);
    }
}

TEST(PhysicalScare, ATriggerVolumeDropsTheLampWithBreathingAndShakeOfTheScaresLength) {
    struct Case {
        float duration; // of the breathing and the shake records; the scare lasts 3 s
        bool after2_5;  // still breathing and shaking 2.5 s after
        bool any;       // breathing and shaking at all
    };
    for (const Case c : {Case{-1, true, true}, Case{1, false, true}, Case{0, false, false}}) {
        SCOPED_TRACE(c.duration);
        TestLevel w(ScaresLevel().Scene([&](json& s) {
            json& drop = Scare(s, "LampDrop", "PhysicalScaryObject");
            drop["Breathing"]["Duration"] = c.duration;
            drop["CameraShake"]["Duration"] = c.duration;
        }));
        w.UntilRunning();
        auto* lampDrop = w.Get<ScaryObject>("LampDrop");
        auto* lamp = w.Get<HangingNoiseMakingItem>("HangingLamp");
        auto* volume = w.Get<Trigger>("Volume");
        engine::audio::AudioSource* breath = w.director()->GetAudioManager()->Breath();
        engine::anim::Animator* camera = w.player()->CameraAnimation();
        const int shake = camera->ParameterId("shake");
        w.ScareLines();
        w.PlacePlayer({15, 0.05f, 2});
        w.Frames(2);
        const std::vector<json> lines = w.ScareLines();
        ASSERT_EQ(CountLines(lines, "fired", "LampDrop"), 1);
        EXPECT_EQ(volume->Activations(), 1);
        EXPECT_TRUE(lamp->IsFalling());
        EXPECT_NEAR(lampDrop->EndTime(), 3 - 0.02f, 0.03f);
        EXPECT_EQ(breath->isPlaying(), c.any);
        EXPECT_EQ(camera->GetBool(shake), c.any);
        w.Step(2.5f);
        EXPECT_EQ(breath->isPlaying() && breath->volume > 0.5f, c.after2_5);
        EXPECT_EQ(camera->GetBool(shake), c.after2_5);
        EXPECT_LT(lamp->Position().y, 1.0f) << "fallen";
        EXPECT_FALSE(lampDrop->IsExpired());
        w.Step(0.6f);
        EXPECT_TRUE(lampDrop->IsExpired());
        EXPECT_FALSE(camera->GetBool(shake));
        w.PlacePlayer({15, 0.05f, 6});
        w.Frames(2);
        w.PlacePlayer({15, 0.05f, 2});
        w.Frames(2);
        EXPECT_EQ(CountLines(w.ScareLines(), "fired", "LampDrop"), 0) << "used up";
    }
}

// Entries without an object, or with an object that has no body, are passed over.
TEST(PhysicalScare, ThrowsItsObjectTowardThePointAndSkipsEntriesItCannotMove) {
    TestLevel w(ScaresLevel().Scene([](json& s) {
        json& data = Scare(s, "CrateThrow", "PhysicalScaryObject")["Data"];
        data.insert(data.begin(), json{{"Force", 3}});
        data.insert(data.begin(), json{{"Object", "@cratetarget"}, {"ForcePoint", "@crate"}, {"Force", 3}});
    }));
    w.UntilRunning();
    auto* crate = w.Get<engine::physics::Rigidbody>("Crate");
    const Vec3 start = crate->transform().position();
    ASSERT_TRUE(crate->isKinematic());
    ASSERT_TRUE(w.Get<ScaryObject>("CrateThrow")->Activate(nullptr));
    EXPECT_FALSE(crate->isKinematic());
    EXPECT_TRUE(crate->useGravity());
    w.Step(0.5f);
    EXPECT_LT(crate->transform().position().x, start.x - 0.3f) << "toward the point at x 24";
}

// The door starts closed. Any changes it either way, once per firing; Open and Close only act on
// a door in the other state.
TEST(InteractionScare, OpensOrClosesTheDoorByItsOpenType) {
    struct Case {
        const char* openType;
        bool startOpen;
        bool ready;
        bool openAfter;
    };
    for (const Case c : {Case{"Any", false, true, true}, Case{"Any", true, true, false},
                         Case{"Open", false, true, true}, Case{"Open", true, false, true},
                         Case{"Close", true, true, false}, Case{"Close", false, false, false}}) {
        SCOPED_TRACE(std::string(c.openType) + (c.startOpen ? " open" : " closed"));
        TestLevel w(ScaresLevel().Scene([&](json& s) {
            json& slam = Scare(s, "DoorSlam", "InteractionScaryObject");
            slam["OpenType"] = c.openType;
            slam["Range"] = {{"Min", -2}, {"Max", -1}};
        }));
        w.UntilRunning();
        auto* door = w.Get<OpenableInteractiveObject>("Door2");
        if (c.startOpen) door->ForceOpen();
        auto* scare = w.Get<ScaryObject>("DoorSlam");
        EXPECT_EQ(scare->GetIsActivationReady(), c.ready);
        EXPECT_EQ(scare->Activate(nullptr), c.ready);
        EXPECT_EQ(door->IsOpen(), c.openAfter);
    }
}

TEST(InteractionScare, AnObjectThatDoesNotOpenIsUsedAsByRemoteControl) {
    TestLevel w(ScaresLevel().Scene([](json& s) {
        json& slam = Scare(s, "DoorSlam", "InteractionScaryObject");
        slam["Interaction"] = "@exit";
        slam["Range"] = {{"Min", -2}, {"Max", -1}};
    }));
    w.UntilRunning();
    w.traceText.str({});
    ASSERT_TRUE(w.Get<ScaryObject>("DoorSlam")->Activate(nullptr));
    EXPECT_TRUE(w.Get<InteractiveObject>("Exit")->IsFinished);
    EXPECT_NE(w.traceText.str().find("\"id\":\"interactiveObject.activated\""), std::string::npos);
}
