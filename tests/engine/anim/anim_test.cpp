// Animators: parameters, transitions, state behaviours, tracks, root motion, bones and IK.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneBuilder.h"
#include "engine/scene/SceneManager.h"

using engine::GameObject;
using engine::Transform;
using engine::Vec3;
using engine::World;
using namespace engine::anim;

namespace {

// Shared by the StateLog copies of all animators, so its order is the order in which the callbacks
// ran across states and rigs. It outlives a single test, which is why SetUp clears it.
std::vector<std::string> g_StateLog;

// Writes "<label>.<callback> <state>" for every state callback it gets.
class StateLog final : public StateBehaviour {
public:
    std::string label;
    // Counts for this one instance, unlike the shared log, so a test can tell whether two
    // animators really hold separate copies of a behaviour.
    int enters = 0;
    // Binds the "label" key of a behaviour entry in the controller JSON to the member. A value of
    // the wrong type there makes the parse fail, as ControllerErrorsNameTheFileAndThePlace checks
    // with "label": 3.
    void Reflect(engine::Fields& f) override { f.Field("label", label); }
    void OnStateEnter(Animator&, const StateInfo& s, int) override {
        ++enters;
        g_StateLog.push_back(label + ".enter " + std::string(s.name));
    }
    void OnStateUpdate(Animator&, const StateInfo& s, int) override {
        g_StateLog.push_back(label + ".update " + std::string(s.name));
    }
    void OnStateExit(Animator&, const StateInfo& s, int) override {
        g_StateLog.push_back(label + ".exit " + std::string(s.name));
    }
};
// Runs during static initialization, so the name "TestStateLog" is known before the first test
// parses kMachine. The bool exists just to give the call a place to run; without the registration
// the parse would fail with "no state behaviour named".
const bool registeredStateLog = StateBehaviourRegistry::Program().Add<StateLog>("TestStateLog");

// Returns the callbacks logged since the last call and starts a fresh log, so each expectation
// covers just the frames run in between.
std::vector<std::string> TakeLog() {
    auto out = std::move(g_StateLog);
    // A moved-from vector is valid but its content is unspecified, so the clear is what guarantees
    // an empty log.
    g_StateLog.clear();
    return out;
}

// Collects log lines for as long as it is in scope. The sink holds a raw pointer to this object,
// so it has to stay at one address, and the destructor must unhook it before the memory goes away.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        engine::log::SetSink(
            [](void* user, std::string_view level, std::string_view text) {
                // The sink is a plain function pointer with a user argument, so the lambda cannot
                // capture; the object comes back through user. Lines are stored as "level: text".
                static_cast<LogCapture*>(user)->lines.push_back(std::string(level) + ": " +
                                                                std::string(text));
            },
            this);
    }
    ~LogCapture() { engine::log::SetSink(nullptr, nullptr); }
    // Matches a part of a line, so callers can leave out the level prefix that the sink adds.
    bool Has(std::string_view part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

// Uses EXPECT rather than ASSERT because gtest's fatal checks work only in functions returning
// void. On a parse error the test is marked failed and the caller gets the null pointer.
std::shared_ptr<AnimatorController> Parse(const std::string& text) {
    std::string error;
    auto c = AnimatorController::Parse(text, "test.json", error);
    EXPECT_TRUE(c) << error;
    return c;
}

// In degrees, relative to the parent: a fully open door leaf reads 95.
float Yaw(const Transform& t) {
    return t.localEulerAngles().y;
}

// Idle comes first and is the state an animator starts in. Transitions without a duration switch
// within one frame, while Walk to Idle fades over 0.1 s. With the defaults count is 1, which is
// not above 2, so Far stays out of reach until a test raises count.
const char* kMachine = R"({
  "parameters": [{"name": "go", "type": "bool"}, {"name": "hit", "type": "trigger"},
                 {"name": "count", "type": "int", "default": 1}, {"name": "speed", "type": "float", "default": 0.5}],
  "layers": [{"name": "Base", "states": [
      {"name": "Idle", "loop": true, "behaviours": [{"type": "TestStateLog", "label": "idle"}]},
      {"name": "Walk", "loop": true, "behaviours": [{"type": "TestStateLog", "label": "walk"}]},
      {"name": "Hit", "duration": 0.5},
      {"name": "Far"}],
    "transitions": [
      {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "go"}]},
      {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "go", "mode": "ifNot"}], "duration": 0.1},
      {"from": "any", "to": "Hit", "conditions": [{"parameter": "hit"}]},
      {"from": "Hit", "to": "Idle", "exitTime": 1},
      {"from": "Idle", "to": "Far", "conditions": [{"parameter": "count", "mode": "greater", "threshold": 2},
                                                   {"parameter": "speed", "mode": "less", "threshold": 1}]}]}]})";

// A leaf on a child node that slides from 0 to 1 along x in one second, looping or not.
const char* kSlide = R"({
  "parameters": [{"name": "loop", "type": "bool"}],
  "layers": [{"name": "Base", "states": [
      {"name": "Once", "tracks": [{"node": "Arm/Leaf", "property": "position",
                                    "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [1, 0, 0]}]}]},
      {"name": "Loop", "loop": true, "tracks": [{"node": "Arm/Leaf", "property": "position",
                                    "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [1, 0, 0]}]}]}]}]})";

// Root motion driven by parameters alone, with no clip. A Speed of 1.5 times the factor 2 gives 3
// m/s, or 0.06 m in a 0.02 s frame; Turn is in degrees per second.
const char* kWalker = R"({
  "parameters": [{"name": "Speed", "type": "float"}, {"name": "Turn", "type": "float"}],
  "layers": [{"name": "Base", "states": [
      {"name": "Locomotion", "loop": true,
       "rootMotion": {"move": "Speed", "moveFactor": 2, "turn": "Turn", "turnFactor": 1}}]}]})";

// gtest builds a new fixture for each test, so objects, animators and loaded assets in the world
// do not carry over from one test to the next.
class AnimTest : public ::testing::Test {
protected:
    World world{{.contentDir = HORROR_CONTENT_DIR}};

    // An object with the given child paths and an animator running the controller.
    Animator* Make(std::shared_ptr<AnimatorController> controller, std::vector<std::string> nodes = {},
                   const char* name = "rig") {
        GameObject* go = world.CreateObject(name);
        for (const std::string& path : nodes) {
            Transform* parent = &go->transform();
            size_t start = 0;
            // Walks the path one name at a time. For "Arm/Leaf" the first pass cuts "Arm" and
            // moves start to 4; the second finds no further slash, takes "Leaf" and stops.
            while (start <= path.size()) {
                const size_t slash = path.find('/', start);
                const std::string part =
                    path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
                Transform* next = parent->Find(part);
                // An existing child is reused, so "Armature/JawLeft" and "Armature/JawRight" end
                // up under one Armature instead of two.
                if (!next) next = &world.CreateObject(part, parent)->transform();
                parent = next;
                if (slash == std::string::npos) break;
                start = slash + 1;
            }
        }
        auto* a = go->AddComponent<Animator>();
        // Comes after the nodes are built, because setting the controller already looks up the
        // nodes its tracks name and logs a warning for a missing one.
        a->SetController(std::move(controller));
        return a;
    }

    // Loads a real controller by its path under the content folder, through the world's asset
    // store. Like Parse, it records a failure and still returns the null pointer.
    std::shared_ptr<AnimatorController> Content(const std::string& path) {
        std::string error;
        auto c = world.assets().Load<AnimatorController>(path, error);
        EXPECT_TRUE(c) << error;
        return c;
    }

    // At the default step 50 frames are one second. Tests that count frames rely on this, so a new
    // default would shift their expected numbers.
    void Run(int frames, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i)
            world.Frame(dt);
    }

    void SetUp() override { g_StateLog.clear(); }
};

using Lines = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------

TEST_F(AnimTest, ParametersResolveOnceAndUnknownOnesAreNoOps) {
    // Set up before the animator exists, so the later check for an empty log covers building the
    // rig as well.
    LogCapture log;
    Animator* a = Make(Parse(kMachine));
    EXPECT_TRUE(a->HasParameter("go"));
    EXPECT_FALSE(a->HasParameter("Go"));
    EXPECT_EQ(a->ParameterId("nope"), -1);
    EXPECT_EQ(a->GetInt("count"), 1); // defaults from the controller
    EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0.5f);

    // An id can stand in for the name in the setters and getters; the calls below mix both on the
    // same parameter.
    const int count = a->ParameterId("count");
    a->SetInt(count, 7);
    a->SetFloat("speed", 2.5f);
    a->SetBool("go", true);
    EXPECT_EQ(a->GetInt(count), 7);
    EXPECT_FLOAT_EQ(a->GetFloat("speed"), 2.5f);
    EXPECT_TRUE(a->GetBool("go"));

    // Unknown names and ids change nothing and say nothing.
    a->SetFloat("nope", 1);
    // ParameterId gives -1 for an unknown name, so passing its result on without a check must be
    // harmless. The 99 below tests the other side, an id past the end.
    a->SetBool(-1, true);
    a->SetTrigger(99);
    EXPECT_EQ(a->GetFloat("nope"), 0.f);
    EXPECT_FALSE(a->GetBool(42));
    EXPECT_TRUE(log.lines.empty());

    // The wrong type is refused, with one warning per parameter.
    a->SetFloat(count, 3.f);
    // The second wrong call uses a different value but must add no second line, so code that does
    // this in every frame would not flood the log.
    a->SetFloat(count, 4.f);
    EXPECT_EQ(a->GetInt(count), 7);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.Has("rig: animator parameter 'count' is an int, not a float"));

    // Without a controller every name is unknown.
    auto* bare = world.CreateObject("bare")->AddComponent<Animator>();
    EXPECT_FALSE(bare->HasParameter("go"));
    bare->SetBool("go", true);
    EXPECT_FALSE(bare->GetBool("go"));
}

TEST_F(AnimTest, TransitionsRunStateBehavioursInOrder) {
    Animator* a = Make(Parse(kMachine));
    // The start state is already reported here, but its enter callback has not run yet; that comes
    // with the first frame below.
    EXPECT_TRUE(a->GetCurrentState().IsName("Idle")); // before the first evaluation too
    world.Frame(0.05f);
    // A state gets its first update in the same frame as its enter.
    EXPECT_EQ(TakeLog(), (Lines{"idle.enter Idle", "idle.update Idle"}));

    a->SetBool("go", true);
    world.Frame(0.05f);
    // With no duration the whole switch fits in one frame: the old state exits without a last
    // update, then the new one enters and updates.
    EXPECT_EQ(TakeLog(), (Lines{"idle.exit Idle", "walk.enter Walk", "walk.update Walk"}));
    EXPECT_TRUE(a->GetCurrentState().IsName("Walk"));
    EXPECT_FALSE(a->IsInTransition());

    // A cross-fade enters the destination at once and leaves the source when it ends.
    a->SetBool("go", false);
    world.Frame(0.05f);
    // During a fade both states are updated, the source before the destination.
    EXPECT_EQ(TakeLog(), (Lines{"idle.enter Idle", "walk.update Walk", "idle.update Idle"}));
    EXPECT_TRUE(a->IsInTransition());
    // While a fade runs, the current state is still the source and the destination is reported as
    // the next state.
    EXPECT_TRUE(a->GetCurrentState().IsName("Walk"));
    EXPECT_TRUE(a->GetNextState().IsName("Idle"));
    // The fade starts at zero in the frame above and lasts 0.1 s. The first of these two frames
    // brings it to 0.05 s, with both states updating; the second reaches 0.1 s, so Walk exits and
    // just Idle updates.
    Run(2, 0.05f);
    EXPECT_EQ(TakeLog(),
              (Lines{"walk.update Walk", "idle.update Idle", "walk.exit Walk", "idle.update Idle"}));
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_FALSE(a->GetNextState().valid());
    EXPECT_TRUE(a->GetCurrentState().IsName("Idle"));
}

TEST_F(AnimTest, TriggersAreConsumedAndAnyStateDoesNotRestartItsTarget) {
    Animator* a = Make(Parse(kMachine));
    world.Frame(0.1f);
    a->SetTrigger("hit");
    // A trigger that is set but not yet used reads as true through GetBool.
    EXPECT_TRUE(a->GetBool("hit"));
    world.Frame(0.1f);
    EXPECT_TRUE(a->GetCurrentState().IsName("Hit"));
    EXPECT_FALSE(a->GetBool("hit")); // the transition took it

    // Set again inside Hit: the any-state transition does not restart Hit; the trigger waits.
    a->SetTrigger("hit");
    world.Frame(0.1f);
    EXPECT_TRUE(a->GetCurrentState().IsName("Hit"));
    // The frame that took the transition left Hit at time 0, so one frame of 0.1 s in a 0.5 s
    // state gives 0.2. A restart would show 0 here.
    EXPECT_NEAR(a->GetCurrentState().normalizedTime, 0.1f / 0.5f, 1e-4f); // entered at 0 a frame ago
    // Without this the waiting trigger would fire the any-state transition again as soon as the
    // rig is back in Idle.
    a->ResetTrigger("hit");
    // Hit is 0.1 s in, and four more frames of 0.1 s bring it to its 0.5 s duration, which is exit
    // time 1.
    Run(4, 0.1f); // past the exit time of the half-second state
    EXPECT_TRUE(a->GetCurrentState().IsName("Idle"));
    // A few more frames show that the reset trigger is really gone and does not pull the rig back
    // into Hit.
    Run(3, 0.1f);
    EXPECT_TRUE(a->GetCurrentState().IsName("Idle"));
}

TEST_F(AnimTest, NumericConditionsAllHaveToHold) {
    struct Case {
        int count;
        float speed;
        bool far;
    };
    // Both comparisons are strict: a count of 2 is not greater than 2, and a speed of 1 is not
    // less than 1. Each of those cases breaks one condition while the other holds.
    for (const Case& c :
         {Case{3, 0.5f, true}, Case{2, 0.5f, false}, Case{3, 1.f, false}, Case{9, -4.f, true}}) {
        Animator* a = Make(Parse(kMachine));
        a->SetInt("count", c.count);
        a->SetFloat("speed", c.speed);
        world.Frame(0.02f);
        EXPECT_EQ(a->GetCurrentState().IsName("Far"), c.far) << c.count << " " << c.speed;
        world.Destroy(&a->gameObject());
        // A frame of zero length lets the destroyed rig go before the next case builds its own,
        // without moving time on.
        world.Frame(0.f);
    }
}

TEST_F(AnimTest, ExitTimeOfALoopingStateIsPassedOncePerLoop) {
    Animator* a = Make(Parse(R"({"parameters": [{"name": "tired", "type": "bool"}],
      "layers": [{"name": "Base", "states": [{"name": "Spin", "loop": true}, {"name": "Rest"}],
      "transitions": [{"from": "Spin", "to": "Rest", "exitTime": 0.5, "conditions": [{"parameter": "tired"}]}]}]})"));
    // Spin loops once a second here, so 0.7 s is already past the exit point at 0.5 when the
    // condition becomes true.
    Run(7, 0.1f);
    a->SetBool("tired", true); // too late for this loop's exit time
    // Now at 1.4 s, still short of the next exit point at 1.5 s. A plain test for "time above 0.5"
    // would have left Spin long ago.
    Run(7, 0.1f);
    EXPECT_TRUE(a->GetCurrentState().IsName("Spin"));
    // 1.6 s is past the second loop's exit point, and this time the condition holds.
    Run(2, 0.1f);
    EXPECT_TRUE(a->GetCurrentState().IsName("Rest"));
}

TEST_F(AnimTest, PlayJumpsToANormalizedTimeAtTheNextEvaluation) {
    LogCapture log;
    Animator* a = Make(Content("Animation/Door"), {"Leaf"});
    Transform* leaf = a->transform().Find("Leaf");
    world.Frame(0.02f);

    // Play just records the request. The state changes in the next animation phase, so code that
    // reads the state right after the call still sees the old one.
    a->Play("Open", 0.5f);
    EXPECT_TRUE(a->GetCurrentState().IsName("Closed")); // not before the animation phase
    world.Frame(0.02f);
    const StateInfo s = a->GetCurrentState();
    EXPECT_TRUE(s.IsName("Open"));
    // The frame that carries out the jump also moves time on: 0.02 s of the 1.2 s swing on top of
    // the requested 0.5. A state entered by a transition starts at 0 instead.
    EXPECT_NEAR(s.normalizedTime, 0.5f + 0.02f / 1.2f, 1e-5f);
    // The swing is linear, so about 0.517 of the way through the leaf stands near 49 degrees.
    EXPECT_NEAR(Yaw(*leaf), 95.f * s.normalizedTime, 0.01f);

    a->Play(StringToHash("Close"), 1.f); // by hash, at the end
    world.Frame(0.02f);
    EXPECT_TRUE(a->GetCurrentState().IsName("Close"));
    // Starting at normalized time 1 holds the last pose of Close, a shut door, rather than
    // wrapping round to its open start.
    EXPECT_NEAR(Yaw(*leaf), 0.f, 0.01f);

    a->Play("Ajar");
    world.Frame(0.02f);
    // An unknown state name leaves the rig where it was and shows up just as a log line.
    EXPECT_TRUE(a->GetCurrentState().IsName("Close"));
    EXPECT_TRUE(log.Has("rig: animator has no state 'Ajar'"));
}

TEST_F(AnimTest, PlayLeavesTheStatesOfARunningTransition) {
    Animator* a = Make(Parse(kMachine));
    a->SetBool("go", true);
    world.Frame(0.05f);
    a->SetBool("go", false);
    world.Frame(0.05f);
    ASSERT_TRUE(a->IsInTransition());
    // Called to empty the log, so that what follows Play stands alone.
    TakeLog();
    a->Play("Far");
    world.Frame(0.05f);
    // Both ends of the broken-off fade get their exit, the destination first, and neither is
    // updated again. Far has no behaviours, so its enter leaves no line.
    EXPECT_EQ(TakeLog(), (Lines{"idle.exit Idle", "walk.exit Walk"}));
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_TRUE(a->GetCurrentState().IsName("Far"));
}

TEST_F(AnimTest, TracksMoveChildNodesOnceOrLooping) {
    Animator* a = Make(Parse(kSlide), {"Arm/Leaf"});
    Transform* leaf = a->transform().FindPath("Arm/Leaf");
    // Half a second along a one-second slide from 0 to 1 gives 0.5.
    Run(5, 0.1f);
    EXPECT_NEAR(leaf->localPosition().x, 0.5f, 1e-4f);
    Run(10, 0.1f);
    EXPECT_NEAR(leaf->localPosition().x, 1.f, 1e-4f); // holds the last key
    a->Play("Loop");
    Run(12, 0.1f);
    EXPECT_NEAR(leaf->localPosition().x, 0.2f, 1e-4f); // wrapped after one loop
    // The pose wraps but the normalized time does not: its whole part counts finished loops, so
    // 1.2 means one loop and a fifth of the next.
    EXPECT_NEAR(a->GetCurrentState().normalizedTime, 1.2f, 1e-4f);
}

TEST_F(AnimTest, ContentControllersVisiblyMoveTheirNodes) {
    struct Case {
        const char* controller;
        const char* parameter;
        const char* node;
        Vec3 position;
        Vec3 euler;
        std::vector<std::string> nodes;
    };
    const Case cases[] = {
        {"Animation/Door", "open", "Leaf", {0, 0, 0}, {0, 95, 0}, {"Leaf"}},
        {"Animation/Drawer", "open", "Drawer", {0, 0, 0.35f}, {0, 0, 0}, {"Drawer"}},
        {"Animation/Trap",
         "activate",
         "Armature/JawLeft",
         {0, 0, 0},
         {0, 0, 0},
         {"Armature/JawLeft", "Armature/JawRight"}},
    };
    for (const Case& c : cases) {
        Animator* a = Make(Content(c.controller), c.nodes, c.controller);
        Transform* node = a->transform().FindPath(c.node);
        // Lets the start state settle before the parameter changes, so the motion comes from the
        // transition and not from the initial pose.
        Run(3);
        a->SetBool(c.parameter, true);
        // Longer than the door's 1.2 s swing, so the node is compared at its final pose.
        Run(100); // two seconds
        const Vec3 euler = node->localEulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(node->localPosition()[i], c.position[i], 1e-3f) << c.controller;
            EXPECT_NEAR(euler[i], c.euler[i], 0.05f) << c.controller;
        }
    }
}

TEST_F(AnimTest, DoorClosingMidSwingCrossFadesFromWhereTheLeafIs) {
    Animator* a = Make(Content("Animation/Door"), {"Leaf"});
    Transform* leaf = a->transform().Find("Leaf");
    a->SetBool("open", true);
    Run(31); // 0.6 s into the swing
    // Half of the 1.2 s swing to 95 degrees, so about 47.5.
    const float before = Yaw(*leaf);
    a->SetBool("open", false);
    Run(5); // half of the 0.2 s cross-fade
    ASSERT_TRUE(a->IsInTransition());
    // Half way between the still-opening leaf and the closing swing that starts at 95 degrees.
    EXPECT_GT(Yaw(*leaf), before + 4.f);
    // Jumping straight to the closing swing would put the leaf near its 95 degree start, so
    // staying under 90 shows that the two poses are mixed.
    EXPECT_LT(Yaw(*leaf), 90.f);
    Run(100);
    EXPECT_NEAR(Yaw(*leaf), 0.f, 0.05f);
}

TEST_F(AnimTest, HigherLayersOverrideWhatTheyAnimateByWeight) {
    Animator* a = Make(Parse(R"({"layers": [
        {"name": "Base", "states": [{"name": "A", "tracks": [
            {"node": "N", "property": "position", "keys": [{"time": 0, "value": [2, 0, 0]}]},
            {"node": "N", "property": "scale", "keys": [{"time": 0, "value": [3, 3, 3]}]}]}]},
        {"name": "Top", "weight": 0.25, "states": [{"name": "B", "tracks": [
            {"node": "N", "property": "position", "keys": [{"time": 0, "value": [6, 0, 0]}]}]}]}]})"),
                       {"N"});
    Transform* n = a->transform().Find("N");
    world.Frame(0.02f);
    // The top layer mixes in by its weight of 0.25: 2 * 0.75 + 6 * 0.25 = 3.
    EXPECT_NEAR(n->localPosition().x, 3.f, 1e-5f);
    EXPECT_NEAR(n->localScale().x, 3.f, 1e-5f); // the top layer leaves scale alone
    a->SetLayerWeight(1, 1.f);
    world.Frame(0.02f);
    // At full weight the top layer replaces the base value of 2 altogether.
    EXPECT_NEAR(n->localPosition().x, 6.f, 1e-5f);
}

// ---------------------------------------------------------------------------------------------

struct MotionTaker : engine::Behaviour {
    // Has to be set before the next frame, since OnAnimatorMove uses it without a null check.
    Animator* animator = nullptr;
    Vec3 moved{0};
    int moves = 0;
    // Returning true claims the root motion, so the animator leaves the transform alone while this
    // component is enabled.
    bool TakesRootMotion() const override { return true; }
    void OnAnimatorMove() override {
        // deltaPosition covers one frame, so the sum over the frames is the whole distance the
        // transform would have gone.
        moved += animator->deltaPosition();
        ++moves;
    }
};

TEST_F(AnimTest, RootMotionGoesToTheTakerOrElseToTheTransform) {
    enum class Taker { None, Enabled, Disabled };
    struct Case {
        Taker taker;
        bool apply;
        bool transformMoves;
    };
    for (const Case& c : {Case{Taker::None, true, true}, Case{Taker::Enabled, true, false},
                          Case{Taker::Disabled, true, true}, Case{Taker::None, false, false}}) {
        Animator* a = Make(Parse(kWalker));
        a->SetApplyRootMotion(c.apply);
        MotionTaker* taker = nullptr;
        if (c.taker != Taker::None) {
            taker = a->gameObject().AddComponent<MotionTaker>();
            taker->animator = a;
            // A disabled taker must not swallow the motion; it then goes to the transform as if
            // there were no taker.
            taker->SetEnabled(c.taker == Taker::Enabled);
        }
        a->SetFloat("Speed", 1.5f);
        // 1.5 times the factor 2 is 3 m/s, so 50 frames of 0.06 m add up to 3 m.
        Run(50); // one second at 3 m/s
        const float z = a->transform().position().z;
        EXPECT_NEAR(z, c.transformMoves ? 3.f : 0.f, 1e-3f) << int(c.taker) << c.apply;
        // Velocity and delta are worked out in all four cases, even when neither the transform nor
        // a taker uses them.
        EXPECT_NEAR(a->velocity().z, 3.f, 1e-3f);
        EXPECT_NEAR(a->deltaPosition().z, 0.06f, 1e-5f);
        if (c.taker == Taker::Enabled) {
            EXPECT_EQ(taker->moves, 50);
            EXPECT_NEAR(taker->moved.z, 3.f, 1e-3f);
        }
        world.Destroy(&a->gameObject());
        world.Frame(0.f);
    }
}

TEST_F(AnimTest, RootMotionTurnsAboutUpAndMovesAlongTheNewForward) {
    Animator* a = Make(Parse(kWalker));
    a->SetFloat("Turn", 90.f);
    // 90 degrees per second for one second is a quarter turn.
    Run(50);
    EXPECT_NEAR(a->transform().eulerAngles().y, 90.f, 0.05f);
    EXPECT_NEAR(a->rootRotation().w, a->transform().rotation().w, 1e-5f);
    a->SetFloat("Turn", 0.f);
    a->SetFloat("Speed", 0.5f);
    // 0.5 times the factor 2 is 1 m/s, so one second gives the 1 m expected along the new forward.
    Run(50);
    const Vec3 p = a->transform().position();
    EXPECT_NEAR(p.x, 1.f, 1e-3f); // +Z forward turned 90 degrees is +X
    EXPECT_NEAR(p.z, 0.f, 1e-3f);
}

TEST_F(AnimTest, RootMotionTakerAndIKListenerAddedOrRemovedMidPlayAreSeen) {
    // Listens for the IK pass without claiming root motion, so the two hooks are checked
    // separately. The controller has one layer, hence one pass a frame.
    struct IKCounter : engine::Behaviour {
        int passes = 0;
        void OnAnimatorIK(int) override { ++passes; }
    };
    Animator* a = Make(Parse(kWalker));
    a->SetFloat("Speed", 1.5f); // 3 m/s: 0.06 m a frame
    Run(10);
    EXPECT_NEAR(a->transform().position().z, 0.6f, 1e-3f);

    auto* taker = a->gameObject().AddComponent<MotionTaker>();
    taker->animator = a;
    auto* ik = a->gameObject().AddComponent<IKCounter>();
    Run(10);
    // Still the 0.6 m from before the taker came; the ten frames since then went to the taker,
    // which adds up its own 0.6 m.
    EXPECT_NEAR(a->transform().position().z, 0.6f, 1e-3f) << "the taker has the motion now";
    EXPECT_EQ(taker->moves, 10);
    EXPECT_NEAR(taker->moved.z, 0.6f, 1e-3f);
    EXPECT_EQ(ik->passes, 10);

    world.Destroy(taker);
    world.Destroy(ik);
    // Ten frames of 0.06 m on top of 0.6 m make 1.2 m, so the transform has to get the motion back
    // from the first frame after the removal.
    Run(10);
    EXPECT_NEAR(a->transform().position().z, 1.2f, 1e-3f) << "back to the transform once it is gone";
}

// ---------------------------------------------------------------------------------------------

struct IKDriver : engine::Behaviour {
    Animator* animator = nullptr;
    // Points at the test's own vector and, like animator, must be set before the first frame.
    std::vector<std::string>* order = nullptr;
    bool TakesRootMotion() const override { return true; }
    void OnAnimatorMove() override { order->push_back("move"); }
    void OnAnimatorIK(int layer) override {
        order->push_back("ik" + std::to_string(layer));
        animator->SetLookAtPosition({1, 2, 3});
        // This weight and the -2 further down lie outside 0 to 1 on purpose, to show that the
        // setters clamp at both ends.
        animator->SetLookAtWeight(1.5f);
        animator->SetIKPosition(AvatarIKGoal::RightHand, {0.5f, 1, 0.5f});
        animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
        animator->SetIKRotationWeight(AvatarIKGoal::LeftHand, -2);
    }
    void LateUpdate() override { order->push_back("late"); }
};

TEST_F(AnimTest, IKPassFollowsRootMotionAndKeepsTargetsForTheRenderer) {
    std::vector<std::string> order;
    Animator* a = Make(Parse(kWalker));
    auto* d = a->gameObject().AddComponent<IKDriver>();
    d->animator = a;
    d->order = &order;
    world.Frame(0.02f);
    // Root motion is applied before the IK pass, so targets can be set against the body's new
    // place, and LateUpdate comes after both.
    EXPECT_EQ(order, (Lines{"move", "ik0", "late"}));
    const IKState& ik = a->ik();
    EXPECT_EQ(ik.lookAtPosition, Vec3(1, 2, 3));
    EXPECT_EQ(ik.lookAtWeight, 1.f);
    EXPECT_EQ(a->GetIKPosition(AvatarIKGoal::RightHand), Vec3(0.5f, 1, 0.5f));
    EXPECT_EQ(a->GetIKPositionWeight(AvatarIKGoal::RightHand), 1.f);
    // This weight was not set at all, so it shows the default; the rotation weight below was set
    // to -2 and clamped to 0.
    EXPECT_EQ(a->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.f);
    EXPECT_EQ(a->GetIKRotationWeight(AvatarIKGoal::LeftHand), 0.f);
}

// Turning off the component and turning off its object are separate paths, and both have to pause
// the animator without losing its state or parameters.
TEST_F(AnimTest, DisabledOrInactiveAnimatorDoesNothingUntilBack) {
    for (bool viaObject : {false, true}) {
        std::vector<std::string> order;
        Animator* a = Make(Parse(kMachine), {}, viaObject ? "inactive" : "disabled");
        auto* d = a->gameObject().AddComponent<IKDriver>();
        d->animator = a;
        d->order = &order;
        world.Frame(0.1f);
        TakeLog();
        order.clear();

        if (viaObject)
            a->gameObject().SetActive(false);
        else
            a->SetEnabled(false);
        // Taken after switching off, to show below that three frames of 0.1 s do not move the
        // state's time on.
        const float t = a->GetCurrentState().normalizedTime;
        a->SetBool("go", true); // kept for later
        Run(3, 0.1f);
        EXPECT_TRUE(TakeLog().empty());
        EXPECT_FLOAT_EQ(a->GetCurrentState().normalizedTime, t);
        EXPECT_TRUE(a->GetCurrentState().IsName("Idle"));
        // Checks just the IK entries. When only the animator is off the driver is still enabled,
        // so its "late" lines may go on arriving.
        for (const std::string& o : order)
            EXPECT_NE(o.substr(0, 2), "ik");

        if (viaObject)
            a->gameObject().SetActive(true);
        else
            a->SetEnabled(true);
        // One frame is enough: the parameter set during the pause was kept and starts the
        // transition at once.
        world.Frame(0.1f);
        EXPECT_TRUE(a->GetCurrentState().IsName("Walk"));
        // Exactly one means that coming back did not register the animator twice, and that the rig
        // of the previous round is gone.
        EXPECT_EQ(world.animation().animatorCount(), 1u);
        world.Destroy(&a->gameObject());
        world.Frame(0.f);
    }
    EXPECT_EQ(world.animation().animatorCount(), 0u);
}

// ---------------------------------------------------------------------------------------------

TEST_F(AnimTest, BonesResolveByTableOrNameAndTheirAxesCanBeRead) {
    // The table names bones; any other bone is looked up by node name below the animator.
    const std::string scene = R"({"objects": [{"name": "zombie", "components": [
        {"type": "Animator", "bones": [{"name": "Hips", "node": "rig:Hips"}, {"name": "Root", "node": "rig:Hips"}]}],
        "children": [{"name": "rig:Hips", "children": [
            {"name": "Head", "transform": {"position": [0, 1.6, 0]}}, {"name": "LeftFoot"}]}]}]})";
    std::vector<GameObject*> roots;
    std::string error;
    ASSERT_TRUE(engine::SceneBuilder::BuildSceneText(world, scene, "zombie.json", roots, error)) << error;
    // Building only creates the objects and lists them in roots; placing them in the active scene
    // is a separate step.
    engine::SceneBuilder::Place(world, *world.scenes().activeScene(), roots);
    auto* a = roots[0]->GetComponent<Animator>();
    GameObject* hips = &roots[0]->transform().Find("rig:Hips")->gameObject();
    GameObject* head = &hips->transform().Find("Head")->gameObject();
    GameObject* foot = &hips->transform().Find("LeftFoot")->gameObject();

    // Root and Hips name the same node in the table, so two bone names may share one transform.
    const int root = a->BoneId("Root");
    ASSERT_GE(root, 0);
    EXPECT_EQ(a->GetBoneTransform(root), &hips->transform());
    EXPECT_EQ(a->GetBoneTransform(HumanBone::Hips), &hips->transform());
    EXPECT_EQ(a->GetBoneTransform(HumanBone::Head), &head->transform()); // found by name
    EXPECT_EQ(a->GetBoneTransform("LeftFoot"), &foot->transform());
    // There is neither a table entry nor a node of this name, which gives null rather than an
    // error.
    EXPECT_EQ(a->GetBoneTransform(HumanBone::RightFoot), nullptr);
    EXPECT_EQ(a->BoneId("Tail"), -1);

    // The quarter turn of the parent swings the head's forward from +Z to +X. The head sits on the
    // turning axis, so it stays at a height of 1.6.
    hips->transform().SetLocalEulerAngles({0, 90, 0});
    Transform* h = a->GetBoneTransform(HumanBone::Head);
    EXPECT_NEAR(h->forward().x, 1.f, 1e-5f);
    EXPECT_NEAR(h->position().y, 1.6f, 1e-5f);

    // Taken while the bone still exists. Reading through the old id after the destroy has to give
    // null, not a pointer to the dead transform.
    const int headId = a->BoneId("Head");
    world.Destroy(head);
    world.Frame(0.f);
    EXPECT_EQ(a->GetBoneTransform(headId), nullptr); // a destroyed bone reads null
}

// ---------------------------------------------------------------------------------------------

TEST_F(AnimTest, AnimatorsFromSceneDataAndCopiesRunOnTheirOwn) {
    const std::string scene = R"({"objects": [{"name": "Door", "components": [
        {"type": "Animator", "controller": "Animation/Door", "bones": [{"name": "Hinge", "node": "Leaf"}]}],
        "children": [{"name": "Leaf"}]}]})";
    std::vector<GameObject*> roots;
    std::string error;
    ASSERT_TRUE(engine::SceneBuilder::BuildSceneText(world, scene, "doors.json", roots, error)) << error;
    engine::SceneBuilder::Place(world, *world.scenes().activeScene(), roots);
    auto* door = roots[0]->GetComponent<Animator>();
    ASSERT_TRUE(door && door->controller());
    // Copies the door with its child, so the copy has a Leaf of its own to animate.
    GameObject* copy = world.Instantiate(*roots[0]);
    auto* copied = copy->GetComponent<Animator>();
    ASSERT_EQ(copied->controller(), door->controller()); // one shared asset
    // The copy's bone table has to lead to the copy's own Leaf; if it still led to the original,
    // the two doors would share a bone.
    EXPECT_EQ(copied->GetBoneTransform("Hinge"), copy->transform().Find("Leaf"));

    door->SetBool("open", true);
    Run(100);
    EXPECT_NEAR(Yaw(*roots[0]->transform().Find("Leaf")), 95.f, 0.05f);
    // Only the original was opened. The controller asset is shared, but parameters and playback
    // belong to each animator.
    EXPECT_NEAR(Yaw(*copy->transform().Find("Leaf")), 0.f, 0.05f);
    EXPECT_FALSE(copied->GetBool("open"));
}

TEST_F(AnimTest, EachAnimatorGetsItsOwnStateBehaviours) {
    auto c = Parse(kMachine);
    Animator* a = Make(c, {}, "a");
    Animator* b = Make(c, {}, "b");
    world.Frame(0.02f);
    std::vector<StateLog*> mine;
    a->GetBehaviours(mine);
    // One per behaviour entry in kMachine, in state order: Idle's first, then Walk's.
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0]->label, "idle");
    // Both rigs run the same controller object, so equal pointers here would mean that the
    // behaviours live in the asset and their counters get mixed.
    EXPECT_NE(mine[0], b->GetBehaviour<StateLog>());
    a->SetBool("go", true);
    world.Frame(0.02f);
    EXPECT_EQ(mine[1]->enters, 1);
    EXPECT_EQ(b->GetBehaviour<StateLog>()->enters, 1); // b's idle only
    std::vector<StateLog*> theirs;
    b->GetBehaviours(theirs);
    // Only the first rig went to Walk, so the other rig's Walk behaviour must not have counted an
    // enter.
    EXPECT_EQ(theirs[1]->enters, 0);
}

TEST_F(AnimTest, ControllerErrorsNameTheFileAndThePlace) {
    // Adds a bool "b" and a float "f" around one layer, so the cases can use a parameter of the
    // right or the wrong type and contain no other mistake.
    auto wrap = [](const std::string& layer) {
        return R"({"parameters": [{"name": "b", "type": "bool"}, {"name": "f", "type": "float"}], "layers": [)" +
               layer + "]}";
    };
    struct Case {
        std::string text;
        const char* message;
    };
    // The number cases fail at different stages. 1e400 does not even fit a double, so the JSON
    // parser rejects it and can give just a line; 1e39 fits a double but not a float, so the
    // controller reports its key. 4294967296 is 2 to the 32nd, too big for a 32-bit int.
    const Case cases[] = {
        {"{", "test.json: not valid JSON"},
        {R"({"layers": []})", "test.json: key 'layers': a controller needs at least one layer"},
        {wrap(R"({"name": "L", "states": [{"name": "A", "durration": 1}]})"),
         "test.json: layer 0, state 0, 'A', key 'durration': unknown key"},
        {wrap(R"({"name": "L", "states": [{"name": "A", "duration": 0}]})"),
         "'A', key 'duration': must be above 0"},
        {wrap(
             R"({"name": "L", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Nowhere", "exitTime": 1}]})"),
         "layer 'L', transition 0, key 'to': no state named 'Nowhere'"},
        {wrap(R"({"name": "L", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})"),
         "transition 0, a transition needs a condition or an exit time"},
        {wrap(R"({"name": "L", "states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A",
             "conditions": [{"parameter": "b", "mode": "greater"}]}]})"),
         "condition 0, key 'mode': 'greater' does not apply to parameter 'b'"},
        {wrap(R"({"name": "L", "states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A",
             "conditions": [{"parameter": "x"}]}]})"),
         "condition 0, key 'parameter': no parameter named 'x'"},
        {wrap(R"({"name": "L", "states": [{"name": "A", "tracks": [{"node": "N", "property": "position",
             "keys": [{"time": 1, "value": [0, 0, 0]}, {"time": 0, "value": [0, 0, 0]}]}]}]})"),
         "state 0, 'A', track 0, key 1, key 'time': keys must be in time order"},
        {wrap(R"({"name": "L", "states": [{"name": "A", "clip": "walk", "blend": {}}]})"),
         "'A', blend, a state plays a clip or a blend, not both"},
        {wrap(R"({"name": "L", "states": [{"name": "A", "blend": {"parameter": "b", "clips": []}}]})"),
         "'A', blend, key 'parameter': 'b' is not a float"},
        {wrap(R"({"name": "L", "states": [{"name": "A", "blend": {"parameter": "f",
             "clips": [{"clip": "walk", "at": 1}, {"clip": "run", "at": 1}]}}]})"),
         "'A', blend, clip 1, key 'at': 1.000000 is not above the clip before it"},
        {wrap(R"({"name": "L", "states": [{"name": "A", "rootMotion": {"fromClip": true}}]})"),
         "'A', rootMotion, key 'fromClip': the state names no clip"},
        {wrap(R"({"name": "L", "states": [{"name": "A", "behaviours": [{"type": "Nope"}]}]})"),
         "behaviour 0, key 'type': no state behaviour named 'Nope'"},
        {wrap(
             R"({"name": "L", "states": [{"name": "A", "behaviours": [{"type": "TestStateLog", "label": 3}]}]})"),
         "behaviour 0, 'TestStateLog': field 'label': expected a string"},
        {wrap(
             R"({"name": "L", "states": [{"name": "A", "rootMotion": {"move": "b", "moveFactor": "fast"}}]})"),
         "rootMotion, key 'moveFactor': expected a number"},
        {wrap(R"({"name": "L", "states": [{"name": "S", "duration": 1e400}]})"), "test.json: line 1"},
        {wrap(R"({"name": "L", "states": [{"name": "S", "duration": 1e39}]})"),
         "'S', key 'duration': 1e+39 is out of the float range"},
        {wrap(R"({"name": "L", "name": "M", "states": [{"name": "S"}]})"),
         "key 'name' appears twice in layers[0]"},
        {R"({"parameters": [{"name": "i", "type": "int", "default": 4294967296}], "layers": []})",
         "parameter 0, key 'default': 4294967296 is out of the integer range"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AnimatorController::Parse(c.text, "test.json", error));
        // Looks for a part of the message, so a case can give just the end of the place and its
        // reason.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(AnimTest, MissingControllerAndTrackNodesAreReported) {
    LogCapture log;
    std::vector<GameObject*> roots;
    std::string error;
    const std::string scene = R"({"objects": [{"name": "Door", "components": [
        {"type": "Animator", "controller": "Animation/Nope"}]}]})";
    // A missing controller fails the whole scene build, and the error names both the scene object
    // and the asset. A missing track node, below, is just a warning.
    EXPECT_FALSE(engine::SceneBuilder::BuildSceneText(world, scene, "doors.json", roots, error));
    EXPECT_NE(error.find("doors.json: object 'Door', component 'Animator'"), std::string::npos) << error;
    EXPECT_NE(error.find("Nope.json: no such AnimatorController asset"), std::string::npos) << error;

    Animator* a = Make(Content("Animation/Door")); // no Leaf below it
    // Checked before a frame has run, so the warning comes from setting the controller and not
    // from the first attempt to play the track.
    EXPECT_TRUE(log.Has("rig: animator controller 'Animation/Door': no node 'Leaf' for a track"));
    a->SetBool("open", true);
    Run(10); // plays on without the node
    EXPECT_TRUE(a->GetCurrentState().IsName("Open"));
}

} // namespace
