// Skeletons in the animator: states play a skinned model's clips, cross-fade, move the object by
// the clip's root, put nodes named like joints where the joints are, hand the pose to those nodes
// and blend back, and name what is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Models.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/world/World.h"

using namespace engine;
using namespace engine::anim;
namespace fs = std::filesystem;

namespace {

// The column: Hips at the origin, Spine 0.5 above, Head 0.5 above that. "walk" (1 s) carries the
// hips 2 m along +Z and turns the spine a quarter, leaning the head to +X; "idle" (0.5 s) lifts
// the head 0.5 m at its second key.
const char* kController = R"({
  "parameters": [{"name": "go", "type": "bool"}],
  "layers": [{"name": "Base", "defaultState": "Idle", "states": [
      {"name": "Idle", "clip": "idle"},
      {"name": "Walk", "clip": "walk", "loop": true},
      {"name": "March", "clip": "walk", "loop": true, "rootMotion": {"fromClip": true}}],
    "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"parameter": "go"}], "duration": 0.5}]}]})";

class SkeletonTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("horror_skeleton_" + std::to_string(::getpid()));
    std::unique_ptr<World> world;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "Models");
        fs::copy(fs::path(HORROR_CONTENT_DIR) / "Project", dir / "Project", fs::copy_options::recursive);
        fs::copy_file(fs::path(HORROR_FIXTURES_DIR) / "gltf/column.glb", dir / "Models/column.glb");
        fs::copy_file(fs::path(HORROR_CONTENT_DIR) / "Models/Test/Walker.glb", dir / "Models/walker.glb");
        world = std::make_unique<World>(WorldDef{.contentDir = dir});
    }
    void TearDown() override {
        world.reset();
        fs::remove_all(dir);
    }

    Animator* Make(const char* text, std::vector<const char*> children = {"Head"},
                   const char* model = "Models/column") {
        GameObject* go = world->CreateObject("Column");
        for (const char* c : children)
            world->CreateObject(c, &go->transform());
        go->AddComponent<render::SkinnedMeshRenderer>()->model = model;
        std::string error;
        auto* a = go->AddComponent<Animator>();
        a->SetController(AnimatorController::Parse(text, "column.json", error));
        EXPECT_EQ(error, "");
        return a;
    }
    void Run(int frames, float dt = 0.05f) {
        for (int i = 0; i < frames; ++i)
            world->animation().Evaluate(dt);
    }
    static Vec3 Joint(const Animator& a, const char* name) {
        Vec3 p;
        Quat q;
        EXPECT_TRUE(a.GetJointPose(a.JointId(name), p, q)) << name;
        return p;
    }
};

} // namespace

TEST_F(SkeletonTest, ClipStatesPoseJointsAndNodesAndCrossFade) {
    Animator* a = Make(kController);
    Transform* head = a->transform().Find("Head");
    ASSERT_TRUE(a->skeleton());
    EXPECT_FLOAT_EQ(a->GetCurrentState().length, 0.5f) << "a state without a duration lasts as long as its clip";
    Run(4); // 0.2 s of idle: the head at its first key
    EXPECT_NEAR(Joint(*a, "Head").y, 1.0f, 1e-5f);
    Run(7); // idle holds its last key once it is over
    EXPECT_NEAR(Joint(*a, "Head").y, 1.5f, 1e-5f);
    EXPECT_NEAR(glm::distance(head->position(), Joint(*a, "Head")), 0, 1e-5f) << "the node named Head follows";

    // Half-way through the cross-fade the hips are half-way between idle's rest and walk's stride.
    a->SetBool("go", true);
    Run(1, 0.f); // the transition starts
    Run(5);      // 0.25 s of 0.5: walk at 0.25 s puts the hips at 0.5 m, weighted by a half
    EXPECT_TRUE(a->IsInTransition());
    EXPECT_NEAR(Joint(*a, "Hips").z, 0.25f, 1e-4f);
    Run(5);
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_NEAR(Joint(*a, "Hips").z, 1.0f, 1e-4f);

    // The renderer draws with the joints' matrices: the head's bind place goes where the head is.
    auto* skin = a->GetComponent<render::SkinnedMeshRenderer>();
    const int h = a->JointId("Head");
    const Vec3 bindHead(0, 1, 0);
    EXPECT_NEAR(glm::distance(Vec3(skin->matrices()[h] * Vec4(bindHead, 1)),
                              Vec3(a->transform().worldToLocal() * Vec4(Joint(*a, "Head"), 1))),
                0, 1e-4f);
    EXPECT_EQ(skin->skinCount, 3);
}

TEST_F(SkeletonTest, RootMotionFromTheClipMovesTheObjectAndKeepsTheRootAboveIt) {
    Animator* a = Make(kController);
    a->transform().SetRotation(glm::angleAxis(glm::radians(90.f), Vec3(0, 1, 0))); // facing +X
    a->Play("March");
    Run(10); // half a stride: 1 m of the clip's 2
    EXPECT_NEAR(glm::distance(a->transform().position(), Vec3(1, 0, 0)), 0, 1e-3f);
    EXPECT_NEAR(glm::distance(Joint(*a, "Hips"), a->transform().position()), 0, 1e-3f);
    Run(20); // across the loop's end the way goes on
    EXPECT_NEAR(a->transform().position().x, 3, 1e-3f);
}

TEST_F(SkeletonTest, NodesTakeThePoseAndHandItBack) {
    Animator* a = Make(kController, {"Spine"});
    Run(2);
    Transform* spine = a->transform().Find("Spine");
    // Limp: the spine's node (a ragdoll body) lies on its side, and the head hangs from it.
    a->SetPoseFromNodes(true);
    spine->SetPosition(Vec3(0.5f, 0, 0));
    spine->SetRotation(glm::angleAxis(glm::radians(-90.f), Vec3(0, 0, 1)));
    Run(1);
    EXPECT_NEAR(glm::distance(Joint(*a, "Head"), Vec3(1.0f, 0, 0)), 0, 1e-4f);
    // Getting up: from there back into the clip over 0.4 s.
    a->SetPoseFromNodes(false, 0.4f);
    Run(4);
    const Vec3 mid = Joint(*a, "Head");
    EXPECT_GT(mid.x, 0.05f);
    EXPECT_GT(mid.y, 0.2f);
    Run(6);
    EXPECT_NEAR(glm::distance(Joint(*a, "Head"), Vec3(0, 1.5f, 0)), 0, 1e-4f) << "back in the idle clip";
}

TEST_F(SkeletonTest, NamedJointNodesKeepTheirPoseAndDriveFromWhereTheySat) {
    GameObject* go = world->CreateObject("Column");
    GameObject* body = world->CreateObject("Torso", &go->transform());
    body->transform().SetLocalPosition(Vec3(0.2f, 0.3f, 0));
    go->AddComponent<render::SkinnedMeshRenderer>()->model = "Models/column";
    auto* a = go->AddComponent<Animator>();
    a->SetJointNodes({{"Spine", "Torso"}});
    std::string error;
    a->SetController(AnimatorController::Parse(kController, "column.json", error));
    a->Play("Walk");
    Run(4);
    EXPECT_NEAR(glm::distance(body->transform().position(), Vec3(0.2f, 0.3f, 0)), 0, 1e-6f)
        << "the body keeps its own pose while the clip plays";
    EXPECT_GT(Joint(*a, "Hips").z, 0.3f);
    // Limp: the spine keeps the place it had against its body at rest, 0.2 m in and 0.2 m up.
    a->SetPoseFromNodes(true);
    body->transform().SetPosition(Vec3(1.2f, 0.3f, 0));
    Run(1);
    EXPECT_NEAR(glm::distance(Joint(*a, "Spine"), Vec3(1.0f, 0.5f, 0)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(Joint(*a, "Head"), Vec3(1.0f, 1.0f, 0)), 0, 1e-4f);
    EXPECT_EQ(world->contentError(), "");
    EXPECT_EQ(a->JointIdOfNode(body->transform()), a->JointId("Spine"));

    // A joint or a node that is not there is bad content naming the animator and the name.
    GameObject* other = world->CreateObject("Other");
    other->AddComponent<render::SkinnedMeshRenderer>()->model = "Models/column";
    auto* b = other->AddComponent<Animator>();
    b->SetJointNodes({{"Tail", "Torso"}});
    b->SetController(AnimatorController::Parse(kController, "column.json", error));
    EXPECT_NE(world->contentError().find("Other: animator joint node 'Tail': no joint"), std::string::npos)
        << world->contentError();
}

TEST_F(SkeletonTest, TheHeadTurnsToItsLookTarget) {
    Animator* a = Make(kController);
    a->SetLookAtPosition(Vec3(5, 1, 0));
    a->SetLookAtWeight(1);
    Run(1);
    Vec3 p;
    Quat q;
    ASSERT_TRUE(a->GetJointPose(a->JointId("Head"), p, q));
    EXPECT_NEAR(glm::dot(q * Vec3(0, 0, 1), Vec3(1, 0, 0)), 1, 1e-4f);
}

TEST_F(SkeletonTest, AStateNamingAMissingClipIsBadContentNamingIt) {
    Make(R"({"layers": [{"name": "Base", "states": [{"name": "Crawl", "clip": "crawl"}]}]})");
    const std::string error = world->contentError();
    EXPECT_NE(error.find("state 'Crawl': no clip 'crawl' in model 'Models/column'"), std::string::npos) << error;
    EXPECT_NE(error.find("column.glb"), std::string::npos) << error;
}

TEST_F(SkeletonTest, ALimbThatComesOffTakesItsJointsAndTheRestPlaysOn) {
    Animator* a = Make(kController, {"Spine"});
    a->Play("Walk");
    Run(2);
    Transform* spine = a->transform().Find("Spine");
    a->DetachJoint(a->JointId("Spine"));
    spine->SetPosition(Vec3(3, 0.5f, 0)); // thrown off
    Run(4);
    EXPECT_NEAR(glm::distance(Joint(*a, "Spine"), Vec3(3, 0.5f, 0)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(Joint(*a, "Head"), Joint(*a, "Spine")), 0.5f, 1e-4f) << "the head goes with it";
    EXPECT_NEAR(Joint(*a, "Hips").z, 0.6f, 1e-4f) << "the hips walk on: 0.3 s of 2 m a second";
    a->ReattachJoints();
    Run(1);
    EXPECT_NEAR(glm::distance(Joint(*a, "Spine"), Joint(*a, "Hips") + Vec3(0, 0.5f, 0)), 0, 1e-4f);
}

TEST_F(SkeletonTest, ABlendMixesTheClipsEitherSideOfItsParameter) {
    Animator* a = Make(R"({"parameters": [{"name": "speed", "type": "float"}],
      "layers": [{"name": "Base", "states": [{"name": "Move", "loop": true,
        "blend": {"parameter": "speed", "clips": [{"clip": "idle", "at": 0}, {"clip": "walk", "at": 2}]}}]}]})");
    EXPECT_FLOAT_EQ(a->GetCurrentState().length, 1) << "as long as its longest clip";
    // At 0.5 s walk has carried the hips 1 m; idle keeps them at rest.
    for (const auto& [speed, z] : {std::pair{0.f, 0.f}, {1.f, 0.5f}, {2.f, 1.f}, {5.f, 1.f}}) {
        a->SetFloat("speed", speed);
        a->Play("Move", 0.5f);
        Run(1, 0.f);
        EXPECT_NEAR(Joint(*a, "Hips").z, z, 1e-4f) << speed;
    }
    // Half way, the cycle lasts half way between the clips' lengths (1 s and 0.5 s): 0.375 s on
    // is half a cycle, where walk has carried the hips 1 m, weighted by a half.
    a->SetFloat("speed", 1);
    a->Play("Move", 0);
    Run(1, 0.f);
    Run(3, 0.125f);
    EXPECT_NEAR(Joint(*a, "Hips").z, 0.5f, 1e-3f);
}

TEST_F(SkeletonTest, AHandReachesItsTargetThroughElbowAndShoulder) {
    // The walking figure's right hand hangs from its arm, which hangs from the spine.
    Animator* a = Make(R"({"layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "idle"}]}]})", {},
                       "Models/walker");
    Run(1);
    const Vec3 rest = Joint(*a, "RightHand");
    for (const Vec3 target : {rest + Vec3(0, 0.3f, 0.3f), rest + Vec3(0.2f, 0.5f, 0.1f)}) {
        a->SetIKPosition(AvatarIKGoal::RightHand, target);
        a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
        Run(1, 0.f); // the clip holds still
        EXPECT_NEAR(glm::distance(Joint(*a, "RightHand"), target), 0, 1e-3f);
    }
    a->SetIKPositionWeight(AvatarIKGoal::RightHand, 0);
    Run(1, 0.f);
    EXPECT_NEAR(glm::distance(Joint(*a, "RightHand"), rest), 0, 1e-4f) << "no weight, no reach";
}
