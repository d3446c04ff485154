// The end of a hunt: the blow that kills a caught player and its cancel, the search of the hiding
// place the player vanished into with the traps it leaves, and the taunt before a pursuit.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "game/core/settings/UserSettings.h"

#include "engine/nav/NavAgent.h"
#include "game/round/TrapsManager.h"
#include "game/agents/states/AttackState.h"
#include "game/agents/states/TargetLostState.h"
#include "game/core/bus/Messages.h"
#include "game/world/AnimatedInteractiveObjects.h"
#include "game/world/HidingPlace.h"
#include "game/world/Traps.h"
#include "support/TestLevel.h"

using namespace game;

using namespace test;
using engine::Vec3;

namespace {

// Taunts only after a long while, so a sighting leads straight to a pursuit.
void NoTaunt(json& s) {
    LongIdle(s);
    ComponentOf(*FindNode(s, "Enemy"), "VRN_AIZombieStateMachine")["tauntReuseTime"] = 1000;
}

struct Hunt {
    explicit Hunt(const Level& o = EnemyLevel().Scene(NoTaunt)) : w(o) {
        w.UntilRunning();
        w.machine()->GetIsTauntReady(); // the first taunt is used up here
        w.PlaceEnemy({5, 0, 5}, {1, 0, 0});
    }
    TargetLostState* search() const {
        return w.enemy()->GetComponent<TargetLostState>();
    }
    TrapsManager* traps() const { return w.director()->GetTrapsManager(); }
    HidingPlace* wardrobe() const { return w.Get<HidingPlace>("Wardrobe"); }
    TestLevel w;
};

} // namespace

TEST(EnemyAttack, ACaughtPlayerIsParalysedAndKilledHalfASecondLater) {
    Hunt h;
    h.w.PlacePlayer({6.2f, 0.05f, 5});
    ASSERT_TRUE(h.w.StepUntil(1.f, [&] { return h.w.state() == AIStateType::Attack; }));
    EXPECT_TRUE(h.w.player()->IsParalyzed);
    EXPECT_EQ(h.w.enemy()->GetComponent<engine::anim::Animator>()->GetInt("Attack"), 1);
    const float health = h.w.player()->Health();
    h.w.Step(0.3f);
    EXPECT_EQ(h.w.player()->Health(), health) << "the blow lands after 0.5 s";
    const int shaken = h.w.world->input().rumbles();
    h.w.Step(0.3f);
    EXPECT_LE(h.w.player()->Health(), 0.f);
    EXPECT_GT(h.w.world->input().rumbles(), shaken) << "the blow shakes the gamepad";
}

TEST(EnemyAttack, TheBlowShakesNoGamepadWhenThePlayerTurnedItOff) {
    Hunt h;
    game::UserSettings::SetRumble(*h.w.world, false);
    h.w.PlacePlayer({6.2f, 0.05f, 5});
    ASSERT_TRUE(h.w.StepUntil(1.f, [&] { return h.w.state() == AIStateType::Attack; }));
    h.w.Step(0.7f);
    EXPECT_LE(h.w.player()->Health(), 0.f);
    EXPECT_EQ(h.w.world->input().rumbles(), 0);
}

// A few steps down a flight from the enemy the player is as caught as on a floor: the reach is
// what counts, not how far the enemy would have to look down.
TEST(EnemyAttack, APlayerJustBelowOnTheStairsIsCaughtWhereItStands) {
    Hunt h(StairsLevel());
    // The flight climbs from x 10 to 16 at one in two; the landing above is at 3.
    h.w.PlaceEnemy({16.1f, 3.0f, 5}, {-1, 0, 0});
    const Vec3 stand{14.9f, 2.5f, 5};
    h.w.PlacePlayer(stand);
    const Vec3 placed = h.w.player()->Position();
    ASSERT_TRUE(h.w.StepUntil(1.f, [&] { return h.w.state() == AIStateType::Attack; }))
        << "state " << static_cast<int>(h.w.state()) << ", player at x " << h.w.player()->Position().x;
    EXPECT_LT(glm::distance(h.w.player()->Position(), placed), 0.2f) << "not shoved down the flight";
}

// Noticed close behind, a few steps down a flight, the player is pursued where it stands on the
// mesh, not at the top of its body, whose nearest floor may lie elsewhere.
TEST(EnemyPursuit, APlayerNoticedNearbyOnTheStairsIsPursuedWhereItStands) {
    Hunt h(StairsLevel());
    h.w.PlaceEnemy({17.f, 3.0f, 5}, {1, 0, 0});
    h.w.PlacePlayer({15.2f, 2.6f, 5});
    ASSERT_TRUE(h.w.StepUntil(1.f, [&] { return h.w.state() == AIStateType::Pursuit; }));
    h.w.Frames(2);
    const Vec3 feet = h.w.player()->Position();
    EXPECT_LT(glm::distance(h.w.machine()->targetPosition(), feet), 0.5f)
        << "target at y " << h.w.machine()->targetPosition().y << ", feet at y " << feet.y;
}

TEST(EnemyAttack, LeavingTheAttackBeforeTheBlowSparesThePlayer) {
    Hunt h;
    h.w.PlacePlayer({6.2f, 0.05f, 5});
    ASSERT_TRUE(h.w.StepUntil(1.f, [&] { return h.w.state() == AIStateType::Attack; }));
    auto* attack = h.w.enemy()->GetComponent<AttackState>();
    ASSERT_TRUE(attack->IsKilling());
    h.w.enemy()->ClearTarget(); // back to Idle, as a scare or a teleport does
    EXPECT_FALSE(attack->IsKilling()) << "the blow is called off";
    h.w.Frames(1);
    EXPECT_EQ(h.w.enemy()->GetComponent<engine::anim::Animator>()->GetInt("Attack"), 0);
}

TEST(EnemySearch, APlayerWhoHidesIsSearchedForAtTheHidingPlaceAndATrapIsLeft) {
    Hunt h;
    HidingPlace* wardrobe = h.wardrobe();
    ASSERT_EQ(wardrobe->AIWaypoints().size(), 3u);
    // Seen in room 2 from the doorway, then hidden in the wardrobe.
    h.w.Get<OpenableInteractiveObject>("Door1")->ForceOpen();
    h.w.Step(1.5f);
    h.w.PlaceEnemy({8, 0, 5}, {1, 0, 0});
    h.w.PlacePlayer({14, 0.05f, 6});
    ASSERT_TRUE(h.w.StepUntil(2.f, [&] { return h.w.state() == AIStateType::Pursuit; }));
    h.w.player()->UseHidingPlace(wardrobe);
    ASSERT_TRUE(h.w.StepUntil(1.f, [&] { return h.w.state() == AIStateType::TargetLost; }));
    const Vec3 point = h.search()->Destination();
    ASSERT_NE(point, Vec3(0));
    EXPECT_EQ(h.search()->Candidates().size(), 2u) << "the point chosen leaves the list";
    // Walk there, wait 1 to 5 seconds, lay the trap, plan the next one, turn Alerted.
    ASSERT_TRUE(h.w.StepUntil(20.f, [&] { return h.search()->SpawnTrapTime() > 0; }));
    EXPECT_LT(glm::distance(h.w.enemy()->Position() * Vec3(1, 0, 1), point), 1.5f);
    const double reachedAt = h.w.world->time().sceneTime;
    ASSERT_TRUE(h.w.StepUntil(6.f, [&] { return !h.traps()->SpawnedTraps().empty(); }));
    const double waited = h.w.world->time().sceneTime - reachedAt;
    EXPECT_GE(waited, 0.9);
    EXPECT_LE(waited, 5.1);
    EXPECT_LT(glm::distance(h.traps()->SpawnedTraps()[0]->Position() * Vec3(1, 0, 1), point), 0.3f);
    h.w.Frames(2);
    EXPECT_NE(h.w.state(), AIStateType::TargetLost);
    EXPECT_TRUE(h.w.machine()->IsTrapSpawnPlanned);
}

TEST(EnemySearch, ASecondSearchTakesOnlyPointsWithoutATrap) {
    Hunt h;
    h.w.player()->UseHidingPlace(h.wardrobe());
    auto* search = h.search();
    TrapsManager* traps = h.traps();
    // Traps already at two of the three points: only the third is taken.
    const auto& points = h.wardrobe()->AIWaypoints();
    ASSERT_NE(traps->SpawnTrap(points[0]->Position()), nullptr);
    ASSERT_NE(traps->SpawnTrap(points[1]->Position() + Vec3(0.1f, 0, 0)), nullptr);
    search->LoadWaypoints(h.wardrobe()->transform().position());
    EXPECT_EQ(search->GetRandomWaypoint(), points[2]->Position());
    EXPECT_EQ(search->GetRandomWaypoint(), Vec3(0)) << "the rest stand near traps";
    EXPECT_EQ(search->Candidates().size(), 2u) << "refused points stay candidates";
}

// The enemy searches the hiding place only where it lost the player, and each search starts
// afresh: a wardrobe far from the noise it came to, or one an earlier search looked at, is no lead.
TEST(EnemySearch, OnlyTheHidingPlaceNearWhereThePlayerWasLostIsSearched) {
    Hunt h;
    HidingPlace* wardrobe = h.wardrobe();
    h.w.player()->UseHidingPlace(wardrobe);
    auto* search = h.search();
    const Vec3 near = wardrobe->transform().position() + Vec3(1.5f, 0, 0);
    const Vec3 far{2, 0, 5}; // the first room, on the mesh
    struct Case {
        const char* name;
        Vec3 lostAt;
        size_t candidates;
    };
    for (const Case& c : {Case{"beside the wardrobe", near, 3}, Case{"far from it", far, 0},
                          Case{"beside it again", near, 3}}) {
        h.w.machine()->SetTarget(AITargetType::Audio, nullptr, c.lostAt, 5);
        search->OnEnterState();
        size_t searched = search->Candidates().size();
        for (const AIWaypoint* point : wardrobe->AIWaypoints())
            searched += search->Destination() == point->Position() ? 1 : 0;
        EXPECT_EQ(searched, c.candidates) << c.name;
    }
}

TEST(EnemySearch, WithoutSearchPointsTheEnemySearchesWhereItStands) {
    Hunt h;
    const Vec3 p = h.search()->GetRandomWaypoint();
    EXPECT_NEAR(p.x, 5, 0.1f);
    EXPECT_NEAR(p.z, 5, 0.1f);
}

TEST(EnemySearch, ThePlayerSeenDuringTheWaitIsPursuedAndNoTrapIsLaid) {
    Hunt h;
    h.w.PlaceEnemy({8, 0, 5}, {-1, 0, 0});
    h.w.player()->IsHidden = true;
    h.w.PlacePlayer({2, 0.05f, 5});
    // The hidden player's noise leads the enemy there to search where it stands.
    Messages::In(*h.w.world)->Send(MessageID::Noise::Appeared, h.w.player());
    ASSERT_TRUE(h.w.StepUntil(15.f, [&] { return h.search()->SpawnTrapTime() > 0; }));
    h.w.player()->IsHidden = false;
    ASSERT_TRUE(h.w.StepUntil(
        1.f, [&] { return h.w.state() == AIStateType::Pursuit || h.w.state() == AIStateType::Attack; }));
    h.w.Step(6.f);
    EXPECT_TRUE(h.traps()->SpawnedTraps().empty());
}

TEST(EnemyTaunt, LastsASecondThenPursuesAVisiblePlayerOrGoesBackToPatrol) {
    for (const bool visible : {true, false}) {
        TestLevel w(EnemyLevel().Scene(LongIdle));
        w.UntilRunning();
        w.PlaceEnemy({5, 0, 5}, {1, 0, 0});
        w.PlacePlayer({9, 0.05f, 5.3f});
        ASSERT_TRUE(w.StepUntil(1.f, [&] { return w.state() == AIStateType::Taunt; }));
        EXPECT_EQ(w.enemy()->GetComponent<engine::anim::Animator>()->GetInt("Taunt"), 1);
        w.Step(0.3f);
        EXPECT_TRUE(w.machine()->useRootPosition()) << "the taunt's animation state asks for root motion";
        EXPECT_TRUE(w.machine()->cinematicEnabled());
        if (!visible) w.player()->IsHidden = true;
        w.Step(0.6f);
        EXPECT_EQ(w.state(), AIStateType::Taunt);
        w.Step(0.2f);
        EXPECT_EQ(w.state(), visible ? AIStateType::Pursuit : AIStateType::Alerted) << visible;
        EXPECT_EQ(w.enemy()->GetComponent<engine::anim::Animator>()->GetInt("Taunt"), 0);
    }
}

TEST(Traps, SpacingPoolAndLifetime) {
    Hunt h;
    TrapsManager* traps = h.traps();
    EXPECT_EQ(traps->PooledCount(), 6);
    EXPECT_NE(traps->SpawnTrap({3, 0, 3}), nullptr);
    EXPECT_EQ(traps->SpawnTrap({3.2f, 0, 3}), nullptr) << "0.2 from a trap";
    EXPECT_NE(traps->SpawnTrap({3.25f, 0, 3}), nullptr) << "0.25 is far enough";
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(traps->SpawnTrap({2, 0, 1.f + i}), nullptr) << "the pool grows past its six";
    EXPECT_EQ(traps->SpawnedTraps().size(), 8u);
    h.w.Step(29.f);
    EXPECT_EQ(traps->SpawnedTraps().size(), 8u);
    h.w.Step(1.2f);
    EXPECT_TRUE(traps->SpawnedTraps().empty()) << "30 seconds after they were laid";
}

TEST(Traps, ACaughtPlayerIsHeldAndReleasedAtTheEndOfTheLifetime) {
    Hunt h;
    TrapsManager* traps = h.traps();
    h.w.PlaceEnemy({27, 0, 5}, {1, 0, 0}); // out of sight and sense of the trap
    h.w.PlacePlayer({3, 0.05f, 8});
    Trap* trap = traps->SpawnTrap({3, 0, 3});
    h.w.Step(10.f);
    h.w.PlacePlayer({3, 0.05f, 3});
    h.w.Frames(3);
    EXPECT_TRUE(h.w.player()->IsInsideTrap);
    EXPECT_EQ(trap->Victim(), h.w.player());
    EXPECT_EQ(h.w.machine()->AudioThreat.type, AITargetType::Audio) << "the enemy hears it";
    h.w.enemy()->SetActive(false); // and would come for the player, which is not this test's point
    h.w.Step(19.f);
    EXPECT_TRUE(h.w.player()->IsInsideTrap);
    h.w.Step(1.5f);
    EXPECT_FALSE(h.w.player()->IsInsideTrap);
    EXPECT_TRUE(traps->SpawnedTraps().empty());
}

TEST(Traps, AHiddenPlayerSlipsThroughAndDespawnTwiceReturnsOnce) {
    Hunt h;
    TrapsManager* traps = h.traps();
    Trap* trap = traps->SpawnTrap({3, 0, 3});
    h.w.player()->IsHidden = true;
    h.w.PlacePlayer({3, 0.05f, 3});
    h.w.Frames(3);
    EXPECT_FALSE(h.w.player()->IsInsideTrap);
    EXPECT_FALSE(trap->IsFinished()) << "still armed";
    const int pooled = traps->PooledCount();
    trap->Despawn();
    h.w.Frames(1);
    trap->Despawn();
    h.w.Frames(1);
    EXPECT_EQ(traps->SpawnedTraps().size(), 1u) << "the second call restarted the two frames";
    h.w.Frames(2);
    EXPECT_TRUE(traps->SpawnedTraps().empty());
    EXPECT_EQ(traps->PooledCount(), pooled + 1);
}

TEST(Traps, AnEmptyTemplateListLaysNone) {
    Hunt h(EnemyLevel().Scene([](json& s) {
        NoTaunt(s);
        ComponentOf(*FindNode(s, "TrapsManager"), "TrapsManager")["TrapTemplates"] = json::array();
    }));
    EXPECT_EQ(h.traps()->SpawnTrap({3, 0, 3}), nullptr);
    h.w.machine()->IsTrapSpawnPlanned = true;
    EXPECT_EQ(h.w.machine()->SpawnTrap({3, 0, 3}), nullptr);
    EXPECT_FALSE(h.w.machine()->IsTrapSpawnPlanned);
}

TEST(EnemySearch, APlannedTrapIsLaidOnceDuringTheNextPatrol) {
    TestLevel w(EnemyLevel());
    w.UntilRunning();
    w.player()->IsHidden = true;
    w.machine()->IsTrapSpawnPlanned = true;
    TrapsManager* traps = w.director()->GetTrapsManager();
    ASSERT_TRUE(w.StepUntil(10.f, [&] { return w.state() == AIStateType::Patrol; }));
    const double patrolAt = w.world->time().sceneTime;
    ASSERT_TRUE(w.StepUntil(12.f, [&] { return !traps->SpawnedTraps().empty(); }));
    const double after = w.world->time().sceneTime - patrolAt;
    EXPECT_GE(after, 2.9) << "each patrol entry draws 3 to 8 seconds";
    w.Step(5.f);
    EXPECT_EQ(traps->SpawnedTraps().size(), 1u);
    EXPECT_FALSE(w.machine()->IsTrapSpawnPlanned) << "the refused second try ends the plan";
}

TEST(HidingPlaces, AreaMessagesAndTheHoldersTurnUndoneOnLeaving) {
    Hunt h;
    HidingPlace* wardrobe = h.wardrobe();
    h.w.traceText.str({});
    for (int i = 0; i < 2; ++i) {
        h.w.PlacePlayer({15, 0.05f, 8.3f});
        h.w.Frames(3);
        ASSERT_EQ(wardrobe->GetPlayer(), h.w.player());
        h.w.PlacePlayer({15, 0.05f, 5});
        h.w.Frames(3);
        EXPECT_EQ(wardrobe->GetPlayer(), nullptr);
    }
    const std::string trace = h.w.traceText.str();
    int enters = 0;
    for (size_t at = 0; (at = trace.find("hidingPlace.area.enter", at)) != std::string::npos; ++at)
        ++enters;
    EXPECT_EQ(enters, 2);
    const engine::Quat start = wardrobe->CameraHolder()->localRotation();
    h.w.player()->UseHidingPlace(wardrobe);
    EXPECT_TRUE(h.w.player()->IsHidden);
    wardrobe->CameraHolder()->SetLocalRotation(engine::math::FromEuler({0, 60, 0})); // looking around inside
    h.w.player()->LeaveHidingPlace(wardrobe);
    EXPECT_FALSE(h.w.player()->IsHidden);
    EXPECT_EQ(wardrobe->CameraHolder()->localRotation(), start);
}

TEST(HidingPlaces, ABodyPushedOutOfTheVolumeWhileHiddenKeepsTheWayOut) {
    Hunt h;
    HidingPlace* wardrobe = h.wardrobe();
    h.w.PlacePlayer({15, 0.05f, 8.3f});
    h.w.Frames(3);
    h.w.player()->UseHidingPlace(wardrobe);
    h.w.traceText.str({});
    h.w.PlacePlayer({15, 0.05f, 5}); // out of the volume while hidden
    h.w.Frames(3);
    EXPECT_EQ(wardrobe->GetPlayer(), h.w.player()) << "the hide control can still let the player out";
    EXPECT_EQ(h.w.traceText.str().find("hidingPlace.area.leave"), std::string::npos);
    h.w.player()->LeaveHidingPlace(wardrobe);
    EXPECT_FALSE(h.w.player()->IsHidden);
    EXPECT_EQ(wardrobe->GetPlayer(), nullptr) << "outside the volume once out";
    EXPECT_NE(h.w.traceText.str().find("hidingPlace.area.leave"), std::string::npos);
}
