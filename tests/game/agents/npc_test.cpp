// A character's body outside its script: teleports onto the mesh or not at all, its hands' IK
// targets, and the butcher's saw, whose effects restart while it touches another character.
#include <gtest/gtest.h>

#include "engine/physics/Joints.h"
#include "game/agents/ComponentAISounds.h"
#include "game/agents/NPCChainSaw.h"
#include "support/TestLevel.h"

using namespace game;

using namespace test;
using engine::Vec3;

namespace {

// A prisoner at (14, 0, 5) whose endless idle never hands over, so a change of its position comes
// from the test and not from its script.
Level IdleProbe() {
    return ScriptLevel().Scene([](json& s) {
        NoScare(s);
        AddProbe(s, "NPCPrisoner", {14, 0, 5}, json::array({{{"Type", "Idle"}, {"Duration", -1}}}));
    });
}

} // namespace

TEST(NPCs, TeleportSnapsToTheMeshWithinReachAndHandsReachForward) {
    TestLevel w(IdleProbe());
    ASSERT_TRUE(w.loaded) << w.loadError;
    w.UntilRunning();
    NPC* npc = w.SpawnProbe();
    ASSERT_NE(npc, nullptr);
    w.Frames(2);
    const auto near = [&](const Vec3& p) { return glm::distance(npc->Position(), p) < 0.15f; };
    // 1.2 m above the floor is within reach of the mesh, so the height is corrected to 0 while x
    // and z are kept.
    npc->TeleportTo({16, 1.2f, 3});
    EXPECT_TRUE(near({16, 0, 3})) << "down onto the floor";
    // The place it must keep is the one from the teleport before, (16, 0, 3), not its spawn point.
    npc->TeleportTo({16, 0, 40});
    EXPECT_TRUE(near({16, 0, 3})) << "no mesh within reach: stays";
    // The hand targets are compared with the new position, so a frame has to pass after the
    // teleports.
    w.Frames(1);
    const auto* a = npc->Animation();
    for (auto goal : {engine::anim::AvatarIKGoal::LeftHand, engine::anim::AvatarIKGoal::RightHand}) {
        EXPECT_EQ(a->GetIKPositionWeight(goal), 1.f);
        // The offset is added in world axes, without the character's rotation: at (16, 0, 3) both
        // hands reach for (16, 0.5, 3.5).
        EXPECT_NEAR(glm::distance(a->GetIKPosition(goal), npc->Position() + Vec3(0, 0.5f, 0.5f)), 0, 1e-4f);
    }
}

TEST(NPCs, TheButchersRightHandTakesTheSawsGrip) {
    TestLevel w(ScriptLevel().Scene([](json& s) {
        NoScare(s);
        AddProbe(s, "NPCButcher", {14, 0, 5}, json::array({{{"Type", "Idle"}, {"Duration", -1}}}));
    }));
    ASSERT_TRUE(w.loaded) << w.loadError;
    w.UntilRunning();
    NPC* npc = w.SpawnProbe();
    ASSERT_NE(npc, nullptr);
    w.Frames(2);
    const auto* a = npc->Animation();
    const engine::Transform* hand = npc->transform().Find("Hand");
    ASSERT_NE(hand, nullptr);
    // The child "Hand" steers the right hand alone; the left one keeps the default offset from the
    // character's position.
    EXPECT_NEAR(glm::distance(a->GetIKPosition(engine::anim::AvatarIKGoal::RightHand), hand->position()), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(a->GetIKPosition(engine::anim::AvatarIKGoal::LeftHand),
                              npc->Position() + Vec3(0, 0.5f, 0.5f)), 0, 1e-4f);
}

TEST(NPCs, ARespawnPutsTheLimbsBackRefillsHealthAndMovesTheBody) {
    TestLevel w(IdleProbe());
    w.UntilRunning();
    NPC* npc = w.SpawnProbe();
    w.Frames(2);
    npc->Kill(true, true, true);
    std::vector<SeparableBodypart*> limbs;
    npc->GetComponentsInChildren<SeparableBodypart>(limbs, true);
    ASSERT_FALSE(limbs.empty());
    // Shows that the kill did take the limb off. Without it, the hidden stumps after the respawn
    // would prove nothing.
    ASSERT_TRUE(limbs.front()->ToShow.front()->activeSelf());
    w.Frames(5);
    // The point lies at (3, 0, 5), 11 m from where the prisoner was killed, so a body left behind
    // would fail the distance check.
    npc->Respawn(w.Get<NPCSpawnPoint>("ButcherPoint"));
    EXPECT_EQ(npc->Health(), npc->MaxHealth());
    EXPECT_LT(glm::distance(npc->Position(), Vec3(3, 0, 5)), 0.15f);
    for (SeparableBodypart* limb : limbs) {
        EXPECT_FALSE(limb->ToShow.front()->activeSelf());
        EXPECT_GE(limb->Joint()->breakForce(), engine::physics::kUnbreakable);
    }
}

TEST(NPCs, TheSawRestartsFinishedEffectsWhileItTouchesABodyAndLeavesCutOnesOff) {
    TestLevel w(IdleProbe());
    w.UntilRunning();
    NPC* victim = w.SpawnProbe();
    auto* point = w.Get<NPCSpawnPoint>("ButcherPoint");
    // The script is cut to one record before the spawn, since the character starts its point's
    // script when it is spawned.
    point->Commands().Data.resize(1);
    point->Commands().Data[0] = AIScriptCommandData{}; // an endless idle
    NPC* butcher = w.spawn()->SpawnNPC(point);
    ASSERT_TRUE(victim && butcher);
    w.Frames(2);
    auto* saw = butcher->GetComponentInChildren<NPCChainSaw>();
    ASSERT_NE(saw, nullptr);
    ASSERT_EQ(saw->Effects().size(), 2u);
    const auto on = [&](size_t i) { return saw->Effects()[i]->gameObject().activeSelf(); };
    EXPECT_FALSE(on(0) || on(1)) << "shown once at the start, then done";

    // The blade in the victim's body.
    const Vec3 blade = saw->Position();
    // Height 0 keeps the victim's feet on the floor straight under the blade, so that its body is
    // what the blade meets.
    victim->TeleportTo({blade.x, 0, blade.z});
    w.Frames(3);
    EXPECT_TRUE(saw->IsEffectRunning());
    EXPECT_TRUE(on(0) && on(1)) << "finished runs start again at once";
    w.Step(0.4f);
    EXPECT_TRUE(on(1)) << "the short one ran out and started over";

    // Cut off while playing, a run stays off; taken out of the body, nothing restarts.
    saw->StartEffect();
    // The victim still stands in the blade during this second, so it is the cut that keeps the
    // effects off and not a lost contact.
    w.Step(1);
    EXPECT_FALSE(on(0) || on(1));
    saw->StopEffect();
    // About 13 m from the butcher's point, well clear of the blade.
    victim->TeleportTo({16, 0, 3});
    w.Frames(3);
    EXPECT_FALSE(saw->IsEffectRunning());
    // A further second shows that the effects do not start late, after contact has ended.
    w.Step(1);
    EXPECT_FALSE(on(0) || on(1));
}

TEST(NPCs, StepsSoundOnlyWhileTheCharacterWalksARoute) {
    // Each call builds a level of its own, so the steps of one script cannot add to the count of
    // the other.
    const auto steps = [](json script) {
        TestLevel w(ScriptLevel().Scene([&](json& s) {
            NoScare(s);
            AddMark(s, "Near", {16, 0, 3});
            AddProbe(s, "NPCPrisoner", {14, 0, 5}, script);
        }));
        w.UntilRunning();
        NPC* npc = w.SpawnProbe();
        // The mark is 2.83 m away. At the default 1.5 m/s the character covers about 2.25 m in
        // this time, so it walks for nearly all of it.
        w.Step(1.5f);
        return npc->GetComponentInChildren<ComponentAISounds>()->StepsPlayed();
    };
    EXPECT_EQ(steps(json::array({{{"Type", "Idle"}, {"Duration", -1}}})), 0) << "standing idle";
    EXPECT_GT(steps(json::array({{{"Type", "WalkTo"}, {"Destination", "@Near"}, {"Duration", -1}}})), 0);
}
