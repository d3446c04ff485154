// The enemy's patrol on the three-room level: waiting, turning to the route, walking it through
// both doors, which it opens on the way; the rules of the waypoint choice; teleports.
#include <gtest/gtest.h>

#include "engine/data/ComponentRegistry.h"
#include "engine/nav/NavAgent.h"
#include "game/agents/states/PatrolState.h"
#include "game/core/settings/UserSettings.h"
#include "game/world/AnimatedInteractiveObjects.h"
#include "support/TestLevel.h"

using namespace game;

using namespace test;
using engine::Vec3;

namespace {
// The player out of sight in a hiding place, so the patrol runs undisturbed.
void HidePlayer(TestLevel& w) {
    w.player()->IsHidden = true;
}
} // namespace

TEST(EnemyPatrol, WalksTheRouteThroughBothDoorsOpeningEach) {
    TestLevel w(EnemyLevel());
    ASSERT_TRUE(w.loaded) << w.loadError;
    w.UntilRunning();
    HidePlayer(w);
    auto* door1 = w.Get<OpenableInteractiveObject>("Door1");
    auto* door2 = w.Get<OpenableInteractiveObject>("Door2");
    ASSERT_FALSE(door1->IsOpen());
    std::vector<AIStateType> seen;
    bool crossed = false;
    const bool arrived = w.StepUntil(40.f, [&] {
        if (seen.empty() || seen.back() != w.state()) seen.push_back(w.state());
        crossed |= w.enemy()->IsCrossingLink();
        return w.enemy()->Position().x > 24.f;
    });
    ASSERT_TRUE(arrived) << "at " << w.enemy()->Position().x;
    EXPECT_TRUE(crossed);
    EXPECT_TRUE(door1->IsOpen());
    EXPECT_TRUE(door2->IsOpen());
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], AIStateType::Idle);
    EXPECT_EQ(seen[1], AIStateType::Alerted) << "turns to the route first";
    EXPECT_EQ(seen.back(), AIStateType::Patrol);
    EXPECT_EQ(w.machine()->targetType(), AITargetType::Waypoint);
    EXPECT_EQ(w.enemy()->GetComponent<engine::anim::Animator>()->GetInt("State"),
              static_cast<int>(AIStateType::Patrol));
}

// A way point the enemy cannot get to is given up for the next on the route: one behind a door it
// may not use holds it on the door's link until it stops trying; one off the mesh has no path at
// all. Either way it walks on to the far corner of its own room.
TEST(EnemyPatrol, AWaypointItCannotReachIsSkippedForTheNext) {
    struct Case {
        const char* name;
        Vec3 unreachable;
        bool doorShut;
    };
    const Case cases[] = {
        {"behind a door it may not use", {27, 0, 2}, true},
        {"off the mesh", {15, 0, 20}, false},
    };
    const Vec3 corner{3, 0, 8.5f};
    for (const Case& c : cases) {
        TestLevel w(EnemyLevel().Scene([&](json& s) {
            ComponentOf(*FindNode(s, "Door1"), "OpenableInteractiveObject")["IsUsableByAI"] = !c.doorShut;
            json& wps = *FindNode(s, "Waypoints");
            wps["children"] = json::array();
            for (const Vec3& p : {c.unreachable, Vec3(7, 0, 4), corner})
                wps["children"].push_back({{"name", "WP"},
                                           {"transform", {{"position", {p.x, p.y, p.z}}}},
                                           {"components", json::array({{{"type", "AIPatrolWaypoint"}}})}});
        }));
        w.UntilRunning();
        HidePlayer(w);
        bool held = false;
        float maxX = 0;
        const bool arrived = w.StepUntil(60.f, [&] {
            const Vec3 p = w.enemy()->Position();
            maxX = std::max(maxX, p.x);
            held |= w.enemy()->Navigation()->isOnOffMeshLink();
            return glm::distance(Vec3(p.x, 0, p.z), corner) < 1.5f;
        });
        EXPECT_TRUE(arrived) << c.name << "; the enemy stands at " << w.enemy()->Position().x << ", "
                             << w.enemy()->Position().z << " in state " << static_cast<int>(w.state());
        EXPECT_EQ(held, c.doorShut) << c.name;
        EXPECT_LT(maxX, 10.5f) << c.name;
        EXPECT_FALSE(w.Get<OpenableInteractiveObject>("Door1")->IsOpen()) << c.name;
    }
}

TEST(EnemyPatrol, AnOpenDoorIsCrossedWithoutTouchingIt) {
    TestLevel w(EnemyLevel());
    w.UntilRunning();
    HidePlayer(w);
    auto* door1 = w.Get<OpenableInteractiveObject>("Door1");
    door1->ForceOpen();
    ASSERT_TRUE(w.StepUntil(30.f, [&] { return w.enemy()->Position().x > 12.f; }));
    EXPECT_TRUE(door1->IsOpen());
}

// The choice of the next waypoint, on a route laid out by each case.
TEST(EnemyPatrol, WaypointChoice) {
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        bool random;
        std::vector<int> expected; // indexes into points, for three calls (first, then two increments)
    };
    const Case cases[] = {
        {"in order, wrapping", {{3, 0, 9}, {15, 0, 5}, {27, 0, 2}}, false, {0, 1, 2}},
        {"points within 3 of the enemy never count", {{4, 0, 5}, {15, 0, 5}, {27, 0, 2}}, false, {1, 2, 1}},
        {"random with one valid point keeps it", {{4, 0, 5}, {27, 0, 2}}, true, {1, 1, 1}},
        {"no valid point answers zero", {{4, 0, 5}, {3, 0, 6}}, false, {-1, -1, -1}},
        {"no points at all answers zero", {}, true, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        TestLevel w(EnemyLevel().Scene([&](json& s) {
            LongIdle(s);
            json& wps = *FindNode(s, "Waypoints");
            wps["children"] = json::array();
            for (const Vec3& p : c.points)
                wps["children"].push_back({{"name", "WP"},
                                           {"transform", {{"position", {p.x, p.y, p.z}}}},
                                           {"components", json::array({{{"type", "AIPatrolWaypoint"}}})}});
            ComponentOf(*FindNode(s, "Enemy"), "VRN_AIZombieStateMachine")["randomPatrol"] = c.random;
        }));
        w.UntilRunning();
        EnemyStateMachine* m = w.machine();
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const Vec3 got = m->GetWaypointPosition(i > 0);
            const Vec3 want = c.expected[i] < 0 ? Vec3(0) : c.points[static_cast<size_t>(c.expected[i])];
            EXPECT_EQ(got, want) << c.name << ", call " << i;
        }
        if (c.expected[0] >= 0) {
            EXPECT_EQ(m->targetType(), AITargetType::Waypoint) << c.name;
        }
    }
}

// Asked again from elsewhere (a turn at a door, an alert), the patrol names the point it chose;
// walked to each point in turn, it visits the whole route in order.
TEST(EnemyPatrol, KeepsThePointItChoseAndVisitsTheRouteInOrder) {
    const std::vector<Vec3> route = {{3, 0, 9}, {15, 0, 5}, {27, 0, 2}};
    TestLevel w(EnemyLevel().Scene([&](json& s) {
        LongIdle(s);
        json& wps = *FindNode(s, "Waypoints");
        wps["children"] = json::array();
        for (const Vec3& p : route)
            wps["children"].push_back({{"name", "WP"},
                                       {"transform", {{"position", {p.x, p.y, p.z}}}},
                                       {"components", json::array({{{"type", "AIPatrolWaypoint"}}})}});
    }));
    w.UntilRunning();
    EnemyStateMachine* m = w.machine();
    ASSERT_EQ(m->GetWaypointPosition(false), route[0]);
    ASSERT_EQ(m->GetWaypointPosition(true), route[1]);
    // Back at the first point, the enemy asks again: still the second.
    w.enemy()->TeleportTo(route[0] + Vec3(0, 0.5f, 0));
    EXPECT_EQ(m->GetWaypointPosition(false), route[1]);
    std::vector<Vec3> visited;
    for (int i = 0; i < 6; ++i) {
        const Vec3 target = m->GetWaypointPosition(false);
        visited.push_back(target);
        w.enemy()->TeleportTo(target + Vec3(0, 0.5f, 0));
        m->GetWaypointPosition(true);
    }
    const std::vector<Vec3> expected = {route[1], route[2], route[0], route[1], route[2], route[0]};
    EXPECT_EQ(visited, expected);
}

// Every turn at a door leaves the patrol and comes back; a planned trap keeps its time through
// them, and only a new plan draws a new one.
TEST(EnemyPatrol, APlannedTrapKeepsItsTimeThroughReturnsToThePatrol) {
    TestLevel w(EnemyLevel().Scene(LongIdle));
    w.UntilRunning();
    EnemyStateMachine* m = w.machine();
    auto* patrol = dynamic_cast<PatrolState*>(m->GetState(AIStateType::Patrol));
    ASSERT_NE(patrol, nullptr);
    m->SetTrapSpawnPlanned(true);
    patrol->OnEnterState();
    const double planned = patrol->TrapSpawnTime();
    EXPECT_GT(planned, w.world->time().sceneTime);
    for (int i = 0; i < 4; ++i) {
        w.Step(0.5f);
        patrol->OnEnterState();
        EXPECT_EQ(patrol->TrapSpawnTime(), planned) << "return " << i;
    }
    m->SetTrapSpawnPlanned(true);
    patrol->OnEnterState();
    EXPECT_NE(patrol->TrapSpawnTime(), planned) << "a new plan";
}

TEST(EnemyPatrol, RandomPatrolNeverPicksTheSamePointTwiceInARow) {
    TestLevel w(EnemyLevel().Scene([](json& s) {
        LongIdle(s);
        ComponentOf(*FindNode(s, "Enemy"), "VRN_AIZombieStateMachine")["randomPatrol"] = true;
        json& wps = *FindNode(s, "Waypoints");
        for (const float z : {5.f, 8.f})
            wps["children"].push_back({{"name", "WP"},
                                       {"transform", {{"position", {15, 0, z}}}},
                                       {"components", json::array({{{"type", "AIPatrolWaypoint"}}})}});
    }));
    w.UntilRunning();
    EnemyStateMachine* m = w.machine();
    Vec3 last = m->GetWaypointPosition(false);
    for (int i = 0; i < 20; ++i) {
        const Vec3 next = m->GetWaypointPosition(true);
        EXPECT_NE(next, last);
        last = next;
    }
}

TEST(EnemyTeleport, ForgetsEverythingAndLandsOnTheMesh) {
    TestLevel w(EnemyLevel().Scene(LongIdle));
    w.UntilRunning();
    Enemy* e = w.enemy();
    EnemyStateMachine* m = w.machine();
    m->AudioThreat.Set(AITargetType::Audio, nullptr, {15, 0, 5}, 10, 0);
    m->SetTarget(AITargetType::Audio, nullptr, {15, 0, 5}, 10);
    ASSERT_EQ(m->targetType(), AITargetType::Audio);
    e->TeleportTo({15, 1.0f, 5});
    EXPECT_EQ(m->targetType(), AITargetType::None);
    EXPECT_EQ(m->AudioThreat.type, AITargetType::None);
    EXPECT_EQ(m->CurrentState(), AIStateType::Idle);
    EXPECT_NEAR(e->Position().x, 15, 0.01f);
    EXPECT_NEAR(e->Position().y, 0.1f, 0.15f) << "put down on the mesh";
    // Nothing of the mesh within 1.5: the enemy stays, its knowledge cleared all the same.
    m->SetTarget(AITargetType::Audio, nullptr, {15, 0, 5}, 10);
    e->TeleportTo({15, 0, 40});
    EXPECT_NEAR(e->Position().x, 15, 0.01f);
    EXPECT_NEAR(e->Position().z, 5, 0.01f);
    EXPECT_EQ(m->targetType(), AITargetType::None);
}

TEST(EnemyPatrol, TheDarkModesButcherPatrolsTheSameRoute) {
    TestLevel w(EnemyLevel());
    UserSettings::SetGameMode(*w.world, EGameMode::Dark);
    w.UntilRunning();
    HidePlayer(w);
    ASSERT_EQ(w.enemy()->gameObject().GetName(), "Butcher");
    const AIState* patrol = w.machine()->GetState(AIStateType::Patrol);
    ASSERT_NE(patrol, nullptr);
    ASSERT_NE(patrol->GetType(), nullptr);
    EXPECT_EQ(patrol->GetType()->name, "VRN_AIButcherState_Patrol");
    EXPECT_TRUE(w.StepUntil(30.f, [&] { return w.enemy()->Position().x > 12.f; }));
}

TEST(EnemyPatrol, AnActivatorVolumeMakesTheEnemyUseItsObjectAndPause) {
    // A volume before door 1 that opens it as the enemy walks in.
    TestLevel w(EnemyLevel().Scene([](json& s) {
        LongIdle(s);
        FindNode(s, "Level")
            ->at("children")
            .push_back({{"name", "DoorActivator"},
                        {"transform", {{"position", {7, 1, 5}}}},
                        {"components",
                         json::array({{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                                      {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {1, 2, 3}}},
                                      {{"type", "AIInteractiveObjectActivator"},
                                       {"InteractiveObject", "@door1"}}})}});
    }));
    w.UntilRunning();
    w.player()->IsHidden = true;
    auto* door = w.Get<OpenableInteractiveObject>("Door1");
    ASSERT_FALSE(door->IsOpen()) << "the enemy's senses reach it, its body does not";
    w.PlaceEnemy({7, 0, 5}, {1, 0, 0});
    w.Frames(3);
    EXPECT_TRUE(door->IsOpen());
    EXPECT_TRUE(w.enemy()->Navigation()->isStopped()) << "it pauses while the door swings";
    w.Step(0.6f);
    EXPECT_FALSE(w.enemy()->Navigation()->isStopped());
}
