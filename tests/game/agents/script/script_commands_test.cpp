// The script runner and its commands on a character spawned at a probe point: when each command
// finishes, the hand-over a frame later, waiting out of the player's view, turning and sliding,
// the thrown ragdoll, the death pose kept until cleared, and scripts that cannot run.
#include <functional>

#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "game/agents/Ragdoll.h"
#include "game/player/Player.h"
#include "game/round/AudioManager.h"
#include "game/world/AIScriptScaryObject.h"
#include "game/world/AnimatedInteractiveObjects.h"
#include "support/TestLevel.h"

using namespace game;

using namespace test;
using engine::Vec3;

namespace {

// The marks below are chosen around this point: "Near" is 2.83 m away, "Far" 11 m, "Ahead" 2 m to
// the west and "Behind" 4 m to the east.
const Vec3 kProbe{14, 0, 5};

// The probe's script: the record, then an endless idle so the hand-over shows.
Level Probe(json record, std::function<void(json&)> more = {}) {
    // Both are captured by value, so the edit stays valid even if it runs after Probe has
    // returned.
    return ScriptLevel().Scene([record, more](json& s) {
        NoScare(s);
        AddMark(s, "Near", {16, 0, 3});
        AddMark(s, "Far", {3, 0, 5});
        AddMark(s, "Ahead", {12, 0, 5});
        AddMark(s, "Behind", {18, 0, 5});
        // "Dark" starts inactive, so that ActivateObject has something to switch on.
        AddMark(s, "Dark", {16, 0, 8});
        (*FindNode(s, "Dark"))["active"] = false;
        AddProbe(s, "NPCPrisoner", kProbe, json::array({record, {{"Type", "Idle"}, {"Duration", -1}}}));
        // Runs last, so a test can change what was set up above. An empty function has to be
        // skipped, as calling it would throw.
        if (more) more(s);
    });
}

// Frames until the runner moves past the first command; -1 when it has not within the limit.
int HandOverFrame(TestLevel& w, NPC& npc, ECommandType type, int limit = 60) {
    const AIScriptCommandData* first = npc.ScriptManager()->CurrentCommand()->Data;
    for (int frame = 1; frame <= limit; ++frame) {
        w.Frames(1);
        const AIScriptCommand* c = npc.ScriptManager()->CurrentCommand();
        // The type alone is not enough: in the "Idle by time" case an Idle follows an Idle, and
        // only the different record shows the hand-over. No command at all means the script has
        // ended and counts as well.
        if (!c || c->Type() != type || c->Data != first) return frame;
    }
    return -1;
}

struct FinishCase {
    const char* name;
    json record;
    int earliest, latest; // hand-over frame range; -1: not within the limit
};

} // namespace

TEST(ScriptCommands, EachCommandFinishesByItsOwnRule) {
    const json door = "@door1";
    // At 50 frames a second 0.1 s takes five updates and the hand-over comes a frame later, which
    // gives 6; 7 leaves room for rounding in the summed time. A Duration of -1 sets no time limit,
    // so such a walk has to end by arriving: 2.83 m at 1.5 m/s is below two seconds, well within
    // 20 to 200 frames. "Far" is too distant to reach in 0.1 s, so there it must be the time that
    // ends the walk.
    const std::vector<FinishCase> cases = {
        {"Idle by time", {{"Type", "Idle"}, {"Duration", 0.1}}, 6, 7},
        {"Idle without a limit", {{"Type", "Idle"}, {"Duration", -1}}, -1, -1},
        {"Dead by time", {{"Type", "Dead"}, {"Duration", 0.1}}, 6, 7},
        {"Attack by time", {{"Type", "Attack"}, {"Attack", 1}, {"Duration", 0.1}}, 6, 7},
        {"AttackFloor by time", {{"Type", "AttackFloor"}, {"Attack", 2}, {"Duration", 0.1}}, 6, 7},
        {"Fear by time", {{"Type", "Fear"}, {"Duration", 0.1}}, 6, 7},
        {"SpawnDecal by time", {{"Type", "SpawnDecal"}, {"Duration", 0.1}}, 6, 7},
        {"ActivateObject by time",
         {{"Type", "ActivateObject"}, {"SceneObject", "@Dark"}, {"Duration", 0.1}},
         6,
         7},
        {"DeactivateObject by time",
         {{"Type", "DeactivateObject"}, {"SceneObject", "@Near"}, {"Duration", 0.1}},
         6,
         7},
        {"SpawnNPC by time",
         {{"Type", "SpawnNPC"},
          {"SpawnPoint", "scene/GameplayDirector/Scene/ButcherPoint"},
          {"Duration", 0.1}},
         6,
         7},
        {"Interact by time",
         {{"Type", "Interact"}, {"Interaction", door}, {"IsOpen", true}, {"Duration", 0.1}},
         6,
         7},
        {"DragNPC by time", {{"Type", "DragNPC"}, {"DragPoint", "Chest"}, {"Duration", 0.1}}, 6, 7},
        {"AddForce by time",
         {{"Type", "AddForce"}, {"Destination", "@Near"}, {"Speed", 5}, {"Duration", 0.1}},
         6,
         7},
        {"Despawn at once", {{"Type", "Despawn"}}, 1, 1},
        {"Wait without a limit ends at once", {{"Type", "Wait"}, {"Duration", -1}}, 2, 2},
        {"Wait by time", {{"Type", "Wait"}, {"Duration", 0.1}}, 6, 7},
        {"WalkTo on arrival", {{"Type", "WalkTo"}, {"Destination", "@Near"}, {"Duration", -1}}, 20, 200},
        {"WalkTo by time", {{"Type", "WalkTo"}, {"Destination", "@Far"}, {"Duration", 0.1}}, 6, 7},
        {"RunTo on arrival", {{"Type", "RunTo"}, {"Destination", "@Near"}, {"Duration", -1}}, 5, 60},
        {"Move on arrival", {{"Type", "Move"}, {"Destination", "@Near"}, {"Duration", -1}}, 3, 3},
        {"RotateTo never by time",
         {{"Type", "RotateTo"}, {"Destination", "@Behind"}, {"Duration", 0.1}},
         -1,
         -1},
    };
    for (const FinishCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh level for each case, since commands open doors, spawn characters and switch
        // objects.
        TestLevel w(Probe(c.record));
        ASSERT_TRUE(w.loaded) << w.loadError;
        w.UntilRunning();
        NPC* npc = w.SpawnProbe();
        ASSERT_NE(npc, nullptr);
        ASSERT_TRUE(npc->IsScriptRunning());
        const ECommandType type = npc->ScriptManager()->CurrentCommand()->Type();
        // The latest allowed frame is also the limit, so a hand-over that comes too late returns
        // -1 and fails the lower bound. Cases that must not finish are watched for 60 frames, far
        // more than their 0.1 s.
        const int frame = HandOverFrame(w, *npc, type, c.latest < 0 ? 60 : c.latest);
        if (c.latest < 0) {
            EXPECT_EQ(frame, -1);
            continue;
        }
        EXPECT_GE(frame, c.earliest);
        EXPECT_LE(frame, c.latest);
    }
}

TEST(ScriptCommands, CommandsActOnTheCharacterAndTheLevel) {
    {
        TestLevel w(
            Probe({{"Type", "Interact"}, {"Interaction", "@door1"}, {"IsOpen", true}, {"Duration", 0.1}}));
        w.UntilRunning();
        ASSERT_NE(w.SpawnProbe(), nullptr);
        // No frame has passed since the spawn: the first command acts as soon as the script
        // starts.
        EXPECT_TRUE(w.Get<OpenableInteractiveObject>("Door1")->IsOpen())
            << "an openable brought to the wanted state";
    }
    {
        TestLevel w(Probe({{"Type", "ActivateObject"}, {"SceneObject", "@Dark"}, {"Duration", 0.1}}));
        w.UntilRunning();
        w.SpawnProbe();
        // Asks the loaded record for its object, which is the very one the command was given.
        EXPECT_TRUE(w.Get<NPCSpawnPoint>("Probe")->Commands().Data[0].SceneObject->activeSelf());
    }
    {
        TestLevel w(Probe({{"Type", "WalkTo"}, {"Destination", "@Near"}, {"Duration", -1}}));
        w.UntilRunning();
        NPC* npc = w.SpawnProbe();
        EXPECT_TRUE(npc->Animation()->GetBool("Walk"));
        w.Frames(1); // the route is planned in the navigation update
        EXPECT_FLOAT_EQ(npc->Speed(), 1.5f) << "the default walking speed";
        // The second record is the endless idle, so seeing Idle means the walk has been handed
        // over. Five seconds are ample for a walk of about two.
        ASSERT_TRUE(w.StepUntil(
            5, [&] { return npc->ScriptManager()->CurrentCommand()->Type() == ECommandType::Idle; }));
        // Arrival is accepted at a short distance from the mark. The start is 2.83 m away, so
        // standing still cannot pass.
        EXPECT_LE(glm::distance(npc->Position(), Vec3(16, 0, 3)), 0.6f);
        EXPECT_FALSE(npc->Animation()->GetBool("Walk"));
        EXPECT_TRUE(npc->Animation()->GetBool("Idle"));
        EXPECT_EQ(npc->Speed(), 0.f) << "stopped on arrival";
    }
    {
        TestLevel w(Probe({{"Type", "SpawnNPC"},
                           {"SpawnPoint", "scene/GameplayDirector/Scene/ButcherPoint"},
                           {"Duration", 0.1}}));
        w.UntilRunning();
        w.SpawnProbe();
        // The butcher is there without a frame in between, as SpawnNPC also acts when the script
        // starts.
        NPC* butcher = w.Spawned(ENPCType::NPCButcher);
        ASSERT_NE(butcher, nullptr);
        EXPECT_TRUE(butcher->IsScriptRunning()) << "the new one starts its own point's script";
    }
    {
        TestLevel w(Probe({{"Type", "Attack"}, {"Attack", 2}, {"Duration", 0.1}}));
        w.UntilRunning();
        NPC* npc = w.SpawnProbe();
        EXPECT_EQ(npc->Animation()->GetInt("Attack"), 2);
        // One frame more than the latest hand-over of a 0.1 s command, so the attack number must
        // be back at 0.
        w.Frames(8);
        EXPECT_EQ(npc->Animation()->GetInt("Attack"), 0);
    }
}

TEST(ScriptCommands, DeadWithoutARagdollKeepsTheDeadPoseUntilTheCommandEnds) {
    TestLevel w(Probe({{"Type", "Dead"}, {"IsSilent", true}, {"Duration", 0.5}}));
    w.UntilRunning();
    NPC* npc = w.SpawnProbe();
    EXPECT_FALSE(npc->IsAlive());
    // The body stays kinematic, so the pose comes from the animator's "Dead" flag and not from the
    // physics.
    EXPECT_TRUE(npc->GetRagdoll()->Bodies().front()->isKinematic()) << "no ragdoll";
    // 0.4 s is inside the command's 0.5 s and the next step, to 0.6 s, is past its end, so the two
    // checks stand on either side of the hand-over.
    w.Step(0.4f);
    EXPECT_TRUE(npc->Animation()->GetBool("Dead"));
    w.Step(0.2f);
    EXPECT_FALSE(npc->Animation()->GetBool("Dead")) << "cleared when the runner moved on";
}

TEST(ScriptCommands, AddForceThrowsTheRagdollTowardTheDestinationByTheDragPoint) {
    for (const char* point : {"Head", "Chest"}) {
        SCOPED_TRACE(point);
        TestLevel w(Probe({{"Type", "AddForce"},
                           {"Destination", "@Ahead"},
                           {"DragPoint", point},
                           {"Speed", 40},
                           {"Duration", 1}}));
        w.UntilRunning();
        NPC* npc = w.SpawnProbe();
        EXPECT_FALSE(npc->IsAlive());
        // A few frames let the physics turn the push into a velocity before it is read.
        w.Frames(3);
        // The comparison goes through a string_view because == on two char pointers would compare
        // addresses, not text.
        const DragPoint* grip = npc->GetDragPoint(
            std::string_view(point) == "Head" ? DragPoint::EDragPoint::Head : DragPoint::EDragPoint::Chest);
        ASSERT_NE(grip, nullptr);
        EXPECT_FALSE(grip->Body()->isKinematic());
        // The probe stands at x = 14 and "Ahead" at x = 12, so a throw toward it has a negative x
        // velocity.
        EXPECT_LT(grip->Body()->velocity().x, -1.f) << "thrown west, toward the destination";
    }
}

TEST(ScriptCommands, RotateToWithoutSpeedNeverTurnsAndOnlyAFacingStartFinishes) {
    struct Case {
        const char* destination;
        float speed;
        int handOver; // -1: never within a second
    };
    // The probe faces west: "Ahead" is in front, "Behind" at its back.
    for (const Case c : {Case{"@Behind", 0, -1}, Case{"@Ahead", 0, 2}, Case{"@Behind", 10, -2}}) {
        SCOPED_TRACE(std::string(c.destination) + " at " + std::to_string(c.speed));
        TestLevel w(Probe(
            {{"Type", "RotateTo"}, {"Destination", c.destination}, {"Speed", c.speed}, {"Duration", 0}}));
        w.UntilRunning();
        NPC* npc = w.SpawnProbe();
        // Kept so that the cases without speed can be checked for not having turned at all.
        const engine::Quat start = npc->transform().rotation();
        // 50 frames are the second within which the first case must not finish.
        const int frame = HandOverFrame(w, *npc, ECommandType::RotateTo, 50);
        // -2 marks the case that turns over several frames. No exact frame is expected, but a
        // result of -1 fails here too, so the turn must finish within the limit. A forward x above
        // 0.9 is within about 26 degrees of east.
        if (c.handOver == -2) {
            EXPECT_GT(frame, 2) << "turned over some frames";
            EXPECT_GT(npc->Forward().x, 0.9f) << "now facing east";
        } else {
            EXPECT_EQ(frame, c.handOver);
        }
        // Holds for both cases without speed: the one that finishes does so because it already
        // faces its mark, not because it was turned.
        if (c.speed == 0) {
            EXPECT_EQ(npc->transform().rotation(), start);
        }
    }
}

TEST(ScriptCommands, MoveSlidesAtOnceWithoutTimeAndInProportionWithIt) {
    {
        TestLevel w(Probe({{"Type", "Move"}, {"Destination", "@Ahead"}, {"Duration", 0}}));
        w.UntilRunning();
        NPC* npc = w.SpawnProbe();
        // The first update moves it and ends the command; the hand-over is seen one frame later,
        // in the second.
        EXPECT_EQ(HandOverFrame(w, *npc, ECommandType::Move), 2)
            << "finished by its time in the first update";
        EXPECT_NEAR(npc->Position().x, 12, 0.05f) << "on the point, not past it";
    }
    {
        TestLevel w(Probe({{"Type", "Move"}, {"Destination", "@Ahead"}, {"Duration", 2}}));
        w.UntilRunning();
        NPC* npc = w.SpawnProbe();
        const float start = npc->Position().x;
        w.Frames(1);
        const float first = start - npc->Position().x;
        // A step is the speed times the distance left times the frame. Here 2 m in 2 s gives a
        // speed of 1, and with 2 m left the first step is 2 * kFrame.
        EXPECT_NEAR(first, 2.f / 2 * 2 * kFrame, 0.005f) << "speed = distance / duration";
        const float before = npc->Position().x;
        w.Frames(1);
        // After the first step less than 2 m is left, so the second one must be shorter. A slide
        // at constant speed would make them equal.
        EXPECT_LT(before - npc->Position().x, first) << "a step in proportion to what is left";
        const int frame = HandOverFrame(w, *npc, ECommandType::Move, 200);
        EXPECT_GT(frame, 0);
        // Because the steps shrink with the distance, the slide may end short of the point, and up
        // to 1.05 m is accepted.
        EXPECT_LT(glm::distance(npc->Position(), Vec3(12, 0, 5)), 1.05f);
    }
}

TEST(ScriptCommands, WaitOutOfViewEndsOnlyOnceThePlayerLooksAwayFromFarEnough) {
    TestLevel w(Probe({{"Type", "Wait"}, {"IsOutOfFOV", true}, {"Duration", 0.2}, {"Distance", 5}}));
    w.UntilRunning();
    // The player stands 3 m east of the probe and looks west, straight at it.
    w.PlacePlayer({17, 0.05f, 5}, {-1, 0, 0});
    NPC* npc = w.SpawnProbe();
    const auto waiting = [&] { return npc->ScriptManager()->CurrentCommand()->Type() == ECommandType::Wait; };
    // Four seconds against a Duration of 0.2: if the time ran while the character is in view, the
    // wait would be long over.
    w.Step(4);
    EXPECT_TRUE(waiting()) << "looked at all along";
    w.PlacePlayer({17, 0.05f, 5}, {0.3f, 0, 1});
    w.Step(4);
    EXPECT_TRUE(waiting()) << "looking away, but 3 m is not farther than 5";
    // Now 5.5 m away, beyond the 5 m asked for, but looking at the character for one frame before
    // turning away.
    w.PlacePlayer({19.5f, 0.05f, 5}, {-1, 0, 0});
    w.Frames(1);
    w.PlacePlayer({19.5f, 0.05f, 5}, {1, 0, 0});
    int frames = 0;
    // The comma expression counts each poll that still finds the command waiting and then yields
    // false, so the stepping goes on.
    ASSERT_TRUE(w.StepUntil(4, [&] { return !waiting() || (++frames, false); }));
    // 0.2 s is ten frames. Had the earlier waiting counted, the command would have ended almost at
    // once after the player turned away.
    EXPECT_GE(frames, 10) << "a glance back started the time over";
}

TEST(ScriptCommands, TheScriptEndsAfterItsLastCommandAndARecordWithoutACommandStopsIt) {
    {
        TestLevel w(Probe({{"Type", "Idle"}, {"Duration", 0.1}}));
        w.UntilRunning();
        AIScriptDataList& script = w.Get<NPCSpawnPoint>("Probe")->Commands();
        // Drops the endless idle that Probe appends, and does so before the spawn, so the script
        // has a real end.
        script.Data.resize(1); // only the short idle
        NPC* npc = w.SpawnProbe();
        ASSERT_TRUE(npc->IsScriptRunning());
        ASSERT_TRUE(w.StepUntil(1, [&] { return !npc->IsScriptRunning(); }));
        EXPECT_TRUE(npc->IsSpawned()) << "no despawn: it stays where it is";
    }
    {
        TestLevel w(Probe({{"Type", "Idle"}, {"Duration", 0.1}}));
        w.UntilRunning();
        AIScriptDataList& script = w.Get<NPCSpawnPoint>("Probe")->Commands();
        // 99 stands for no command. The script is now the short idle, this record and a copy of
        // the idle, so a runner that skipped the bad record would go on to the third.
        script.Data[1].Type = static_cast<ECommandType>(99);
        script.Data.push_back(script.Data[0]);
        NPC* npc = w.SpawnProbe();
        ASSERT_TRUE(w.StepUntil(1, [&] { return !npc->IsScriptRunning(); }));
        w.Step(1);
        EXPECT_FALSE(npc->IsScriptRunning()) << "the records after it never run";
        const auto lines = w.ScriptLines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "NPCPrisoner 0 unknown"), 1);
        // A second Idle line could only come from the copy behind the unknown record, so exactly
        // one shows that the script stopped there.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "NPCPrisoner 0 Idle"), 1);
    }
}

TEST(ScriptCommands, APointWithoutATemplateAndAScareWithoutPointsBringNobody) {
    TestLevel w(Probe({{"Type", "Idle"}}, [](json& s) {
        // Removing the template leaves the probe point in place but with nothing to spawn from.
        auto& templates = ComponentOf(*FindNode(s, "SpawnManager"), "SpawnManager")["NPCTemplates"];
        templates.erase(templates.begin()); // the prisoner
        (*FindNode(s, "Scene"))["children"].push_back(
            {{"name", "Scare"},
             {"transform", {{"position", {17, 0, 5}}}},
             {"components",
              json::array({{{"type", "AIScriptScaryObject"},
                            {"ActivationType", "Immediate"},
                            {"Range", {{"Min", 0}, {"Max", 3}}},
                            {"Spawnpoints", json::array({"scene/GameplayDirector/Scene/ButcherPoint",
                                                         "scene/GameplayDirector/Scene/VictimPoint"})}}})}});
    }));
    ASSERT_TRUE(w.loaded) << w.loadError;
    w.UntilRunning();
    EXPECT_EQ(w.SpawnProbe(), nullptr) << "no prisoner template";
    // The points are destroyed after loading and not left out of the scene, so the scare really
    // holds references to objects that are gone.
    auto* scare = w.Get<AIScriptScaryObject>("Scare");
    // Both points go before the scare fires.
    w.world->Destroy(&w.Get<NPCSpawnPoint>("ButcherPoint")->gameObject());
    w.world->Destroy(&w.Get<NPCSpawnPoint>("VictimPoint")->gameObject());
    // Waits until the activation has been counted, so the empty results below come from a scare
    // that fired and not from one still to fire. An activation counts even if it brings nobody.
    ASSERT_TRUE(w.StepUntil(2, [&] { return scare->CurrentActivations() == 1; }));
    EXPECT_TRUE(scare->SpawnedNPCs().empty());
    EXPECT_FALSE(scare->IsRunning());
    EXPECT_TRUE(w.spawn()->NPCs().empty());
    // One more second shows that the scare does not start running later either.
    w.Step(1);
    EXPECT_FALSE(scare->IsRunning());
}

TEST(ScriptCommands, AMisspeltKeyInAScriptNamesTheFileAndTheRecord) {
    // The wrong key is deliberate. Loading must fail on it, and the round is not started, since
    // there is no level to run.
    TestLevel w(Probe({{"Type", "Idle"}, {"Durration", 1}}));
    EXPECT_FALSE(w.loaded);
    EXPECT_NE(w.loadError.find("ScriptedSceneTest"), std::string::npos) << w.loadError;
    // The message has to lead to the place: the scene file, the object that holds the script, and
    // the key as it was written.
    EXPECT_NE(w.loadError.find("Probe"), std::string::npos) << w.loadError;
    EXPECT_NE(w.loadError.find("Durration"), std::string::npos) << w.loadError;
}

TEST(ScriptCommands, ACommandsSoundPlaysFromTheCharacterOrOnTheScareChannel) {
    for (const bool is3D : {true, false}) {
        SCOPED_TRACE(is3D ? "3-D" : "scare channel");
        TestLevel w(Probe({{"Type", "Idle"}, {"Sound", "Audio/scare_whisper"}, {"Is3DSound", is3D}}));
        w.UntilRunning();
        engine::audio::AudioSource* scary = w.director()->GetAudioManager()->Scary();
        // Silences the channel first, because a sound already playing there would be taken for the
        // command's own.
        scary->Stop();
        ASSERT_NE(w.SpawnProbe(), nullptr);
        // For the 3-D case this shows only that the scare channel stays silent; the other case
        // must be heard on it right after the spawn.
        EXPECT_EQ(scary->isPlaying(), !is3D);
    }
}
