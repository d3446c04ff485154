// The agent model: initialization once, death, ragdolls, limbs that come off and the nearest
// character.
#include <gtest/gtest.h>

#include "engine/world/World.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "game/agents/AgentUtils.h"
#include "game/agents/Bodypart.h"
#include "game/agents/NPC.h"
#include "game/agents/Ragdoll.h"
#include "engine/anim/Animator.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "support/TestLevel.h"

using namespace game;

using namespace test;

namespace {

// Counts the callbacks an agent sends to its components, so a test can tell one call from two.
struct Counter : AgentComponent {
    int initialized = 0, spawned = 0, despawned = 0;
    void OnInitialize(Agent*) override { ++initialized; }
    void OnSpawn(Agent*) override { ++spawned; }
    void OnDespawn(Agent*) override { ++despawned; }
};

} // namespace

TEST(Agents, InitializeOnceSpawnDespawnAndKill) {
    TestLevel r;
    r.Frames(1);
    NPC* npc = r.world->CreateObject("Npc")->AddComponent<NPC>();
    auto* counter = npc->gameObject().AddComponent<Counter>();
    engine::GameObject* bones = r.world->CreateObject("Bones", &npc->transform());
    auto* ragdoll = bones->AddComponent<Ragdoll>();
    auto* body = bones->AddComponent<engine::physics::Rigidbody>();
    // The pose is set before Initialize. It is the one the bone is expected back at after Despawn,
    // whatever happened to it in between.
    bones->transform().SetLocalPosition({0, 1, 0});
    npc->Initialize(r.director());
    // The second call must change nothing: the counter below stays at 1.
    npc->Initialize(r.director());
    EXPECT_EQ(counter->initialized, 1);
    EXPECT_EQ(ragdoll->Owner(), npc);
    // The two are the Counter on the character itself and the Ragdoll on its child, so the search
    // reaches into children; the Rigidbody is not an agent component and is not counted.
    EXPECT_EQ(npc->Components().size(), 2u);
    npc->Spawn(nullptr);
    EXPECT_TRUE(npc->IsSpawned());
    npc->Kill(true, false, true);
    EXPECT_EQ(npc->Health(), 0.f);
    EXPECT_FALSE(body->isKinematic()) << "died as a ragdoll";
    // Moves the bone away as a fall would, so the last check proves that Despawn restores the pose
    // and did not merely find it unchanged.
    bones->transform().SetLocalPosition({3, 0, 0});
    npc->Kill(false, false, false); // no health left: nothing
    npc->Despawn();
    EXPECT_FALSE(npc->IsSpawned());
    EXPECT_EQ(counter->despawned, 1);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(bones->transform().localPosition(), engine::Vec3(0, 1, 0));
}

TEST(Agents, ASeparatedLimbWhoseJointBrokeGetsANewUnbreakableOneOnReset) {
    TestLevel r;
    r.Frames(1);
    engine::GameObject* torso = r.world->CreateObject("Torso");
    auto* torsoBody = torso->AddComponent<engine::physics::Rigidbody>();
    // Kinematic, so gravity does not pull the torso away while the arm hangs from it.
    torsoBody->SetKinematic(true);
    engine::GameObject* arm = r.world->CreateObject("Arm", &torso->transform());
    arm->AddComponent<engine::physics::Rigidbody>();
    auto* joint = arm->AddComponent<engine::physics::CharacterJoint>();
    joint->SetConnectedBody(torsoBody);
    engine::GameObject* whole = r.world->CreateObject("Whole", &arm->transform());
    engine::GameObject* stump = r.world->CreateObject("Stump", &arm->transform());
    stump->SetActive(false);
    auto* part = arm->AddComponent<SeparableBodypart>();
    part->ToHide.emplace_back(whole);
    part->ToShow.emplace_back(stump);
    part->Initialize(nullptr);
    part->Separate();
    EXPECT_FALSE(whole->activeSelf());
    EXPECT_TRUE(stump->activeSelf());
    // A separated limb keeps its joint, but one so weak that the physics can break it.
    EXPECT_EQ(joint->breakForce(), 1.f);
    r.world->Destroy(joint); // as the physics does with a broken joint
    // The pointer "joint" must not be used from here on; the checks below ask the part for its
    // joint instead.
    r.Frames(1);
    part->ResetToDefault();
    ASSERT_NE(part->Joint(), nullptr);
    EXPECT_EQ(part->Joint()->connectedBody(), torsoBody);
    EXPECT_GE(part->Joint()->breakForce(), engine::physics::kUnbreakable);
    EXPECT_TRUE(whole->activeSelf());
    EXPECT_FALSE(stump->activeSelf());
}

TEST(Agents, TheClosestCharacterIsNeverTheAskerAndTheEarlierWinsATie) {
    TestLevel r(RoundLevel().Scene([](json& s) {
        // The template is inactive and sits under GameplayDirector, because the path given to the
        // SpawnManager below names it there.
        json npc = {{"name", "Prisoner"},
                    {"active", false},
                    {"components",
                     json::array({{{"type", "NPC"}, {"NPCType", "NPCPrisoner"}, {"PreCacheAmount", 0}}})}};
        FindNode(s, "GameplayDirector")->at("children").push_back(npc);
        // Nodes are looked up again after the push: growing a children array can move its elements
        // and leave earlier pointers into it dangling.
        ComponentOf(*FindNode(s, "SpawnManager"), "SpawnManager")["NPCTemplates"] =
            json::array({"scene/GameplayDirector/Prisoner"});
        json& points = (*FindNode(s, "SpawnPoints"))["children"];
        // On the x axis the points lie at 2, -2 and 0. From C both others are 2 m away, a tie;
        // from A, C is 2 m away and B 4 m.
        for (auto [name, x] : {std::pair{"NpcA", 2}, std::pair{"NpcB", -2}, std::pair{"NpcC", 0}})
            points.push_back(
                {{"name", name},
                 {"transform", {{"position", {x, 0, 0}}}},
                 {"components", json::array({{{"type", "NPCSpawnPoint"}, {"NPCType", "NPCPrisoner"}}})}});
    }));
    ASSERT_TRUE(r.loaded) << r.loadError;
    r.Frames(1);
    NPC* a = r.spawn()->SpawnNPC(r.Get<NPCSpawnPoint>("NpcA"));
    NPC* b = r.spawn()->SpawnNPC(r.Get<NPCSpawnPoint>("NpcB"));
    NPC* c = r.spawn()->SpawnNPC(r.Get<NPCSpawnPoint>("NpcC"));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(AgentUtils::GetClosestNPC(c), a) << "a and b are as near; a came first";
    // The asker is 0 m from itself, so without being left out it would win each search.
    EXPECT_EQ(AgentUtils::GetClosestNPC(a), c);
}

TEST(Agents, ASkinnedCharacterGoesLimpIntoItsBodiesAndGetsUpFromThem) {
    TestLevel r;
    r.Frames(1);
    NPC* npc = r.world->CreateObject("Npc")->AddComponent<NPC>();
    engine::GameObject* bones = r.world->CreateObject("Bones", &npc->transform());
    bones->AddComponent<Ragdoll>();
    engine::GameObject* spine = r.world->CreateObject("Spine", &bones->transform());
    spine->AddComponent<engine::physics::Rigidbody>();
    npc->gameObject().AddComponent<engine::render::SkinnedMeshRenderer>()->model = "Models/Test/Walker";
    auto* animator = npc->gameObject().AddComponent<engine::anim::Animator>();
    std::string error;
    animator->SetController(engine::anim::AnimatorController::Parse(
        R"({"layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "idle", "loop": true}]}]})", "idle",
        error));
    npc->Initialize(r.director());
    npc->Spawn(nullptr);
    // The animator has to pose the skeleton before the joint can be read and the spine's body can
    // follow it.
    r.Frames(2);
    engine::Vec3 head, was;
    engine::Quat turn;
    // The head's height is taken before the kill, as the base for the comparison after the fall.
    ASSERT_TRUE(animator->GetJointPose(animator->JointId("Head"), was, turn));
    EXPECT_NEAR(glm::distance(spine->transform().position(), npc->transform().position() + engine::Vec3(0, 1.2f, 0)),
                0, 0.05f)
        << "the spine's body follows its joint";
    npc->Kill(true, false, true);
    EXPECT_TRUE(animator->poseFromNodes());
    // Read before any frame has passed since the kill, so the drop covers the whole fall.
    const float top = spine->transform().position().y;
    r.Frames(25); // the body falls
    const float drop = top - spine->transform().position().y;
    // Without a real fall the head check below would pass trivially, as a drop of 0 expects the
    // head where it was.
    EXPECT_GT(drop, 0.3f);
    ASSERT_TRUE(animator->GetJointPose(animator->JointId("Head"), head, turn));
    // The head has no body of its own here. It has to sink by as much as the spine's body did: for
    // a drop of 0.4 m it must be 0.4 m lower, give or take 0.05.
    EXPECT_NEAR(head.y, was.y - drop, 0.05f) << "the head hangs from the falling body";
    npc->Despawn();
    EXPECT_FALSE(animator->poseFromNodes()) << "got up: the clip poses the skeleton again";
}
