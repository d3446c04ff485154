// The frame order, activation and destruction rules of the world.
#include <gtest/gtest.h>

#include "engine/world/World.h"
#include "support/Recorder.h"

using engine::GameObject;
using engine::World;
using test::Journal;
using test::Recorder;
using Lines = std::vector<std::string>;

TEST(Lifecycle, OneFrameRunsTheCallbacksInOrder) {
    Journal j; // outlives the world, whose teardown still reports
    World world;
    GameObject* a = world.CreateObject("a");
    test::AddRecorder(*a, j);
    EXPECT_EQ(j.Take(), (Lines{"a.Awake", "a.OnEnable"})); // at once, on activation
    world.Frame(0.02f);
    EXPECT_EQ(j.Take(), (Lines{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    world.Frame(0.02f);
    EXPECT_EQ(j.Take(), (Lines{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST(Lifecycle, UpdateFollowsCreationOrderAndStartPrecedesFirstUpdate) {
    Journal j; // outlives the world, whose teardown still reports
    World world;
    struct Spawner : engine::Behaviour {
        Journal* j = nullptr;
        bool done = false;
        void Update() override {
            j->Add("spawner", "Update");
            if (done) return;
            done = true;
            GameObject* late = world().CreateObject("late");
            test::AddRecorder(*late, *j, true);
        }
    };
    GameObject* s = world.CreateObject("s");
    s->AddComponent<Spawner>()->j = &j;
    test::AddRecorder(*world.CreateObject("b"), j, false);
    world.Frame(0.01f); // no physics step yet
    // The object made during Update awakes at once but gets no callback before its Start.
    EXPECT_EQ(j.Take(),
              (Lines{"b.Awake", "b.OnEnable", "b.Start", "spawner.Update", "late.Awake", "late.OnEnable"}));
    world.Frame(0.01f);
    EXPECT_EQ(j.Take(),
              (Lines{"late.Start", "late.FixedUpdate", "spawner.Update", "late.Update", "late.LateUpdate"}));
}

TEST(Lifecycle, DeactivationDisablesChildrenAndInactiveObjectsGetNoFrames) {
    Journal j; // outlives the world, whose teardown still reports
    World world;
    GameObject* parent = world.CreateObject("parent");
    GameObject* child = world.CreateObject("child", &parent->transform());
    test::AddRecorder(*parent, j, false);
    test::AddRecorder(*child, j);
    world.Frame(0.02f);
    j.Take();

    parent->SetActive(false);
    EXPECT_EQ(j.Take(), (Lines{"parent.OnDisable", "child.OnDisable"}));
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    world.Frame(0.02f);
    EXPECT_TRUE(j.Take().empty());

    parent->SetActive(true);
    EXPECT_EQ(j.Take(), (Lines{"parent.OnEnable", "child.OnEnable"})); // no second Awake or Start
    world.Frame(0.02f);
    EXPECT_EQ(j.Take(), (Lines{"child.FixedUpdate", "child.Update", "child.LateUpdate"}));
}

TEST(Lifecycle, AwakeWaitsForActivationAndDisabledBehavioursStartLater) {
    Journal j; // outlives the world, whose teardown still reports
    World world;
    GameObject* go = world.CreateObject("go");
    go->SetActive(false);
    Recorder* r = test::AddRecorder(*go, j, false);
    r->SetEnabled(false);
    world.Frame(0.02f);
    EXPECT_TRUE(j.Take().empty());
    go->SetActive(true);
    EXPECT_EQ(j.Take(), (Lines{"go.Awake"}));
    world.Frame(0.02f);
    EXPECT_TRUE(j.Take().empty()); // disabled: no start
    r->SetEnabled(true);
    world.Frame(0.02f);
    EXPECT_EQ(j.Take(), (Lines{"go.OnEnable", "go.Start"}));
}

TEST(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameAndHandlesReadNull) {
    Journal j; // outlives the world, whose teardown still reports
    World world;
    GameObject* go = world.CreateObject("go");
    GameObject* child = world.CreateObject("child", &go->transform());
    test::AddRecorder(*go, j, false);
    engine::Ref<GameObject> ref(go);
    engine::Ref<GameObject> childRef(child);
    engine::Ref<Recorder> recorderRef(go->GetComponent<Recorder>());
    world.Frame(0.02f);
    j.Take();

    world.Destroy(go);
    EXPECT_TRUE(ref); // still there until the frame ends
    world.Frame(0.02f);
    EXPECT_EQ(j.Take(), (Lines{"go.OnDisable", "go.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recorderRef);
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST(Lifecycle, DestroyingAComponentLeavesTheObject) {
    Journal j; // outlives the world, whose teardown still reports
    World world;
    GameObject* go = world.CreateObject("go");
    Recorder* r = test::AddRecorder(*go, j, false);
    world.Frame(0.02f);
    j.Take();
    world.Destroy(r);
    world.Frame(0.02f);
    EXPECT_EQ(j.Take(), (Lines{"go.OnDisable", "go.OnDestroy"}));
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(world.Find("go"), nullptr);
}

TEST(Lifecycle, TimeIsCappedScaledAndPausable) {
    Journal j; // outlives the world, whose teardown still reports
    World world;
    test::AddRecorder(*world.CreateObject("go"), j);
    world.Frame(0.5f); // capped at 0.1 s: five physics steps
    auto lines = j.Take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "go.FixedUpdate"), 5);
    EXPECT_NEAR(world.time().deltaTime, 0.1f, 1e-6);

    world.time().timeScale = 0.5f;
    world.Frame(0.04f);
    lines = j.Take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "go.FixedUpdate"), 1);
    EXPECT_NEAR(world.time().deltaTime, 0.02f, 1e-6);

    world.time().timeScale = 0;
    const double sceneTime = world.time().sceneTime;
    const double realTime = world.time().realTime;
    world.Frame(0.05f);
    lines = j.Take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "go.FixedUpdate"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "go.Update"), 1); // frames go on while paused
    EXPECT_EQ(world.time().sceneTime, sceneTime);
    EXPECT_NEAR(world.time().realTime, realTime + 0.05, 1e-6);
}

TEST(Lifecycle, DestroyDuringUpdateOfAnotherDoesNotBreakTheWalk) {
    Journal j; // outlives the world, whose teardown still reports
    World world;
    struct Killer : engine::Behaviour {
        engine::Ref<GameObject> victim;
        void Update() override {
            if (victim) world().Destroy(victim.Get());
        }
    };
    GameObject* k = world.CreateObject("k");
    GameObject* v = world.CreateObject("v");
    test::AddRecorder(*v, j);
    k->AddComponent<Killer>()->victim = v;
    world.Frame(0.01f);
    // The victim still gets this frame (destroy is deferred), then goes.
    EXPECT_EQ(j.Take(), (Lines{"v.Awake", "v.OnEnable", "v.Start", "v.Update", "v.LateUpdate", "v.OnDisable",
                               "v.OnDestroy"}));
    world.Frame(0.01f);
    EXPECT_TRUE(j.Take().empty());
}

TEST(Lifecycle, AnObjectQueuedForDestroyThatGoesWithItsSceneFirstIsSkipped) {
    Journal j;
    World world;
    GameObject* go = world.CreateObject("go");
    test::AddRecorder(*go, j, false);
    world.Destroy(go);
    world.DestroyNow(go); // as a scene unload does
    world.Frame(0.02f);
    EXPECT_EQ(j.Take(), (Lines{"go.Awake", "go.OnEnable", "go.OnDisable", "go.OnDestroy"}));
}

namespace {

// Behaviours that override different frame callbacks, each writing down the ones it gets.
struct Logged : engine::Behaviour {
    Journal* j = nullptr;
    void Start() override { Log("Start"); }
    void Log(const char* what) { j->Add(gameObject().GetName(), what); }
};
struct FixedOnly : Logged {
    void FixedUpdate() override { Log("Fixed"); }
};
struct UpdateOnly : Logged {
    void Update() override { Log("Update"); }
};
struct LateOnly : Logged {
    void LateUpdate() override { Log("Late"); }
};
struct EveryFrame : Logged {
    void FixedUpdate() override { Log("Fixed"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("Late"); }
};
struct NoFrames : Logged {};

template <class T>
T* AddLogged(World& world, Journal& j, const char* name) {
    T* b = world.CreateObject(name)->AddComponent<T>();
    b->j = &j;
    return b;
}

} // namespace

TEST(Lifecycle, EachFrameCallbackKeepsCreationOrderThroughChangesMidWalk) {
    Journal j;
    World world;
    struct Spawner : Logged {
        GameObject* behind = nullptr;
        GameObject* ahead = nullptr;
        engine::Behaviour* paused = nullptr;
        int frames = 0;
        void Update() override {
            Log("Update");
            if (++frames == 2) {
                world().DestroyNow(behind);
                world().DestroyNow(ahead);
                paused->SetEnabled(false);
                world().CreateObject("born")->AddComponent<EveryFrame>()->j = j;
            } else if (frames == 3) {
                paused->SetEnabled(true); // keeps its place ahead of the newcomer
            }
        }
    };
    AddLogged<EveryFrame>(world, j, "all");
    AddLogged<LateOnly>(world, j, "late");
    AddLogged<NoFrames>(world, j, "plain");
    auto* spawner = AddLogged<Spawner>(world, j, "spawner");
    AddLogged<FixedOnly>(world, j, "fixed");
    AddLogged<EveryFrame>(world, j, "doomed");
    spawner->paused = AddLogged<UpdateOnly>(world, j, "tail");
    spawner->behind = world.Find("all");
    spawner->ahead = world.Find("doomed");

    // One physics step a frame. The first walks drop, mid-walk, whoever lacks the callback.
    world.Frame(0.02f);
    EXPECT_EQ(j.Take(),
              (Lines{"all.Start", "late.Start", "plain.Start", "spawner.Start", "fixed.Start", "doomed.Start",
                     "tail.Start", "all.Fixed", "fixed.Fixed", "doomed.Fixed", "all.Update", "spawner.Update",
                     "doomed.Update", "tail.Update", "all.Late", "late.Late", "doomed.Late"}));
    // Removed behind and ahead of the walk, disabled ahead of it, added during it.
    world.Frame(0.02f);
    EXPECT_EQ(j.Take(), (Lines{"all.Fixed", "fixed.Fixed", "doomed.Fixed", "all.Update", "spawner.Update",
                               "late.Late"}));
    world.Frame(0.02f);
    EXPECT_EQ(j.Take(), (Lines{"born.Start", "fixed.Fixed", "born.Fixed", "spawner.Update", "tail.Update",
                               "born.Update", "late.Late", "born.Late"}));
}
