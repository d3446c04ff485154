/*
 * Drives the on-screen stick, look pad and gamepad axes from scripted input and checks the events
 * fired and the motion produced. Each test builds its own Rig, loads a JSON script keyed by frame
 * number, steps the world with Frame(0.02f) and then reads the body, the camera or an event log.
 * Expected distances and angles follow from counting frames: five steps make 0.1 s. Speeds,
 * sensitivities and limits that a test does not set come from the rig.json fixture, so changing
 * that file changes the expected numbers here.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/world/World.h"
#include "engine/data/SceneBuilder.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/touch/TouchControls.h"

using namespace engine;
using touch::Joystick;
using touch::Listener;
using touch::TouchControls;

namespace {

struct Rig {
    World world{{.contentDir = HORROR_CONTENT_DIR}};
    // Borrowed pointers into objects held by the world above; they are good only while the Rig and
    // those objects live.
    Transform* body = nullptr;
    Transform* camera = nullptr;
    Joystick* stick = nullptr;
    TouchControls* controls = nullptr;

    Rig() {
        std::ifstream in(std::string(HORROR_FIXTURES_DIR) + "/touch/rig.json");
        std::stringstream text;
        text << in.rdbuf();
        std::vector<GameObject*> roots;
        std::string error;
        // A fatal ASSERT returns from its function and cannot be used in a constructor, so a build
        // error is recorded with ADD_FAILURE.
        if (!SceneBuilder::BuildSceneText(world, text.str(), "rig.json", roots, error))
            ADD_FAILURE() << error;
        SceneBuilder::Place(world, *world.scenes().activeScene(), roots);
        body = &world.Find("Player")->transform();
        camera = &world.Find("Camera")->transform();
        stick = world.FindObjectOfType<Joystick>();
        controls = world.FindObjectOfType<TouchControls>();
    }
    // Frame numbers count from the world's first frame, not from the load: after four frames, an
    // entry for frame 6 acts on the second Frame call that follows. A failed ASSERT here leaves
    // only Script, and the calling test runs on.
    void Script(const std::string& text) {
        std::string error;
        ASSERT_TRUE(input::LoadScriptText(world, text, "test.json", error)) << error;
    }
    float Yaw() const { return body->eulerAngles().y; }
    // A negative local X angle looks up, so the sign is flipped: -30 on the camera reads as a
    // pitch of 30.
    float Pitch() const { return -camera->localEulerAngles().x; } // up is positive
};

// Counts a joystick's events, like a tutorial step or the walk animation would.
struct Recorder : Behaviour {
    std::string log;
    void OnStart(Vec2) { log += "S"; }
    // The case of the letter records the sign of y; a purely sideways move, with y at 0, logs "m".
    void OnMove(Vec2 v) { log += v.y > 0 ? "M" : "m"; }
    void OnEnd() { log += "E"; }
    void Attach(Joystick& j) {
        j.moveStart.Add(Listener::Of<&Recorder::OnStart>(this));
        j.move.Add(Listener::Of<&Recorder::OnMove>(this));
        j.moveEnd.Add(Listener::Of<&Recorder::OnEnd>(this));
    }
};

TEST(TouchJoystick, MoveStartMoveAndMoveEndFollowTheStick) {
    Rig rig;
    auto* rec = rig.world.CreateObject("rec")->AddComponent<Recorder>();
    rec->Attach(*rig.stick);
    // A stick position holds until the next joystick entry, so frame 3 still reports a move. Start
    // and the first move share a frame ("SM"), while the release frame gives only "E".
    rig.Script(R"([{"frame": 2, "joystick": [0, 1]}, {"frame": 4, "joystick": [0, -1]},
                  {"frame": 5, "joystick": "release"}, {"frame": 7, "joystick": [0, 1]}])");
    std::string perFrame;
    for (int frame = 1; frame <= 8; ++frame) {
        rec->log.clear();
        rig.world.Frame(0.02f);
        perFrame += (rec->log.empty() ? "-" : rec->log) + " ";
    }
    EXPECT_EQ(perFrame, "- SM M m E - SM M ");
}

TEST(TouchJoystick, SwitchingOffEndsTheMoveAndSilencesTheStick) {
    Rig rig;
    auto* rec = rig.world.CreateObject("rec")->AddComponent<Recorder>();
    rec->Attach(*rig.stick);
    rig.Script(R"([{"frame": 1, "joystick": [0, 1]}])");
    rig.world.Frame(0.02f);
    rig.stick->SetActivated(false);
    EXPECT_EQ(rec->log, "SME"); // ends at once, not a frame later
    rig.world.Frame(0.02f);
    EXPECT_EQ(rig.stick->value(), Vec2(0, 0));
    EXPECT_EQ(rec->log, "SME");
    // The script still holds the stick forward, so switching it back on begins a fresh move on the
    // next frame, with a second "S".
    rig.stick->SetActivated(true);
    rig.world.Frame(0.02f);
    EXPECT_EQ(rec->log, "SMESM");
    // Deactivating the object ends the move at once too, with no Frame call in between.
    rig.stick->gameObject().SetActive(false);
    EXPECT_EQ(rec->log, "SMESME");
}

TEST(TouchEvent, UnsubscribingInsideACallbackAndDestroyedReceiversAreSafe) {
    Rig rig;
    struct Once : Behaviour {
        Joystick* stick = nullptr;
        int calls = 0;
        void OnMove() {
            ++calls;
            // Removal matches by method and object, so a newly built Listener finds the one added
            // earlier.
            stick->move.Remove(Listener::Of<&Once::OnMove>(this));
        }
    };
    auto* once = rig.world.CreateObject("once")->AddComponent<Once>();
    once->stick = rig.stick;
    rig.stick->move.Add(Listener::Of<&Once::OnMove>(once));
    auto* gone = rig.world.CreateObject("gone")->AddComponent<Recorder>();
    gone->Attach(*rig.stick);
    rig.world.Destroy(&gone->gameObject());
    rig.Script(R"([{"frame": 1, "joystick": [1, 0]}])");
    rig.world.Frame(0.02f); // the destroyed recorder is skipped, not called (ASan would see it)
    rig.world.Frame(0.02f);
    EXPECT_EQ(once->calls, 1);
    // Zero means both entries are gone: the one that removed itself and the destroyed recorder's.
    EXPECT_EQ(rig.stick->move.size(), 0u);
}

TEST(TouchAxes, TheStickMovesTheBodyOnTheGroundAlongItsFacing) {
    Rig rig;
    rig.body->SetRotation(math::FromEuler(Vec3(0, 90, 0))); // facing +X
    rig.camera->SetLocalEulerAngles(Vec3(-30, 0, 0));       // looking up does not lift the walk
    // Forward lasts for frames 1 to 10 and right for frames 11 to 15, which is 0.2 s and then 0.1
    // s.
    rig.Script(R"([{"frame": 1, "joystick": [0, 1]}, {"frame": 11, "joystick": [1, 0]},
                  {"frame": 16, "joystick": "release"}])");
    for (int i = 0; i < 10; ++i)
        rig.world.Frame(0.02f);
    EXPECT_NEAR(rig.body->position().x, 4 * 0.2f, 1e-4); // 4 m/s for 0.2 s
    EXPECT_NEAR(rig.body->position().y, 0, 1e-6);
    EXPECT_NEAR(rig.body->position().z, 0, 1e-4);
    rig.controls->SetSpeed(rig.controls->FindAxis("HorizontalMovement"), 2);
    for (int i = 0; i < 10; ++i)
        rig.world.Frame(0.02f);
    EXPECT_NEAR(rig.body->position().z, -2 * 0.1f, 1e-4); // right of +X is -Z; released after 5 frames
}

TEST(TouchAxes, LookTurnsTheBodyAndPitchesTheCameraWithinLimits) {
    Rig rig;
    rig.Script(R"([{"frame": 1, "lookPad": [10, 20], "frames": 4},
                  {"frame": 10, "lookPad": [0, -1000]}])");
    rig.world.Frame(0.02f);
    EXPECT_NEAR(rig.Yaw(), 5, 1e-3); // 10 pixels × 0.5, no frame time for a drag
    EXPECT_NEAR(rig.Pitch(), 10, 1e-3);
    for (int i = 0; i < 3; ++i)
        rig.world.Frame(0.02f);
    EXPECT_NEAR(rig.Yaw(), 20, 1e-3);
    EXPECT_NEAR(rig.Pitch(), 40, 1e-3);
    rig.controls->SetSensitivity(rig.controls->FindAxis("VerticalLook"), 5);
    // At sensitivity 5 this drag asks for far more than the 30 degrees left between 40 and the
    // limit, so the result shows the clamp and not the drag.
    rig.Script(R"([{"frame": 6, "lookPad": [0, 100]}])");
    rig.world.Frame(0.02f);
    rig.world.Frame(0.02f);
    EXPECT_NEAR(rig.Pitch(), 70, 1e-3); // top limit
    rig.Script(R"([{"frame": 7, "lookPad": [0, -1000]}])");
    rig.world.Frame(0.02f);
    EXPECT_NEAR(rig.Pitch(), -60, 1e-3); // bottom limit
    EXPECT_NEAR(rig.Yaw(), 20, 1e-3);    // pitching never turns
}

TEST(TouchAxes, GamepadTwinsReadDeviceAxesAndTheNodeCanBeSwapped) {
    Rig rig;
    auto* holder = rig.world.CreateObject("HidingPlaceHolder");
    rig.Script(
        R"([{"frame": 1, "gamepadAxis": "RightX", "value": 1}, {"frame": 1, "gamepadAxis": "LeftY", "value": 1}])");
    for (int i = 0; i < 5; ++i)
        rig.world.Frame(0.02f);
    EXPECT_NEAR(rig.Yaw(), 90 * 0.1f, 1e-3);                        // 90 degrees a second for 0.1 s
    // The walk bends through 9 degrees, so the straight-line distance falls just short of 0.4 m;
    // the wider tolerance allows for that.
    EXPECT_NEAR(glm::length(rig.body->position()), 4 * 0.1f, 2e-3); // on a slight curve: it turns too
    EXPECT_EQ(rig.body->position().y, 0.f);
    const touch::AxisHandle turn = rig.controls->FindAxis("HorizontalLookGamepad");
    // Retargeting affects only later frames: the body keeps its 9 degrees and the holder gets the
    // sixth frame's 90 × 0.02 = 1.8.
    rig.controls->SetTarget(turn, &holder->transform());
    rig.world.Frame(0.02f);
    EXPECT_NEAR(rig.Yaw(), 9, 1e-3);
    EXPECT_NEAR(holder->transform().eulerAngles().y, 1.8f, 1e-3);
    EXPECT_EQ(rig.controls->GetInput(turn), 1.f);
    // Unknown names give a handle that every setter ignores.
    EXPECT_FALSE(rig.controls->FindAxis(""));
    rig.controls->SetSpeed(rig.controls->FindAxis("Nope"), 3);
    // Reading through an unknown handle gives 0.
    EXPECT_EQ(rig.controls->GetSensitivity(rig.controls->FindAxis("Nope")), 0.f);
}

TEST(TouchAxes, NothingMovesWhileTheGameIsPaused) {
    Rig rig;
    rig.world.time().timeScale = 0;
    // A drag is not scaled by frame time, so a zero time step alone would not hold it still; the
    // look has to stop for the pause as well.
    rig.Script(R"([{"frame": 1, "joystick": [0, 1]}, {"frame": 1, "lookPad": [10, 10], "frames": 5}])");
    for (int i = 0; i < 5; ++i)
        rig.world.Frame(0.02f);
    EXPECT_EQ(rig.body->position(), Vec3(0, 0, 0));
    EXPECT_NEAR(rig.Yaw(), 0, 1e-6);
    EXPECT_NEAR(rig.Pitch(), 0, 1e-6);
}

TEST(TouchAxes, AReceiverOnTheBodyTakesTheMovement) {
    Rig rig;
    struct Body : Behaviour, touch::MoveReceiver {
        Vec3 total{0, 0, 0};
        // The argument is a displacement for the frame, not a velocity: 4 m/s × 0.02 s gives 0.08.
        // The body's transform stays put, so moving it is left to the receiver.
        void ReceiveMove(const Vec3& d) override { total += d; }
    };
    auto* receiver = rig.body->gameObject().AddComponent<Body>();
    rig.Script(R"([{"frame": 1, "joystick": [0, 1]}])");
    rig.world.Frame(0.02f);
    EXPECT_EQ(rig.body->position(), Vec3(0, 0, 0));
    EXPECT_NEAR(receiver->total.z, 0.08f, 1e-5);
}

} // namespace

namespace {

TEST(TouchJoystick, TurnAndMoveModeDrivesItsTargetAtItsOwnSpeed) {
    Rig rig;
    rig.stick->SetTarget(rig.body);
    rig.stick->SetSpeed(2);
    // Left on, this axis would add its own 4 m/s to the stick's 2 and spoil the distance checked
    // below.
    rig.controls->SetSpeed(rig.controls->FindAxis("VerticalMovement"), 0); // only the stick moves it
    rig.controls->SetSpeed(rig.controls->FindAxis("HorizontalMovement"), 0);
    rig.Script(
        R"([{"frame": 1, "joystick": [0, 1]}, {"frame": 6, "joystick": [1, 0]}, {"frame": 11, "joystick": "release"}])");
    for (int i = 0; i < 5; ++i)
        rig.world.Frame(0.02f);
    EXPECT_NEAR(rig.body->position().z, 2 * 0.1f, 1e-5);
    // Only the first five of these ten frames turn the body, by 18 degrees in all; the rest come
    // after the release and must add nothing.
    for (int i = 0; i < 10; ++i)
        rig.world.Frame(0.02f);
    EXPECT_NEAR(rig.Yaw(), 2 * 90 * 0.1f, 1e-3); // speed × 90 degrees a second for 0.1 s, then let go
}

} // namespace
