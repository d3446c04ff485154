// What the enemy notices: the player in its cone with a clear line, anyone close behind it,
// never a hidden player or one behind a wall; the paralysis on a direct path; every noise.
#include <gtest/gtest.h>

#include "engine/nav/NavAgent.h"
#include "game/core/bus/Messages.h"
#include "game/world/AnimatedInteractiveObjects.h"
#include "game/world/InteractiveObject.h"
#include "support/TestLevel.h"

using namespace game;

using namespace test;
using engine::Vec3;

namespace {

// The cases below are measured from this spot: a player at x 1.6 and z 5 is 3.4 m behind the
// enemy's back, one at x 9 is 4 m ahead.
constexpr Vec3 kEnemyAt{5, 0, 5};
constexpr Vec3 kFacingX{1, 0, 0};

// The enemy standing in room 1 facing +x, with the player put where the case says.
struct Sight {
    explicit Sight(const Level& o = EnemyLevel().Scene(LongIdle)) : w(o) {
        w.UntilRunning();
        w.PlaceEnemy(kEnemyAt, kFacingX);
    }
    // Seen (or noticed) within a few physics steps.
    bool Sees(const Vec3& playerAt) {
        // The state is read after each frame and the call returns at the first match, so an enemy
        // already pursuing before the call also counts as seen. That is why each case builds a
        // fresh Sight. A taunt counts too, since a sighting may lead to one before the pursuit.
        w.PlacePlayer(playerAt);
        for (int i = 0; i < 5; ++i) {
            w.world->Frame(kFrame);
            if (w.state() == AIStateType::Pursuit || w.state() == AIStateType::Taunt) return true;
        }
        return false;
    }
    TestLevel w;
};

} // namespace

// The cases bracket the auto-detect range: behind the enemy 3.4 m is noticed and 4.4 m is not;
// beside it 2.5 m is noticed and about 4.8 m is not.
TEST(EnemySight, ConeAutoDetectAndRange) {
    struct Case {
        const char* name;
        Vec3 player;
        bool seen;
    };
    const Case cases[] = {
        {"ahead in the cone", {9, 0.05f, 5.5f}, true},
        {"beside, out of the cone, far", {5.5f, 0.05f, 9.8f}, false},
        {"behind, out of auto-detect range", {0.6f, 0.05f, 5}, false},
        {"behind, within auto-detect range", {1.6f, 0.05f, 5}, true},
        {"beside within auto-detect range", {5, 0.05f, 7.5f}, true},
    };
    for (const Case& c : cases) {
        Sight s;
        EXPECT_EQ(s.Sees(c.player), c.seen) << c.name;
        // The first sighting far enough off may be taken for a taunt instead.
        if (s.w.state() == AIStateType::Pursuit) {
            // The target is a visual one even when the player was noticed behind the enemy's back,
            // so being near is not a target type of its own.
            EXPECT_EQ(s.w.machine()->targetType(), AITargetType::Visual_Player) << c.name;
        }
    }
}

TEST(EnemySight, AHiddenPlayerIsNeitherSeenNorNoticed) {
    // One spot is 3 m ahead and the other 2 m behind, so hiding is tried against both the cone and
    // the auto-detect range.
    for (const Vec3 at : {Vec3(8, 0.05f, 5), Vec3(3, 0.05f, 5)}) {
        Sight s;
        // Must be set before Sees, whose first frame could already notice a visible player.
        s.w.player()->IsHidden = true;
        EXPECT_FALSE(s.Sees(at)) << at.x;
    }
}

TEST(EnemySight, AnythingSolidInTheWayHidesThePlayer) {
    // A pane on the default layer between the enemy and the player.
    Sight s(EnemyLevel().Scene([](json& scene) {
        // This scene edit replaces Sight's default one, so LongIdle has to be applied here as
        // well.
        LongIdle(scene);
        // The pane stands at x 7 and spans z 3 to 7 and heights 0 to 3, so it cuts the straight
        // line from the enemy at x 5 to the player at x 9.
        FindNode(scene, "Level")
            ->at("children")
            .push_back({{"name", "Glass"},
                        {"transform", {{"position", {7, 1.5, 5}}}},
                        {"components", json::array({{{"type", "BoxCollider"}, {"size", {0.05, 3, 4}}}})}});
    }));
    EXPECT_FALSE(s.Sees({9, 0.05f, 5}));
}

// The players stand about 4 m and 7.5 m away, both inside the range of 8, and both must be seen.
// Only the second path crosses the door's link, and that alone must spare the player.
TEST(EnemySight, ParalysesOnlyWithinRangeOnADirectPath) {
    struct Case {
        const char* name;
        Vec3 player;
        bool paralysed;
    };
    // The paralysis range is 8 here, so the path's shape alone decides.
    const Case cases[] = {
        {"straight ahead", {9, 0.05f, 5.2f}, true},
        {"through the doorway: a path over the link", {12.5f, 0.05f, 5.1f}, false},
    };
    for (const Case& c : cases) {
        Sight s(EnemyLevel()
                    .Settings([](json& settings) { settings["Player"]["ParalyseRange"] = 8; })
                    .Scene(LongIdle));
        s.w.Get<OpenableInteractiveObject>("Door1")->ForceOpen();
        s.w.Step(1.5f); // the door swings out of the way
        // Placed again because 1.5 seconds have run since the constructor did it, and the
        // distances hold only from this spot.
        s.w.PlaceEnemy(kEnemyAt, kFacingX);
        EXPECT_TRUE(s.Sees(c.player)) << c.name;
        EXPECT_EQ(s.w.player()->IsParalyzed, c.paralysed) << c.name;
    }
}

TEST(EnemyHearing, ANoiseAnywhereDrawsTheEnemyThereAndItSearchesOnArrival) {
    TestLevel w(EnemyLevel().Scene(LongIdle));
    w.UntilRunning();
    // With the player hidden, sight cannot start a pursuit and replace the noise as the target.
    w.player()->IsHidden = true;
    w.PlaceEnemy(kEnemyAt, kFacingX);
    auto* drop = w.Get<OpenableInteractiveObject>("Door2"); // any attractive point will do
    Messages::In(*w.world)->Send(MessageID::Noise::Appeared, drop);
    EnemyStateMachine* m = w.machine();
    // Checked before a frame has run: Send has recorded the threat by the time it returns. The
    // state is looked at only after the next frame.
    EXPECT_EQ(m->AudioThreat.type, AITargetType::Audio);
    EXPECT_NEAR(m->AudioThreat.position.x, 20, 0.5f);
    w.Frames(1);
    EXPECT_EQ(w.state(), AIStateType::Alerted);
    EXPECT_EQ(m->targetType(), AITargetType::Audio);
    ASSERT_TRUE(w.StepUntil(30.f, [&] { return w.state() == AIStateType::TargetLost; }))
        << "at " << w.enemy()->Position().x;
    EXPECT_GT(w.enemy()->Position().x, 17.f);
    EXPECT_EQ(m->AudioThreat.type, AITargetType::None) << "the noise is used up";
}

// No frame runs between the two sends, so one record is overwritten. The doors lie near x 20 and x
// 10, far enough apart for the 0.5 tolerance to tell which noise was kept.
TEST(EnemyHearing, TheLatestNoiseReplacesTheOneBefore) {
    TestLevel w(EnemyLevel().Scene(LongIdle));
    w.UntilRunning();
    Messages* bus = Messages::In(*w.world);
    bus->Send(MessageID::Noise::Appeared, w.Get<OpenableInteractiveObject>("Door2"));
    bus->Send(MessageID::Noise::Appeared, w.Get<OpenableInteractiveObject>("Door1"));
    EXPECT_NEAR(w.machine()->AudioThreat.position.x, 10, 0.5f);
}

TEST(EnemyHearing, ANoiseDuringThePursuitOfASeenPlayerIsIgnored) {
    Sight s;
    ASSERT_TRUE(s.Sees({9, 0.05f, 5.5f}));
    ASSERT_TRUE(s.w.StepUntil(2.f, [&] { return s.w.state() == AIStateType::Pursuit; })) << "after any taunt";
    Messages::In(*s.w.world)->Send(MessageID::Noise::Appeared, s.w.Get<OpenableInteractiveObject>("Door2"));
    s.w.Frames(3);
    EXPECT_EQ(s.w.state(), AIStateType::Pursuit);
    EXPECT_EQ(s.w.machine()->targetType(), AITargetType::Visual_Player);
    EXPECT_EQ(s.w.machine()->AudioThreat.type, AITargetType::None) << "sight clears what was heard";
}

TEST(EnemyMachine, AStateTheEnemyLacksRunsIdleUnderTheAskedType) {
    // This enemy has no pursuit: seeing the player asks for one and gets Idle.
    Sight s(EnemyLevel().Scene([](json& scene) {
        LongIdle(scene);
        json& comps = FindNode(scene, "Enemy")->at("components");
        for (auto it = comps.begin(); it != comps.end(); ++it)
            if ((*it)["type"] == "VRN_AIZombieState_Pursuit") {
                // Erasing invalidates the iterator, so the loop has to stop here.
                comps.erase(it);
                break;
            }
    }));
    EXPECT_TRUE(s.Sees({7.6f, 0.05f, 5.3f})); // too near for a taunt
    // The two readings differ on purpose: CurrentState tells which state really runs, while
    // state() and the animator's "State" keep the type that was asked for. Sees therefore still
    // reports a pursuit.
    EXPECT_EQ(s.w.machine()->CurrentState(), AIStateType::Idle);
    EXPECT_EQ(s.w.state(), AIStateType::Pursuit);
    EXPECT_EQ(s.w.enemy()->GetComponent<engine::anim::Animator>()->GetInt("State"),
              static_cast<int>(AIStateType::Pursuit));
}

TEST(EnemyMachine, AnUnreachableTargetIsRefusedAndTheVolumeStays) {
    TestLevel w(EnemyLevel().Scene(LongIdle));
    w.UntilRunning();
    EnemyStateMachine* m = w.machine();
    m->SetTarget(AITargetType::Audio, nullptr, {15, 0, 5}, 10);
    ASSERT_EQ(m->targetType(), AITargetType::Audio);
    // Kept to prove that the refused call below moves nothing: type, position and trigger volume
    // must all stay with the first target.
    const Vec3 volume = m->TargetTrigger()->transform().position();
    m->SetTarget(AITargetType::Waypoint, nullptr, {15, 0, 20}, 20); // the island
    EXPECT_EQ(m->targetType(), AITargetType::Audio);
    EXPECT_EQ(m->targetPosition(), Vec3(15, 0, 5));
    EXPECT_EQ(m->TargetTrigger()->transform().position(), volume);
    // Towards the island the enemy gets as near as the mesh lets it.
    const Vec3 nearest = m->SetDestination({15, 0, 20});
    EXPECT_NE(nearest, Vec3(0));
    EXPECT_LT(nearest.z, 10.f);
    EXPECT_EQ(m->SetDestination({15, 0, 40}), Vec3(0)) << "off the mesh";
}

// GetIsTauntReady changes what it reports: a granted call starts the 30 seconds. Refused calls do
// not restart them, or the last call, at 30.5 seconds, would fail after the refusals at 29 and
// 30.5.
TEST(EnemyMachine, ATauntIsGrantedOnceIn30SecondsAndNeverCloseBy) {
    TestLevel w(EnemyLevel().Scene(LongIdle));
    w.UntilRunning();
    EnemyStateMachine* m = w.machine();
    ASSERT_TRUE(m->canTaunt());
    w.PlacePlayer({25, 0.05f, 5});
    EXPECT_TRUE(m->GetIsTauntReady());
    EXPECT_FALSE(m->GetIsTauntReady()) << "asking used it up";
    w.Step(29.f);
    EXPECT_FALSE(m->GetIsTauntReady());
    w.Step(1.5f);
    // Measured from where the enemy is now, as it may have moved in the time that passed.
    w.PlacePlayer(w.enemy()->Position() + Vec3(2.5f, 0.05f, 0));
    EXPECT_FALSE(m->GetIsTauntReady()) << "within twice the melee range";
    w.PlacePlayer({25, 0.05f, 5});
    EXPECT_TRUE(m->GetIsTauntReady());
}

TEST(EnemyPursuit, TheZombieTurnsItsHeadToWhatItRunsAfterTheButcherDoesNot) {
    for (const bool butcher : {false, true}) {
        Sight s(EnemyLevel().Scene([&](json& scene) {
            LongIdle(scene);
            // With the first taunt spent before the sighting, this long wait keeps another from
            // delaying the pursuit whose head turn is measured.
            ComponentOf(*FindNode(scene, "Enemy"), "VRN_AIZombieStateMachine")["tauntReuseTime"] = 1000;
            if (butcher)
                for (json& c : FindNode(scene, "Enemy")->at("components"))
                    if (c["type"] == "VRN_AIZombieState_Pursuit") c["type"] = "VRN_AIButcherState_Pursuit";
        }));
        s.w.machine()->GetIsTauntReady(); // used up
        ASSERT_TRUE(s.Sees({9.5f, 0.05f, 5}));
        // Twenty frames give the look weight time to rise; the zombie needs only more than 0.05,
        // while the butcher must stay at exactly 0.
        s.w.Frames(20);
        const float weight = s.w.enemy()->GetComponent<engine::anim::Animator>()->ik().lookAtWeight;
        if (butcher)
            EXPECT_EQ(weight, 0.f);
        else
            EXPECT_GT(weight, 0.05f);
    }
}
