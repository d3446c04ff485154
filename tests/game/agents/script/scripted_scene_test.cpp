// The scripted scene of the test level, frame by frame: a scare brings in a butcher and his
// victim; the butcher opens the door and walks through it in the same frame, the victim dies as
// a ragdoll losing limbs, the butcher drags the body away, and both leave once the player looks
// away from far enough. Spawned again, the victim is whole.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "game/agents/NPCChainSaw.h"
#include "game/agents/Ragdoll.h"
#include "game/player/Player.h"
#include "game/agents/RigidbodyDragger.h"
#include "game/world/AIScriptScaryObject.h"
#include "game/world/AnimatedInteractiveObjects.h"
#include "support/TestLevel.h"

using namespace game;

using namespace test;

namespace {

std::vector<SeparableBodypart*> Limbs(NPC& npc) {
    std::vector<SeparableBodypart*> limbs;
    npc.GetComponentsInChildren<SeparableBodypart>(limbs, true);
    return limbs;
}

} // namespace

TEST(ScriptedScene, TheButcherKillsAndDragsHisVictimAndBothLeaveWhenThePlayerLooksAway) {
    TestLevel w(ScriptLevel());
    ASSERT_TRUE(w.loaded) << w.loadError;
    w.UntilRunning();
    auto* scare = w.Get<AIScriptScaryObject>("ButcherScene");
    auto* door = w.Get<OpenableInteractiveObject>("Door1");
    ASSERT_TRUE(scare && door);
    ASSERT_TRUE(w.StepUntil(2, [&] { return scare->CurrentActivations() == 1; }));
    NPC* butcher = w.Spawned(ENPCType::NPCButcher);
    NPC* victim = w.Spawned(ENPCType::NPCPrisoner);
    ASSERT_TRUE(butcher && victim);
    EXPECT_TRUE(scare->IsRunning());
    w.world->input().PushConsoleLine("dump ButcherScene");
    w.Frames(1);
    const json state = w.LastState();
    EXPECT_EQ(state["fields"]["AIScriptScaryObject"]["IsRunning"], true) << state.dump();
    EXPECT_EQ(state["fields"]["AIScriptScaryObject"]["SpawnedNPCs"], 2);
    EXPECT_TRUE(butcher->Audio()->isPlaying()) << "the saw's loop";
    EXPECT_TRUE(butcher->Audio()->loop);

    // The door: opened and crossed in one frame.
    ASSERT_FALSE(door->IsOpen());
    engine::Vec3 before = butcher->Position();
    ASSERT_TRUE(w.StepUntil(10, [&] {
        if (door->IsOpen()) return true;
        before = butcher->Position();
        return false;
    }));
    EXPECT_TRUE(butcher->IsCrossingLink());
    EXPECT_GT(butcher->Position().x, before.x + 0.01f) << "stepping through in the frame it opened the door";
    EXPECT_GT(butcher->Speed(), 0.f);

    // The victim dies as a ragdoll and loses its limbs.
    auto* saw = butcher->GetComponentInChildren<NPCChainSaw>();
    bool sawed = false;
    ASSERT_TRUE(w.StepUntil(10, [&] {
        sawed = sawed || saw->IsEffectRunning();
        return !victim->IsAlive();
    }));
    EXPECT_TRUE(sawed) << "the blade reached the victim's body";
    EXPECT_FALSE(victim->GetRagdoll()->Bodies().front()->isKinematic());
    const auto limbs = Limbs(*victim);
    ASSERT_FALSE(limbs.empty());
    for (SeparableBodypart* limb : limbs) {
        EXPECT_TRUE(limb->ToShow.front()->activeSelf()) << "the stump shows";
        EXPECT_FALSE(limb->ToHide.front()->activeSelf());
        EXPECT_EQ(limb->Joint()->breakForce(), 1.f);
    }

    // The butcher's hand takes the body by the chest and pulls it to the first room.
    auto* hand = butcher->GetComponentInChildren<RigidbodyDragger>();
    ASSERT_TRUE(w.StepUntil(3, [&] { return hand->Dragged() != nullptr; }));
    EXPECT_EQ(hand->Dragged(), victim->GetDragPoint(DragPoint::EDragPoint::Chest));
    ASSERT_TRUE(w.StepUntil(15, [&] {
        return victim->GetDragPoint(DragPoint::EDragPoint::Chest)->Position().x < 8;
    })) << "dragged through the door";

    // Watched, nobody leaves; looking away from 7 m and more, both do.
    w.Step(3);
    EXPECT_TRUE(butcher->IsSpawned() && victim->IsSpawned());
    EXPECT_TRUE(scare->IsRunning());
    w.PlacePlayer({17, 0.05f, 5}, {1, 0, 0});
    ASSERT_TRUE(w.StepUntil(5, [&] { return !butcher->IsSpawned() && !victim->IsSpawned(); }));
    EXPECT_FALSE(butcher->IsScriptRunning());
    EXPECT_FALSE(victim->IsScriptRunning());
    EXPECT_FALSE(scare->IsRunning());
    EXPECT_TRUE(scare->SpawnedNPCs().empty()) << "forgotten once the scripts ended";
    EXPECT_FALSE(butcher->Audio()->isPlaying()) << "the loop stops with the despawn";
    EXPECT_EQ(hand->Dragged(), nullptr);

    const std::vector<std::string> butcherLine = {
        "scare fired",         "NPCButcher 0 WalkTo",  "NPCButcher 0 RotateTo",
        "NPCButcher 0 Attack", "NPCButcher 0 DragNPC", "NPCButcher 0 RunTo",
        "NPCButcher 0 Wait",   "NPCButcher 0 Despawn", "NPCButcher 0 end"};
    const std::vector<std::string> victimLine = {"NPCPrisoner 0 Idle",    "NPCPrisoner 0 Fear",
                                                 "NPCPrisoner 0 Dead",    "NPCPrisoner 0 Wait",
                                                 "NPCPrisoner 0 Despawn", "NPCPrisoner 0 end"};
    std::vector<std::string> butcherSeen, victimSeen;
    for (const std::string& l : w.ScriptLines())
        (l.starts_with("NPCPrisoner") ? victimSeen : butcherSeen).push_back(l);
    EXPECT_EQ(butcherSeen, butcherLine);
    EXPECT_EQ(victimSeen, victimLine);

    // Back from the pool, the victim is whole: limbs on, joints unbreakable, the body animated.
    NPC* again = w.spawn()->SpawnNPC(w.Get<NPCSpawnPoint>("VictimPoint"));
    ASSERT_EQ(again, victim);
    w.Frames(1);
    EXPECT_TRUE(victim->IsAlive());
    EXPECT_TRUE(victim->GetRagdoll()->Bodies().front()->isKinematic());
    EXPECT_TRUE(victim->Animation()->enabled());
    for (SeparableBodypart* limb : Limbs(*victim)) {
        EXPECT_FALSE(limb->ToShow.front()->activeSelf());
        EXPECT_TRUE(limb->ToHide.front()->activeSelf());
        ASSERT_NE(limb->Joint(), nullptr);
        EXPECT_GE(limb->Joint()->breakForce(), engine::physics::kUnbreakable);
    }
    EXPECT_TRUE(victim->IsScriptRunning()) << "its script starts over";
}
