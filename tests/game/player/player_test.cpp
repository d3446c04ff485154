// The player: crouching under a ceiling, carrying, breathing and shaking, paralysis with the
// forced look, the death sequence and footsteps on ordinary and cracking floors.
#include <gtest/gtest.h>

#include <set>

#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "game/agents/Enemy.h"
#include "game/player/InputController.h"
#include "game/player/DeadInstance.h"
#include "game/player/Footsteps.h"
#include "game/player/PlayerHealth.h"
#include "game/player/WeaponsManager.h"
#include "game/round/AudioManager.h"
#include "game/world/CollectableInteractiveObject.h"
#include "game/world/IHidingPlace.h"
#include "support/TestLevel.h"

using namespace game;

using namespace test;

namespace {

// Runs three frames at the new place before the caller goes on. Tests that depend on CanStand wait
// a further 0.3 s.
void Place(TestLevel& r, engine::Vec3 p) {
    r.player()->SetPosition(p);
    r.Frames(3);
}

// Seconds from now until the trace shows the message.
float SecondsUntil(TestLevel& r, const std::string& id, float most) {
    // Drops what was traced before, so an earlier message with the same id does not end the wait
    // at once.
    r.Messages();
    for (int i = 1; i <= static_cast<int>(most / kFrame); ++i) {
        r.Frames(1);
        if (Count(r.Messages(), id) > 0) return static_cast<float>(i) * kFrame;
    }
    return -1;
}

} // namespace

TEST(PlayerCrouch, UnderALowCeilingOnlyAForcedStandGetsUp) {
    TestLevel r;
    r.UntilRunning();
    Player* p = r.player();
    p->Crouch(false);
    ASSERT_TRUE(p->IsCrouching);
    // The player crouches in the open first and is moved afterwards: the body is 0.9 high crouched
    // and 1.8 standing.
    Place(r, {-6, 0.05f, 0});
    r.Step(0.3f);
    EXPECT_FALSE(p->CanStand);
    r.Messages();
    p->Crouch(false);
    EXPECT_TRUE(p->IsCrouching);
    EXPECT_EQ(Count(r.Messages(), "player.crouch"), 0) << "refused: no message";
    // The argument forces the stand and overrides CanStand, which is still false here.
    p->Crouch(true);
    EXPECT_FALSE(p->IsCrouching);
    EXPECT_EQ(Count(r.Messages(), "player.crouch"), 1);
    EXPECT_FLOAT_EQ(p->Body()->height(), 1.8f);
}

TEST(PlayerCrouch, InTheOpenTwoTogglesCrouchAndStandWithTwoMessages) {
    TestLevel r;
    r.UntilRunning();
    Player* p = r.player();
    r.Messages();
    // Crouch is a toggle: the same call with false crouches here and stands up below, provided
    // there is room.
    p->Crouch(false);
    EXPECT_FLOAT_EQ(p->Body()->height(), 0.9f);
    r.Step(0.3f);
    EXPECT_TRUE(p->CanStand);
    p->Crouch(false);
    EXPECT_FALSE(p->IsCrouching);
    EXPECT_EQ(Count(r.Messages(), "player.crouch"), 2);
}

// Follows the one-item hand. The key blocks the revolver but not the ammunition, which is put by
// without being held and turns up in the magazine once the weapon is taken.
TEST(PlayerItems, AmmunitionIsTakenBesideTheCarriedItemAndFeedsTheWeapon) {
    TestLevel r;
    r.UntilRunning();
    Player* p = r.player();
    ASSERT_TRUE(r.Run("take Key_Kitchen")) << r.lastOut;
    EXPECT_FALSE(r.Run("take RevolverPickup")) << "a hand already full";
    ASSERT_TRUE(r.Run("take AmmoBox")) << r.lastOut;
    EXPECT_EQ(p->HoldingItem(), r.Get<CollectableInteractiveObject>("Key_Kitchen"));
    EXPECT_FALSE(r.Get<CollectableInteractiveObject>("AmmoBox")->gameObject().activeSelf());
    // The hand has to be empty before the revolver can be taken; the same command was refused
    // above.
    ASSERT_TRUE(r.Run("drop"));
    EXPECT_EQ(p->HoldingItem(), nullptr);
    ASSERT_TRUE(r.Run("take RevolverPickup")) << r.lastOut;
    FireWeapon* gun = p->WeaponManager()->currentGun();
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->ammoInMagazine, 6) << "the ammunition taken before waits for the weapon";
    Enemy* enemy = r.spawn()->GetEnemy();
    // Puts the enemy four units along the line of sight with its position one unit below it, so
    // the shot from the camera meets its body.
    enemy->SetPosition(p->Camera()->position() + p->Camera()->forward() * 4.f - engine::Vec3(0, 1, 0));
    r.Frames(1);
    p->Attack();
    EXPECT_EQ(gun->ammoInMagazine, 5);
    EXPECT_EQ(gun->LastHit(), &enemy->gameObject());
    EXPECT_FLOAT_EQ(enemy->Health(), 50) << "the shot hits what it aims at";
    // No frame runs between the two attacks, so no time has passed and the weapon refuses the
    // second; the magazine stays at 5.
    p->Attack();
    EXPECT_EQ(gun->ammoInMagazine, 5) << "too soon after the last shot";
}

TEST(PlayerEffects, BreathingFadesInRestartsFromSilenceAndAZeroDurationPlaysNothing) {
    TestLevel r;
    r.UntilRunning();
    Player* p = r.player();
    engine::audio::AudioSource* breath = r.director()->GetAudioManager()->Breath();
    p->StartBreathing(3, 0);
    // The volume rises by 1 a second, so half a second gives 0.5. The second call then has a
    // volume to reset.
    r.Step(0.5f);
    EXPECT_NEAR(breath->volume, 0.5f, 0.03f);
    EXPECT_TRUE(breath->isPlaying());
    p->StartBreathing(3, 0);
    EXPECT_NEAR(breath->volume, 0.f, 0.03f) << "a new breath starts from silence";
    r.Step(5);
    EXPECT_EQ(breath->volume, 0.f) << "faded out after its time";
    // Stopped by hand, so that the check below shows the zero-length breath did not start the
    // source again.
    breath->Stop();
    p->StartBreathing(0, 0);
    r.Step(0.2f);
    EXPECT_EQ(breath->volume, 0.f);
    EXPECT_FALSE(breath->isPlaying());
}

TEST(PlayerEffects, TheCameraShakesAfterItsDelayForItsDuration) {
    TestLevel r;
    r.UntilRunning();
    Player* p = r.player();
    engine::anim::Animator* camera = p->CameraAnimation();
    const int shake = camera->ParameterId("shake");
    // Lasts 1 s after a delay of 0.5 s, so it runs from 0.5 to 1.5 s. The checks fall at 0.4 s,
    // 0.6 s and 1.6 s, on either side of both edges.
    p->StartCameraShake(1, 0.5f);
    r.Step(0.4f);
    EXPECT_FALSE(camera->GetBool(shake));
    r.Step(0.2f);
    EXPECT_TRUE(camera->GetBool(shake));
    r.Step(1.0f);
    EXPECT_FALSE(camera->GetBool(shake));
}

TEST(PlayerParalysis, TheForcedLookTurnsToTheEnemyAndKillsThreeSecondsLater) {
    TestLevel r;
    r.UntilRunning();
    Player* p = r.player();
    Enemy* enemy = r.spawn()->GetEnemy();
    // The enemy stands straight along x, so the x part of the player's forward vector tells how
    // far the turn has come; 0.98 is within about 12 degrees.
    enemy->SetPosition(p->Position() + engine::Vec3(3, 0, 0));
    r.Messages();
    p->Paralyze(enemy);
    p->Paralyze(enemy);
    EXPECT_EQ(Count(r.Messages(), "player.paralyzed"), 1) << "a second call is ignored";
    EXPECT_TRUE(p->IsAlive()) << "the death sound plays; the health stays";
    InputController* input = r.director()->GetInputController();
    EXPECT_FALSE(input->IsMovementControlEnabled());
    EXPECT_FALSE(input->IsLookControlEnabled());
    r.Step(1.0f);
    EXPECT_GT(p->Forward().x, 0.98f) << "turned towards the enemy";
    EXPECT_TRUE(p->IsAlive());
    // Brings the total since Paralyze to 3 s, when the kill is due.
    r.Step(2.0f);
    EXPECT_FALSE(p->IsAlive());
    EXPECT_FALSE(p->gameObject().activeSelf());
}

// The blow lands half a second into the paralysis, before its own kill at 3 s, and has to be the
// only death reported.
TEST(PlayerParalysis, TheEnemysOwnBlowEndsTheForcedLookWithoutASecondDeath) {
    TestLevel r;
    r.UntilRunning();
    Player* p = r.player();
    p->Paralyze(r.spawn()->GetEnemy());
    r.Step(0.5f);
    p->TakeDamage(p->Health());
    // Clearing after the blow loses nothing: the death is reported when the fade completes, about
    // 3 s after it, which falls inside the 4 s step.
    r.Messages();
    r.Step(4);
    EXPECT_EQ(Count(r.Messages(), "player.died"), 1);
}

TEST(PlayerDeath, TheDeathIsReportedWhenTheFadeCompletes) {
    TestLevel r;
    r.UntilRunning();
    Player* p = r.player();
    p->TakeDamage(40);
    EXPECT_FLOAT_EQ(p->Health(), 60.f);
    // Health is not held at zero: 60 - 100 leaves -40.
    p->TakeDamage(100);
    EXPECT_LT(p->Health(), 0.f);
    engine::GameObject* dead = p->HealthComponent()->DeadReplacementInstance();
    ASSERT_NE(dead, nullptr);
    EXPECT_EQ(dead->transform().position(), p->Position());
    p->TakeDamage(10);
    EXPECT_LT(p->Health(), 0.f) << "damage to the dead changes nothing";
    auto* fade = dead->GetComponentInChildren<engine::ui::Image>(true);
    ASSERT_NE(fade, nullptr);
    r.Step(2.0f);
    EXPECT_NEAR(fade->alpha(), 0.5f, 0.02f) << "a second's wait, then half of the two-second fade";
    // A Ref turns false once its object is destroyed, so it can still be tested after the respawn,
    // when the raw pointer must no longer be used.
    engine::Ref<engine::GameObject> deadRef(dead);
    // The wait is measured from now, so the 2 s already stepped are added to get the time since
    // the lethal hit.
    const float at = 2.0f + SecondsUntil(r, "player.died", 2);
    // Within a frame: the fade's first step comes in the frame after its wait ends.
    EXPECT_NEAR(at, 3.0f, kFrame + 0.001f);
    r.UntilRunning();
    EXPECT_FLOAT_EQ(p->Health(), 100.f) << "revived by the respawn";
    EXPECT_FALSE(deadRef) << "and its death object is gone";
}

// In the open the death object appears where the player was. Where the player cannot stand, it
// takes the enemy's position instead.
TEST(PlayerDeath, ALethalHitUnderALowCeilingPutsTheDeathObjectAtTheEnemy) {
    TestLevel r;
    r.UntilRunning();
    Player* p = r.player();
    p->Crouch(false);
    Place(r, {-6, 0.05f, 0});
    r.Step(0.3f);
    ASSERT_FALSE(p->CanStand);
    // Damage equal to the health leaves exactly 0, which already counts as dead.
    p->TakeDamage(p->Health());
    engine::GameObject* dead = p->HealthComponent()->DeadReplacementInstance();
    ASSERT_NE(dead, nullptr);
    EXPECT_EQ(dead->transform().position(), r.spawn()->GetEnemy()->Position());
}

namespace {

// Holds differences over the measured stretch, not totals since the start of the round.
struct Walk {
    int steps = 0, cracks = 0, noises = 0;
};

// The z coordinate picks the floor: 0 is ordinary ground and 6 is the cracking one. The player has
// to be standing when this is called with crouched set, because Crouch(false) would stand a
// crouching player up.
Walk WalkOn(TestLevel& r, float z, bool crouched, float seconds) {
    Player* p = r.player();
    if (crouched) p->Crouch(false);
    Place(r, {-3, 0.05f, z});
    auto* feet = p->GetComponent<Footsteps>();
    r.world->input().HoldStick(engine::input::Stick::Move, {1, 0});
    // This first stretch of walking is not measured, so steps still taken with the previous ground
    // do not enter the counts.
    r.Step(0.6f); // the ground is looked up every half second
    const int steps = feet->StepsPlayed(), cracks = feet->CracksPlayed();
    // Emptied at the moment the counters are read, so noises and steps cover the same stretch.
    r.Messages();
    r.Step(seconds);
    r.world->input().ReleaseStick(engine::input::Stick::Move);
    return {feet->StepsPlayed() - steps, feet->CracksPlayed() - cracks,
            Count(r.Messages(), "noise.appeared")};
}

// The chance is written into each difficulty, so it holds whichever one the round uses. The lambda
// captures it by value, so it does not depend on this function's parameter still existing.
Level CrackChance(float chance) {
    return RoundLevel().Settings([chance](json& s) {
        for (json& d : s["Dificulties"])
            d["CrackingFloorChance"] = chance;
    });
}

} // namespace

TEST(Footsteps, CracksByChanceOnlyOnCrackingFloorAndNeverCrouched) {
    {
        // The block ends this level before the one with chance 0 is built below.
        TestLevel r(CrackChance(1));
        r.UntilRunning();
        const Walk ordinary = WalkOn(r, 0, false, 3);
        EXPECT_GE(ordinary.steps, 4);
        EXPECT_EQ(ordinary.noises, 0) << "ordinary floor has no cracking sounds";
        const Walk cracking = WalkOn(r, 6, false, 3);
        EXPECT_GE(cracking.steps, 4);
        EXPECT_EQ(cracking.cracks, cracking.steps) << "chance 1: every step cracks";
        EXPECT_EQ(cracking.noises, cracking.steps);
        // With one step a second, a window a little over 3 s holds the third step even if it falls
        // a frame late.
        const Walk crouched = WalkOn(r, 6, true, 3.05f);
        EXPECT_EQ(crouched.steps, 3) << "one step a second";
        EXPECT_EQ(crouched.noises, 0);
        EXPECT_FLOAT_EQ(r.player()->GetComponent<engine::audio::AudioSource>()->volume, 0.05f);
    }
    TestLevel r(CrackChance(0));
    r.UntilRunning();
    // The same floor and walk with chance 0: steps are still heard but none makes a noise, so the
    // noises above come from the cracks and not from walking.
    const Walk none = WalkOn(r, 6, false, 3);
    EXPECT_GE(none.steps, 4);
    EXPECT_EQ(none.noises, 0);
}

TEST(Footsteps, EveryClipOfAGroundPlaysOnceBeforeAnyRepeats) {
    TestLevel r(RoundLevel().Scene([](json& s) {
        // Gives the first ground type three clips, so a full cycle is only three steps long.
        json& feet = ComponentOf(*FindNode(s, "Player"), "VRN_Footsteps");
        feet["GroundTypes"][0]["footstepsounds"]["Clips"] =
            json::array({"Audio/footstep_heavy_1", "Audio/footstep_heavy_2", "Audio/item_drop"});
    }));
    r.UntilRunning();
    auto* feet = r.player()->GetComponent<Footsteps>();
    Place(r, {-3, 0.05f, 0});
    r.world->input().HoldStick(engine::input::Stick::Move, {1, 0});
    // Clips are told apart by address, so the set grows only when a clip not heard before is
    // played.
    std::set<const void*> cycle;
    int last = feet->StepsPlayed();
    while (cycle.size() < 3 && feet->StepsPlayed() < last + 3) {
        r.Frames(1);
        if (feet->StepsPlayed() != last) {
            last = feet->StepsPlayed();
            cycle.insert(feet->LastClip());
        }
    }
    EXPECT_EQ(cycle.size(), 3u);
}

namespace {

// A bare hiding place that counts its calls. The holder starts as null, so a test has to set it
// before the player hides.
struct Wardrobe : BaseBehaviour, IHidingPlace {
    engine::Transform* holder = nullptr;
    int uses = 0, leaves = 0;
    engine::Transform* CameraHolder() const override { return holder; }
    void Use() override { ++uses; }
    void Leave() override { ++leaves; }
};

} // namespace

TEST(PlayerHiding, TheCameraMovesInTheBodyHidesAndHandsStayStill) {
    TestLevel r;
    r.UntilRunning();
    Player* p = r.player();
    auto* wardrobe = r.world->CreateObject("Wardrobe")->AddComponent<Wardrobe>();
    wardrobe->holder = &r.world->CreateObject("Holder", &wardrobe->transform())->transform();
    // The holder gets a place and rotation of its own, so the camera can match it only by having
    // really moved there.
    wardrobe->holder->SetPosition({5, 1.2f, 5});
    wardrobe->holder->SetRotation(engine::math::FromEuler({0, 90, 0}));
    // Remembered before hiding, because the camera changes its parent and has to return to this
    // one.
    engine::Transform* head = p->Camera()->parent();
    ASSERT_TRUE(r.Run("take Key_Kitchen"));
    p->UseHidingPlace(wardrobe);
    EXPECT_TRUE(p->IsHidden);
    EXPECT_EQ(wardrobe->uses, 1);
    EXPECT_EQ(p->Camera()->parent(), wardrobe->holder);
    EXPECT_EQ(p->Camera()->position(), wardrobe->holder->position());
    InputController* input = r.director()->GetInputController();
    EXPECT_FALSE(input->IsMovementControlEnabled());
    EXPECT_TRUE(input->IsLookControlEnabled());
    EXPECT_FALSE(r.Run("drop")) << "nothing is dropped while hidden";
    // The command and the direct call are both tried, since either could let go of the item; the
    // key stays in the hand.
    p->DropItem();
    EXPECT_NE(p->HoldingItem(), nullptr);
    p->LeaveHidingPlace(wardrobe);
    EXPECT_FALSE(p->IsHidden);
    EXPECT_EQ(wardrobe->leaves, 1);
    EXPECT_EQ(p->Camera()->parent(), head);
    // Back under its old parent the camera also has to lose any offset from the holder, or the
    // view would sit beside the head.
    EXPECT_EQ(p->Camera()->localPosition(), engine::Vec3(0));
    EXPECT_TRUE(input->IsMovementControlEnabled());
}

// The hand keeps its item through a blow taken in hiding, but a death there lets go of it as any
// death does: the next life has no drop control, so a kept item could never be put down.
TEST(PlayerHiding, ADeathWhileHiddenDropsTheHeldItem) {
    TestLevel r;
    r.UntilRunning();
    Player* p = r.player();
    auto* wardrobe = r.world->CreateObject("Wardrobe")->AddComponent<Wardrobe>();
    wardrobe->holder = &r.world->CreateObject("Holder", &wardrobe->transform())->transform();
    wardrobe->holder->SetPosition({5, 1.2f, 5});
    auto* key = r.Get<CollectableInteractiveObject>("Key_Kitchen");
    ASSERT_TRUE(r.Run("take Key_Kitchen"));
    p->UseHidingPlace(wardrobe);
    r.Messages();
    // A quarter of the health leaves the player alive, so hiding and the held item have to survive
    // this blow.
    p->TakeDamage(p->Health() * 0.25f);
    ASSERT_TRUE(p->IsAlive());
    EXPECT_TRUE(p->IsHidden);
    EXPECT_EQ(p->HoldingItem(), key) << "a blow that does not kill leaves the hand as it was";
    // The rest of the health goes. Death has to leave the hiding place once and drop the key once,
    // and the wardrobe's counter and the trace check both.
    p->TakeDamage(p->Health());
    EXPECT_FALSE(p->IsHidden);
    EXPECT_EQ(wardrobe->leaves, 1);
    EXPECT_EQ(p->HoldingItem(), nullptr);
    EXPECT_FALSE(key->transform().IsChildOf(p->transform())) << "the key is back in the world";
    EXPECT_EQ(Count(r.Messages(), "player.item.dropped"), 1);
}

// The look tilts the camera; a forced look and a new life both level what it tilted.
TEST(PlayerLook, TheForcedLookAndANewLifeLevelTheViewTheLookTilted) {
    // The step to test is a plain function pointer, which works because the lambdas below capture
    // nothing. An ASSERT that fails inside one returns from that lambda only.
    struct Case {
        const char* name;
        void (*then)(TestLevel&);
    };
    const Case cases[] = {
        {"respawned", [](TestLevel& r) {
             r.player()->TakeDamage(r.player()->Health());
             r.Messages();
             ASSERT_GT(SecondsUntil(r, "player.respawned", 4), 0);
         }},
        {"paralysed", [](TestLevel& r) {
             r.player()->Paralyze(r.spawn()->GetEnemy());
             // One second is enough for the forced look to finish its turn and well short of the
             // kill at 3 s, so the player is still alive when the view is checked.
             r.Step(1.0f);
         }},
    };
    for (const Case& c : cases) {
        TestLevel r;
        r.UntilRunning();
        // Script frames are absolute and the round has already run for a while, so the drag is
        // placed on the next frame. A script starting at frame 1 would be in the past.
        const long next = r.world->time().frameCount + 1;
        std::string error;
        ASSERT_TRUE(engine::input::LoadScriptText(
            *r.world, R"([{"frame": )" + std::to_string(next) + R"(, "lookPad": [0, 20], "frames": 10}])",
            "look.json", error))
            << error;
        // Covers the ten frames of the drag with two to spare.
        r.Frames(12);
        // Makes sure there is a tilt to level: 0.3 is about 17 degrees up or down. Without it the
        // last check could pass with nothing levelled.
        ASSERT_GT(std::abs(r.player()->Camera()->forward().y), 0.3f) << c.name << ": the drag tilts the view";
        c.then(r);
        EXPECT_NEAR(r.player()->Camera()->forward().y, 0.f, 0.01f) << c.name;
    }
}
