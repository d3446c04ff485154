// NavAgent: following paths, pending and stale paths, links crossed by hand, warp, switching off
// and on, position updates and velocity set from outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/SceneBuilder.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavLevel.h"
#include "engine/scene/SceneManager.h"

using namespace engine;
using namespace engine::nav;

namespace {

// Drives agents through a small three-room level and checks their state frame by frame. The
// fixture builds a fresh world and mesh for each of its tests, which spawn agents, send them
// requests and step the world in 0.02 s frames. A request made between frames is answered during a
// later world.Frame, so the order of request, frame and check matters throughout. Refusals are
// observed through the log, whose shared sink is diverted into a list of errors while a capture
// object lives.
struct LogCapture {
    std::vector<std::string> errors;
    LogCapture() {
        // The lambda captures nothing, so the instance travels as the user pointer. The capture
        // must therefore stay at one address while the sink is set.
        log::SetSink(
            [](void* user, std::string_view level, std::string_view text) {
                if (level == "error") static_cast<LogCapture*>(user)->errors.emplace_back(text);
            },
            this);
    }
    // Without this reset the log would keep calling into a destroyed object.
    ~LogCapture() { log::SetSink(nullptr, nullptr); }
    // Both fragments must occur in the same message, so an object's name in one error and a
    // field's name in another do not count.
    bool Has(std::string_view a, std::string_view b) const {
        for (const std::string& e : errors)
            if (e.find(a) != std::string::npos && e.find(b) != std::string::npos) return true;
        return false;
    }
};

// Height is left out, since the mesh surface may lie slightly off the floor. Tests that care about
// y check it separately, with a 0.15 m tolerance.
float DistXZ(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

struct NavAgents : ::testing::Test {
    // The world owns the objects that level points to, so those pointers are good only as long as
    // it lives.
    World world{{.contentDir = HORROR_CONTENT_DIR}};
    navtest::NavLevel level;
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a level without
    // a mesh.
    void SetUp() override { ASSERT_TRUE(navtest::BuildNavLevel(world, false, &level)); }

    // The position is set before the component is added because the agent attaches to the mesh
    // where its object stands at that moment. Spawned far from the mesh, it starts unattached.
    NavAgent* Spawn(const char* name, Vec3 at) {
        GameObject* go = world.CreateObject(name);
        go->transform().SetPosition(at);
        return go->AddComponent<NavAgent>();
    }
    // Frames until done() holds, at most maxFrames; the number of frames run.
    template <class F>
    int RunUntil(F done, int maxFrames = 2000) {
        // The condition is tested before each frame, so one that already holds returns 0 without
        // stepping. It is not tested after the last frame, and a timeout returns maxFrames, which
        // is why callers check the outcome again afterwards.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return i;
            world.Frame(0.02f);
        }
        return maxFrames;
    }
};

} // namespace

TEST_F(NavAgents, WalksAroundThePillarAndArrives) {
    // The straight line from x = 1 to x = 9 at z = 5 runs through the pillar, which fills 4 to 6
    // on both axes, so a detour is forced.
    NavAgent* agent = Spawn("Walker", {1, 0, 5});
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({9, 0, 5}));
    // SetDestination only queues the request; the path itself appears in the next frame.
    EXPECT_TRUE(agent->pathPending());
    EXPECT_FALSE(agent->hasPath());
    world.Frame(0.02f);
    EXPECT_FALSE(agent->pathPending());
    ASSERT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), PathStatus::Complete);
    // The straight distance is 8 m, so anything longer shows that the path bends.
    EXPECT_GT(agent->remainingDistance(), 8.f);
    EXPECT_NE(agent->steeringTarget(), Vec3(9, 0, 5)); // a corner of the pillar first

    float closest = 1e9f;
    const int frames = RunUntil([&] {
        const Vec3 p = agent->transform().position();
        // The larger of the two axis distances fits a square pillar: its faces lie at exactly 1.
        // At (3.5, 5.2) the value is 1.5, which is 0.5 m clear of the face.
        closest = std::min(closest, std::max(std::abs(p.x - 5), std::abs(p.z - 5)));
        return agent->remainingDistance() < 0.01f && glm::length(agent->velocity()) == 0;
    });
    EXPECT_LT(frames, 300);
    EXPECT_LT(DistXZ(agent->transform().position(), {9, 0, 5}), 0.05f);
    EXPECT_GT(closest, 1.f + 0.3f); // kept off the pillar by the mesh's margin
    // Turned to walk: the last leg heads away from the pillar's corner towards +x.
    EXPECT_GT(agent->transform().forward().x, 0.3f);
}

TEST_F(NavAgents, StoppingDistanceAndStopHoldTheAgentBack) {
    NavAgent* agent = Spawn("Walker", {12, 0, 2});
    agent->SetStoppingDistance(2.f);
    agent->SetDestination({18, 0, 2});
    // An agent that has not started yet also has zero velocity, so hasPath is needed to keep the
    // wait from ending before the first frame.
    RunUntil([&] { return agent->hasPath() && glm::length(agent->velocity()) == 0; });
    EXPECT_NEAR(DistXZ(agent->nextPosition(), {18, 0, 2}), 2.f, 0.15f);

    // With the stopping distance gone there are 2 m left to walk, so from here on only the stopped
    // flag can hold the agent.
    agent->SetStoppingDistance(0);
    agent->SetStopped(true);
    // Two seconds let any remaining speed die away before the position is sampled for an exact
    // comparison.
    for (int i = 0; i < 100; ++i)
        world.Frame(0.02f);
    const Vec3 held = agent->nextPosition();
    for (int i = 0; i < 20; ++i)
        world.Frame(0.02f);
    EXPECT_EQ(agent->nextPosition(), held);
    EXPECT_EQ(agent->desiredVelocity(), Vec3(0));
    // Clearing the flag is enough to resume: the path was kept, and no new destination is given.
    agent->SetStopped(false);
    RunUntil([&] { return DistXZ(agent->nextPosition(), {18, 0, 2}) < 0.02f; }, 200);
    EXPECT_LT(DistXZ(agent->nextPosition(), {18, 0, 2}), 0.02f);
}

TEST_F(NavAgents, ANewDestinationIsPendingUntilTheNextUpdateAndTheOldPathIsKept) {
    NavAgent* agent = Spawn("Walker", {12, 0, 2});
    agent->SetDestination({18, 0, 2});
    world.Frame(0.02f);
    ASSERT_TRUE(agent->hasPath());
    agent->SetDestination({12, 0, 8});
    // Pending and having a path are independent: the new request waits while the old path, still
    // ending at x = 18, stays in use.
    EXPECT_TRUE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    EXPECT_NEAR(agent->pathEndPosition().x, 18, 0.05f);
    world.Frame(0.02f);
    EXPECT_FALSE(agent->pathPending());
    EXPECT_NEAR(agent->pathEndPosition().z, 8, 0.05f);
    EXPECT_EQ(agent->destination(), Vec3(12, 0, 8));

    // Unreachable: a partial path to the nearest point; off the mesh: no path.
    agent->SetDestination({45, 0, 5});
    world.Frame(0.02f);
    EXPECT_EQ(agent->pathStatus(), PathStatus::Partial);
    EXPECT_LT(agent->pathEndPosition().x, 30.f);
    // Unlike the island, this point has no mesh near it, so there is nothing to approach and the
    // previous partial path is dropped too.
    agent->SetDestination({80, 0, 5});
    world.Frame(0.02f);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), PathStatus::Invalid);
}

TEST_F(NavAgents, ASearchOverTheBudgetGoesOnInLaterFramesWhileTheOldPathIsWalked) {
    // Small tiles and a fast walker, so it crosses polygons while its search runs.
    BuildSettings small;
    small.tileSize = 4;
    std::string error;
    ASSERT_TRUE(world.nav().Build(small, error)) << error;
    NavAgent* agent = Spawn("Walker", {1, 0, 1});
    // 20 m/s is 0.4 m per frame, and the acceleration below allows full speed after a single frame
    // (1000 * 0.02 = 20).
    agent->SetSpeed(20);
    agent->SetAcceleration(1000);
    agent->SetDestination({9, 0, 9});
    world.Frame(0.02f);
    // The budget is cut only after the first path has been found, so that the agent has something
    // to walk while the second search is spread over frames.
    world.nav().SetSearchBudget(1);
    agent->SetDestination({28, 0, 8});
    const Vec3 asked = agent->nextPosition();
    // Never a jump: the path found is joined to wherever the agent has got to.
    Vec3 last = asked;
    float longestStep = 0;
    // Called from the wait conditions, so it sees each frame's movement and keeps the longest.
    const auto step = [&] {
        longestStep = std::max(longestStep, DistXZ(agent->nextPosition(), last));
        last = agent->nextPosition();
    };
    // The comma operator runs step() first and then yields the pending test as the result.
    const int frames = RunUntil([&] { return step(), !agent->pathPending(); }, 400);
    EXPECT_GT(frames, 3);
    EXPECT_GT(DistXZ(agent->nextPosition(), asked), 2.f) << "the old path is walked meanwhile";
    ASSERT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), PathStatus::Complete);
    EXPECT_LT(DistXZ(agent->pathEndPosition(), {28, 0, 8}), 0.05f);
    // Joined to where the agent walked meanwhile: as long as a path searched from there at once.
    Path direct;
    ASSERT_TRUE(agent->CalculatePath({28, 0, 8}, direct));
    EXPECT_NEAR(agent->remainingDistance(), direct.Length(), 0.1f);
    RunUntil([&] { return step(), DistXZ(agent->nextPosition(), {28, 0, 8}) < 0.02f; });
    EXPECT_LT(DistXZ(agent->nextPosition(), {28, 0, 8}), 0.02f);
    // One frame at full speed covers 0.4 m; a snap onto the start of the late path would exceed
    // this.
    EXPECT_LT(longestStep, 20 * 0.02f + 0.01f);
}

TEST_F(NavAgents, SearchesWaitTheirTurnAndFollowWhatTheirAgentAsksMeanwhile) {
    LogCapture log;
    // A budget of zero would never finish a search, so it is refused with an error.
    world.nav().SetSearchBudget(0);
    EXPECT_TRUE(log.Has("search budget", "0"));
    world.nav().SetSearchBudget(3);
    NavAgent* first = Spawn("First", {2, 0, 2});
    NavAgent* dropped = Spawn("Dropped", {2, 0, 8});
    NavAgent* retargeted = Spawn("Retargeted", {3, 0, 2});
    NavAgent* remeshed = Spawn("Remeshed", {3, 0, 8});
    // Asked in the opposite order of the agents' slots: the oldest request is served first.
    for (NavAgent* a : {remeshed, retargeted, dropped, first})
        a->SetDestination({28, 0, 8});
    world.Frame(0.02f);
    // Resetting must also withdraw a request that is still queued or running, or a path would turn
    // up later.
    dropped->ResetPath();
    EXPECT_FALSE(dropped->pathPending());
    // A new mesh under a running search: it starts again on the new mesh.
    ASSERT_TRUE(remeshed->pathPending());
    std::string error;
    ASSERT_TRUE(world.nav().Build(BuildSettings{}, error)) << error;
    std::vector<NavAgent*> order;
    for (int i = 0; i < 600 && order.size() < 3; ++i) {
        // The new target arrives while the request is waiting. It must replace the old one without
        // sending the agent behind First.
        if (i == 2) retargeted->SetDestination({15, 0, 5});
        // First is looked at first, so if it finished in the same frame as another agent it would
        // be listed ahead of it. Coming last therefore means it finished strictly later.
        for (NavAgent* a : {first, retargeted, remeshed})
            if (!a->pathPending() && std::find(order.begin(), order.end(), a) == order.end())
                order.push_back(a);
        world.Frame(0.02f);
    }
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order.back(), first);
    EXPECT_FALSE(dropped->hasPath());
    EXPECT_LT(DistXZ(retargeted->pathEndPosition(), {15, 0, 5}), 0.05f);
    for (NavAgent* a : {first, remeshed}) {
        EXPECT_EQ(a->pathStatus(), PathStatus::Complete) << a->gameObject().GetName();
        EXPECT_FALSE(a->isPathStale()) << a->gameObject().GetName();
        EXPECT_LT(DistXZ(a->pathEndPosition(), {28, 0, 8}), 0.05f) << a->gameObject().GetName();
    }
}

TEST_F(NavAgents, APathGoesStaleWhenTheMeshChangesUnderIt) {
    NavAgent* agent = Spawn("Walker", {12, 0, 2});
    agent->SetDestination({18, 0, 8});
    for (int i = 0; i < 10; ++i)
        world.Frame(0.02f);
    ASSERT_TRUE(agent->hasPath());
    EXPECT_FALSE(agent->isPathStale());

    std::string error;
    // The geometry is unchanged, yet the path still goes stale: a rebuild alone invalidates it,
    // while the agent itself is attached to the new mesh.
    ASSERT_TRUE(world.nav().Build(BuildSettings{}, error)) << error;
    EXPECT_TRUE(agent->isPathStale());
    EXPECT_TRUE(agent->isOnNavMesh());
    // The agent was walking when the mesh changed, so it gets 0.8 s to come to rest before its
    // position must hold exactly.
    for (int i = 0; i < 40; ++i)
        world.Frame(0.02f);
    const Vec3 held = agent->nextPosition();
    world.Frame(0.02f);
    EXPECT_EQ(agent->nextPosition(), held);

    agent->SetDestination({18, 0, 8});
    world.Frame(0.02f);
    EXPECT_FALSE(agent->isPathStale());
    EXPECT_EQ(agent->pathStatus(), PathStatus::Complete);
    RunUntil([&] { return DistXZ(agent->nextPosition(), {18, 0, 8}) < 0.02f; }, 400);
    EXPECT_LT(DistXZ(agent->nextPosition(), {18, 0, 8}), 0.02f);

    world.nav().Clear();
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({12, 0, 2}));
}

TEST_F(NavAgents, WithoutAutomaticTraversalTheAgentWaitsOnTheLinkUntilCompleted) {
    NavAgent* agent = Spawn("Enemy", {5, 0, 8});
    agent->SetAutoTraverseOffMeshLink(false);
    agent->SetDestination({15, 0, 5});
    RunUntil([&] { return agent->isOnOffMeshLink(); }, 400);
    ASSERT_TRUE(agent->isOnOffMeshLink());
    const OffMeshLinkData& link = agent->currentOffMeshLinkData();
    EXPECT_TRUE(link.valid);
    EXPECT_EQ(link.owner.Get(), level.door1);
    // The door stands at x = 10 and its link reaches 1.2 m to either side, giving 8.8 and 11.2.
    EXPECT_NEAR(link.startPos.x, 8.8f, 0.05f);
    EXPECT_NEAR(link.endPos.x, 11.2f, 0.05f);
    EXPECT_NEAR(DistXZ(agent->transform().position(), link.startPos), 0, 0.01f);

    for (int i = 0; i < 30; ++i)
        world.Frame(0.02f);
    EXPECT_TRUE(agent->isOnOffMeshLink());
    EXPECT_NEAR(DistXZ(agent->transform().position(), link.startPos), 0, 0.01f);
    EXPECT_EQ(agent->velocity(), Vec3(0));

    // A scripted crossing moves the object itself; the agent follows, still on the link.
    agent->transform().SetPosition({10, 0, 5});
    world.Frame(0.02f);
    EXPECT_TRUE(agent->isOnOffMeshLink());
    EXPECT_NEAR(agent->nextPosition().x, 10, 0.01f);
    // From x = 10 there are 1.2 m of link left to 11.2, then 3.8 m of floor to 15.
    EXPECT_NEAR(agent->remainingDistance(), 1.2f + 3.8f, 0.1f);

    // Completing puts the agent at the link's far end at once, without a frame, wherever the
    // crossing had got to.
    agent->CompleteOffMeshLink();
    EXPECT_FALSE(agent->isOnOffMeshLink());
    EXPECT_FALSE(agent->currentOffMeshLinkData().valid);
    EXPECT_NEAR(agent->transform().position().x, 11.2f, 0.01f);
    RunUntil([&] { return DistXZ(agent->nextPosition(), {15, 0, 5}) < 0.02f; }, 400);
    EXPECT_LT(DistXZ(agent->nextPosition(), {15, 0, 5}), 0.02f);
}

TEST_F(NavAgents, WithAutomaticTraversalTheAgentCrossesBothDoorsOnItsOwn) {
    NavAgent* agent = Spawn("Walker", {2, 0, 2});
    agent->SetDestination({28, 0, 8});
    bool sawLink = false;
    const int frames = RunUntil([&] {
        // The agent is on a link for only part of the walk, so the sighting is latched rather than
        // read at the end.
        sawLink = sawLink || agent->isOnOffMeshLink();
        return DistXZ(agent->nextPosition(), {28, 0, 8}) < 0.02f;
    });
    EXPECT_TRUE(sawLink);
    EXPECT_LT(frames, 800);
    EXPECT_FALSE(agent->isOnOffMeshLink());
}

TEST_F(NavAgents, WarpMovesAtOnceAndDropsThePath) {
    NavAgent* agent = Spawn("Walker", {2, 0, 2});
    agent->SetDestination({8, 0, 8});
    world.Frame(0.02f);
    // The target is two rooms away and half a metre up: a warp needs no route and settles the
    // agent on the mesh below.
    ASSERT_TRUE(agent->Warp({25, 0.5f, 5}));
    EXPECT_NEAR(agent->transform().position().x, 25, 0.01f);
    EXPECT_NEAR(agent->transform().position().y, 0, 0.15f);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    EXPECT_EQ(agent->velocity(), Vec3(0));
    for (int i = 0; i < 10; ++i)
        world.Frame(0.02f);
    EXPECT_NEAR(agent->nextPosition().x, 25, 0.01f);

    // A refused warp leaves the agent where it was and still able to take destinations.
    EXPECT_FALSE(agent->Warp({100, 0, 100}));
    EXPECT_NEAR(agent->nextPosition().x, 25, 0.01f);
    agent->SetDestination({28, 0, 8});
    world.Frame(0.02f);
    EXPECT_EQ(agent->pathStatus(), PathStatus::Complete);
}

TEST_F(NavAgents, SwitchingOffAndOnReattachesWhereTheObjectIs) {
    NavAgent* agent = Spawn("Walker", {2, 0, 2});
    agent->SetDestination({8, 0, 8});
    world.Frame(0.02f);
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->SetDestination({8, 0, 8}));
    // Moved while the agent is off, so enabling must attach it to room 3 instead of returning it
    // to its old place in room 1.
    agent->transform().SetPosition({25, 0.3f, 5});
    agent->SetEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_NEAR(agent->nextPosition().x, 25, 0.01f);
    EXPECT_NEAR(agent->transform().position().y, 0, 0.15f);

    // Switching the whole object off and on must reattach the agent just as toggling the component
    // does.
    agent->gameObject().SetActive(false);
    agent->gameObject().SetActive(true);
    ASSERT_TRUE(agent->SetDestination({28, 0, 8}));
    world.Frame(0.02f);
    EXPECT_EQ(agent->pathStatus(), PathStatus::Complete);

    // Enabled off the mesh: not on it, until warped onto it.
    NavAgent* lost = Spawn("Lost", {100, 0, 100});
    EXPECT_FALSE(lost->isOnNavMesh());
    EXPECT_TRUE(lost->Warp({15, 0, 5}));
    EXPECT_TRUE(lost->isOnNavMesh());
}

TEST_F(NavAgents, WithPositionUpdatesOffTheAgentSimulatesButLeavesTheTransform) {
    NavAgent* agent = Spawn("Walker", {12, 0, 2});
    const Vec3 placed = agent->transform().position();
    agent->SetUpdatePosition(false);
    agent->SetDestination({18, 0, 2});
    for (int i = 0; i < 50; ++i)
        world.Frame(0.02f);
    EXPECT_EQ(agent->transform().position(), placed);
    EXPECT_GT(agent->nextPosition().x, 13.f);
    // The transform catches up inside this call; no frame runs before the comparison.
    agent->SetUpdatePosition(true);
    EXPECT_EQ(agent->transform().position(), agent->nextPosition());
}

TEST_F(NavAgents, AVelocitySetFromOutsideDrivesTheAgentAlongTheMesh) {
    NavAgent* agent = Spawn("Enemy", {12, 0, 5});
    // The offset lifts only the transform. nextPosition stays on the mesh, which is why it can be
    // sampled below with a 0.05 m reach.
    agent->SetBaseOffset(0.5f);
    world.Frame(0.02f);
    EXPECT_NEAR(agent->transform().position().y, 0.5f, 0.15f);
    // Root motion each frame: 2 m/s towards -z, without a path.
    for (int i = 0; i < 50; ++i) {
        agent->SetVelocity({0, 0, -2});
        world.Frame(0.02f);
    }
    // 50 frames of 0.02 s at 2 m/s make 2 m, from z = 5 to 3.
    EXPECT_NEAR(agent->nextPosition().z, 3, 0.05f);
    EXPECT_NEAR(agent->nextPosition().x, 12, 0.01f);
    // Into the wall at the room's edge: it stops at the mesh border, never leaves the mesh.
    for (int i = 0; i < 100; ++i) {
        // Unhindered, these 100 frames would carry the agent 4 m, to z = -1 beyond the wall.
        agent->SetVelocity({0, 0, -2});
        world.Frame(0.02f);
    }
    EXPECT_GT(agent->nextPosition().z, 0.2f);
    NavHit hit;
    EXPECT_TRUE(SamplePosition(world, agent->nextPosition(), 0.05f, kAllAreas, hit));
    // With a path, the outside velocity wins over steering for the frames it is set.
    agent->SetDestination({18, 0, 5});
    world.Frame(0.02f);
    const Vec3 before = agent->nextPosition();
    agent->SetVelocity({-1, 0, 0});
    world.Frame(0.02f);
    // The path leads towards +x, so a step of 0.02 m towards -x can only come from the velocity
    // set here. The path survives it.
    EXPECT_NEAR(agent->nextPosition().x, before.x - 0.02f, 1e-3f);
    EXPECT_EQ(agent->pathStatus(), PathStatus::Complete);
}

TEST_F(NavAgents, ImpossibleValuesAreRefusedWithTheObjectsName) {
    LogCapture log;
    NavAgent* agent = Spawn("Walker", {12, 0, 2});
    agent->SetRadius(-1);
    agent->SetSpeed(std::nanf(""));
    // A refused value leaves the previous one in place, here the defaults.
    EXPECT_EQ(agent->radius(), 0.5f);
    EXPECT_EQ(agent->speed(), 3.5f);
    EXPECT_TRUE(log.Has("Walker", "radius"));
    EXPECT_TRUE(log.Has("Walker", "speed"));
    EXPECT_FALSE(agent->SetDestination({std::nanf(""), 0, 0}));
    EXPECT_FALSE(agent->Warp({0, std::nanf(""), 0}));
    EXPECT_TRUE(agent->isOnNavMesh());

    // Bad values in a data file refuse the file; placed in code, the agent stays off the mesh.
    struct Case {
        const char* object;
        const char* fields;
        const char* message;
    };
    const Case cases[] = {
        {"NegativeRadius", R"("radius":-1)", "radius"},
        {"FlatAgent", R"("height":0)", "height"},
        {"Backwards", R"("speed":-2)", "speed"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(R"({"objects":[{"name":")") + c.object +
                                 R"(","transform":{"position":[2,0,2]},"components":[{"type":"NavAgent",)" +
                                 c.fields + "}]}]}";
        std::vector<GameObject*> roots;
        std::string error;
        // Each text has a single bad field, and the error must name the file, object, component
        // and field so that the data can be found.
        EXPECT_FALSE(SceneBuilder::BuildSceneText(world, text, "agents.json", roots, error)) << c.object;
        for (const char* part : {"agents.json", c.object, "NavAgent", c.message})
            EXPECT_NE(error.find(part), std::string::npos) << error;
    }
    GameObject* nan = world.CreateObject("NaNPosition");
    // Kept inactive until the position is bad, so that the agent first tries to attach when the
    // object is activated.
    nan->SetActive(false);
    nan->transform().SetPosition({std::nanf(""), 0, 0});
    NavAgent* a1 = nan->AddComponent<NavAgent>();
    nan->SetActive(true);
    EXPECT_FALSE(a1->isOnNavMesh());
    EXPECT_TRUE(log.Has("NaNPosition", "not a number"));

    // A transform moved to NaN while walking is not passed on.
    agent->SetDestination({18, 0, 2});
    world.Frame(0.02f);
    agent->transform().SetPosition({std::nanf(""), 0, 2});
    world.Frame(0.02f);
    EXPECT_TRUE(log.Has("Walker", "not a number"));
    // The agent overwrites the bad transform with a finite position of its own.
    EXPECT_TRUE(std::isfinite(agent->transform().position().x));
}

TEST(NavAgentDeterminism, TheSameRunGivesTheSamePositions) {
    const auto run = [] {
        World world({.contentDir = HORROR_CONTENT_DIR});
        navtest::BuildNavLevel(world);
        std::vector<NavAgent*> agents;
        for (int i = 0; i < 6; ++i) {
            GameObject* go = world.CreateObject("Agent");
            // The modulo binds first, so agent 5 starts at (6, 0, 3). All six start in room 1 and
            // head for room 3, sharing both doors.
            go->transform().SetPosition({1.f + i, 0, 1.f + i % 3});
            agents.push_back(go->AddComponent<NavAgent>());
            agents.back()->SetDestination({28.f - i, 0, 8});
        }
        for (int f = 0; f < 300; ++f)
            world.Frame(0.02f);
        // Positions are copied out because the agents go away with the world when the run ends.
        std::vector<Vec3> out;
        for (NavAgent* a : agents)
            out.push_back(a->transform().position());
        return out;
    };
    // Compared exactly, with no tolerance: even a rounding difference between the two runs fails.
    EXPECT_EQ(run(), run());
}
