#pragma once
// Runs an animator controller on its object: parameters, one state machine per layer, node
// tracks on the object and its children, root motion, named bones and IK targets for the
// renderer. The animation system evaluates every enabled animator once per frame.
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorHost.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/data/Asset.h"
#include "engine/data/Enum.h"

namespace engine::render {
class SkinnedMeshRenderer;
struct Model;
} // namespace engine::render

namespace engine::anim {

enum class AvatarIKGoal { LeftHand = 0, RightHand = 1 };

// Standard names for the bones the game asks for; each is looked up like any bone name.
enum class HumanBone { Hips, Spine, Chest, Neck, Head, LeftHand, RightHand, LeftFoot, RightFoot, Count };
const EnumInfo& DescribeEnum(HumanBone);

struct IKGoalState {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    float positionWeight = 0; // [0, 1]
    float rotationWeight = 0; // [0, 1]
};

// What the renderer reads after the IK pass; world space.
struct IKState {
    Vec3 lookAtPosition{0};
    float lookAtWeight = 0;           // [0, 1]
    std::array<IKGoalState, 2> goals; // by AvatarIKGoal
};

// A bone name and the node it is: a path of names below the animator's object.
struct BoneBinding {
    std::string name;
    std::string node;
    void Reflect(Fields& f) {
        f.Field("name", name);
        f.Field("node", node);
    }
};

class Animator final : public Behaviour {
public:
    Animator();
    ~Animator() override;

    // Takes a controller made in code or loaded elsewhere; resets every parameter and state.
    void SetController(std::shared_ptr<AnimatorController> controller);
    const AnimatorController* controller() const { return m_Controller.Get(); }
    // Resolves tracks and bones again (after the object's children changed) and restarts.
    void Rebind();

    float speed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }
    bool applyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }

    // Parameters. Ids are resolved once per controller (-1 for a name it lacks); setting an
    // unknown id or name does nothing, reading one answers 0 / false.
    int ParameterId(std::string_view name) const;
    bool HasParameter(std::string_view name) const { return ParameterId(name) >= 0; }
    size_t parameterCount() const;
    const ParameterDef* GetParameter(int id) const;

    void SetFloat(int id, float value);
    void SetInt(int id, int value);
    void SetBool(int id, bool value);
    void SetTrigger(int id);
    void ResetTrigger(int id);
    float GetFloat(int id) const;
    int GetInt(int id) const;
    bool GetBool(int id) const; // also a trigger that is set

    // By name, for convenience; hot paths keep ids.
    void SetFloat(std::string_view name, float value) { SetFloat(ParameterId(name), value); }
    void SetInt(std::string_view name, int value) { SetInt(ParameterId(name), value); }
    void SetBool(std::string_view name, bool value) { SetBool(ParameterId(name), value); }
    void SetTrigger(std::string_view name) { SetTrigger(ParameterId(name)); }
    void ResetTrigger(std::string_view name) { ResetTrigger(ParameterId(name)); }
    float GetFloat(std::string_view name) const { return GetFloat(ParameterId(name)); }
    int GetInt(std::string_view name) const { return GetInt(ParameterId(name)); }
    bool GetBool(std::string_view name) const { return GetBool(ParameterId(name)); }

    // Plays a state from a normalized time at the next evaluation, leaving whatever the layer
    // plays (exit callbacks run). layer -1: the first layer that has the state. An unknown
    // state is refused with a warning.
    void Play(std::string_view stateName, float normalizedTime = 0, int layer = -1);
    void Play(int stateNameHash, float normalizedTime = 0, int layer = -1);

    size_t layerCount() const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // The state a layer plays (the source while a transition runs); invalid without one.
    StateInfo GetCurrentState(int layer = 0) const;
    // The state a running transition leads to; invalid when none runs.
    StateInfo GetNextState(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;

    // Root motion of the last evaluation: world movement and turn, and where the root goes.
    Vec3 deltaPosition() const { return m_DeltaPosition; }
    Quat deltaRotation() const { return m_DeltaRotation; }
    Vec3 rootPosition() const { return m_HasMotion ? m_RootPosition : transform().position(); }
    Quat rootRotation() const { return m_HasMotion ? m_RootRotation : transform().rotation(); }
    // Movement of the last evaluation divided by its frame time (zero for a zero frame).
    Vec3 velocity() const { return m_Velocity; }

    // Bones: named nodes of the character. Names from the bones table, else any descendant by
    // name; ids resolve once (-1 for none).
    int BoneId(std::string_view name);
    Transform* GetBoneTransform(int id) const;
    Transform* GetBoneTransform(std::string_view name) { return GetBoneTransform(BoneId(name)); }
    Transform* GetBoneTransform(HumanBone bone);

    // IK targets, kept for the renderer. Weights are clamped to [0, 1].
    void SetLookAtPosition(const Vec3& worldPosition) { m_IK.lookAtPosition = worldPosition; }
    void SetLookAtWeight(float weight);
    void SetIKPosition(AvatarIKGoal goal, const Vec3& worldPosition);
    void SetIKRotation(AvatarIKGoal goal, const Quat& worldRotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    Vec3 GetIKPosition(AvatarIKGoal goal) const { return m_IK.goals[Goal(goal)].position; }
    Quat GetIKRotation(AvatarIKGoal goal) const { return m_IK.goals[Goal(goal)].rotation; }
    float GetIKPositionWeight(AvatarIKGoal goal) const { return m_IK.goals[Goal(goal)].positionWeight; }
    float GetIKRotationWeight(AvatarIKGoal goal) const { return m_IK.goals[Goal(goal)].rotationWeight; }
    const IKState& ik() const { return m_IK; }

    // The skeleton of the skinned model on this object or below it, posed by the states' clips
    // every frame (IK applied). Null without one. A child node named like a joint (a hit box, a
    // ragdoll body) is put where the joint is each frame, unless the animator names its joints'
    // nodes ("jointNodes"): those keep the pose their own logic gives them and pose their joints
    // only while they drive (limp, or a limb that came off), each joint held where it sat
    // against its node at rest.
    const Skeleton* skeleton() const;
    int JointId(std::string_view name) const; // -1 for none
    // The joint a node poses (named for it, or named like it); -1 for none.
    int JointIdOfNode(const Transform& node) const;
    // A joint's pose in world space after this frame's evaluation; false for an unknown id.
    bool GetJointPose(int joint, Vec3& position, Quat& rotation) const;
    // While on, each joint that has a node of its name takes that node's pose (a limp ragdoll's
    // bodies), and the rest follow their parents; turned off, the skeleton blends from there back
    // into its clips over blendSeconds.
    void SetPoseFromNodes(bool on, float blendSeconds = 0.3f);
    // Names each joint's node (a path below this object) instead of finding nodes by the joints'
    // names; takes effect at the next bind (a controller set, or Rebind).
    void SetJointNodes(std::vector<BoneBinding> nodes) { m_JointNodeNames = std::move(nodes); }
    bool poseFromNodes() const { return m_PoseFromNodes; }
    // One joint and everything below it follows its node for good (a limb that came off), until
    // the joints are put back.
    void DetachJoint(int joint);
    void ReattachJoints();

    // This animator's instances of a state behaviour type, in controller order.
    template <class T>
    void GetBehaviours(std::vector<T*>& out) const {
        for (const auto& b : m_BehaviourInstances)
            if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
    }
    template <class T>
    T* GetBehaviour() const {
        for (const auto& b : m_BehaviourInstances)
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }

    void Reflect(Fields& f) override;
    void State(Fields& f) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AnimationSystem;

    struct ParamValue {
        float f = 0;
        int i = 0;
    };
    struct Pose {
        Vec3 v{0};
        Quat q{1, 0, 0, 0};
        bool written = false;
    };
    struct LayerState {
        int state = -1;
        float time = 0;     // seconds played in the state
        float prevTime = 0; // before this frame's advance, for exit times
        bool entered = false;
        int transition = -1;
        int next = -1;
        float nextTime = 0;
        float transitionElapsed = 0;
        int pendingPlay = -1;
        float pendingTime = 0;
        float weight = 1;
        std::vector<Pose> base; // node values when the running transition began
        std::vector<JointPose> skeletonBase; // the skeleton's pose then
        std::vector<int> clips;              // by state: into the model's clips, -1 for none
        std::vector<std::vector<int>> blends; // by state: the blend's clips, empty for none
        std::vector<float> durations;        // by state, seconds, where the layer plays clips
        bool clipped = false;                // some state's length comes from its clip
        // By state, for a looping blend of no given length: where its clips are in their cycle
        // (0 to 1), which moves at the pace of the clips mixed, and the state's time then.
        std::vector<float> phases, phaseTimes;
    };
    struct BoneSlot {
        std::string name;
        Ref<Transform> node;
    };

    static void Blend(const Pose& from, const Pose& to, float w, Pose& out);

    // Called by the animation system, in this order.
    void EvaluateStates(float dt);
    void ApplyRootMotion();
    void RunIKPass();
    void FinishSkeleton(float dt);

    void Bind();
    void EvaluateLayer(int layer, float dt, Vec2& motion, bool& anyMotion);
    ParamValue* Param(int id, ParameterType want) const;
    void Enter(int layer, int state, float time);
    void Exit(int layer, int state, float time);
    void UpdateBehaviours(int layer, int state, float time);
    bool ConditionsHold(const TransitionDef& t) const;
    bool ExitTimeReached(const LayerDef& def, const LayerState& ls, const TransitionDef& t) const;
    void StartTransition(int layer, int index);
    void SampleState(const StateDef& state, float duration, float time, std::vector<Pose>& out) const;
    void BindSkeleton(const std::string& where, const std::string& controllerName);
    // Samples a state's clip into out; false when it has none. motion gains the root joint's
    // movement over the ground from time - step to time, by weight, where the state asks for it.
    bool SampleClipState(int layer, int state, float time, float step, float weight,
                         std::vector<JointPose>& out, Vec3& motion);
    Vec3 RootAt(const Clip& clip, float time) const;
    // The root joint's way over the ground while a clip plays from t0 to t1 (its own seconds).
    Vec3 RootDelta(const Clip& clip, float t0, float t1, bool loop) const;
    // Model space of joints from first on, from the local pose (or their nodes, where they drive).
    void Compose(size_t first, const std::vector<JointPose>& local);
    void SolveIK(std::vector<JointPose>& local);
    // Turns a joint about its own place by a rotation in model space, and what hangs from it.
    void RotateJoint(int joint, const Quat& turn, std::vector<JointPose>& local);
    void ReachJoint(int hand, const Vec3& target, float weight, std::vector<JointPose>& local);
    // Adds a state's forward speed (x) and turn rate (y), by weight.
    void AddRootMotion(const StateDef& state, float weight, Vec2& motion) const;
    void ReadNode(int binding, Pose& out) const;
    StateInfo Info(int layer, int state, float time) const;
    float SampleTime(const StateDef& state, float duration, float time) const;
    bool Live() const { return isActiveAndEnabled() && m_Bound && m_Controller.asset; }
    // A state's length: its own, or its clip's for this animator's model.
    static float Duration(const LayerState& ls, const StateDef& s, int state) {
        return ls.clipped ? ls.durations[state] : s.duration;
    }
    bool FollowsNodesOnly() const;
    static size_t Goal(AvatarIKGoal g) { return static_cast<size_t>(g) & 1; }

    // Data.
    AssetRef<AnimatorController> m_Controller;
    const render::Model* m_Model = nullptr; // the skinned model whose skeleton this poses, if any

    float m_Speed = 1;
    bool m_ApplyRootMotion = true;
    std::vector<BoneBinding> m_Bones;
    std::vector<BoneBinding> m_JointNodeNames; // joint name and node path; empty: by name, following

    // Runtime, sized once per controller.
    std::vector<ParamValue> m_Params;
    mutable std::vector<bool> m_WarnedType;
    std::vector<LayerState> m_Layers;
    std::vector<Ref<Transform>> m_Nodes; // by binding
    std::vector<Pose> m_Pose;            // merged over layers this frame
    std::vector<Pose> m_LayerPose;       // one layer's source state
    std::vector<Pose> m_NextPose;        // one layer's destination state
    std::vector<std::unique_ptr<StateBehaviour>> m_BehaviourInstances;
    std::vector<std::vector<size_t>> m_StateBehaviourStart; // [layer][state] -> first instance
    std::vector<BoneSlot> m_BoneSlots;
    std::array<int, static_cast<size_t>(HumanBone::Count)> m_HumanBones;
    bool m_Evaluating = false;
    bool m_Bound = false;
    bool m_HasMotion = false;
    bool m_Registered = false;
    size_t m_WalkPlace = 0; // in the animation system's list, while registered

    Vec3 m_DeltaPosition{0};
    Quat m_DeltaRotation{1, 0, 0, 0};
    Vec3 m_RootPosition{0};
    Quat m_RootRotation{1, 0, 0, 0};
    Vec3 m_Velocity{0};
    IKState m_IK;

    // The skeleton, when a skinned model is bound; sized once when it binds.
    Ref<render::SkinnedMeshRenderer> m_Skin;
    std::vector<JointPose> m_Skeleton; // merged over layers this frame, local to each joint's parent
    std::vector<JointPose> m_SkeletonLayer, m_SkeletonNext, m_SkeletonBlend, m_Snapshot;
    std::vector<Mat4> m_JointSpace;      // the model's space
    std::vector<Ref<Transform>> m_JointNodes; // by joint: the node named like it, if any
    std::vector<Mat4> m_NodeToJoint;      // by joint: the joint's rest place in its node's space
    std::vector<uint8_t> m_NodeDrives;    // by joint: 1 when its node poses it
    std::vector<uint8_t> m_Detached;      // by joint: 1 when it follows its node for good
    std::array<int, 3> m_IKJoints{-1, -1, -1}; // head, left hand, right hand
    Vec3 m_ClipMotion{0};                // this frame's root movement from clips, model space
    bool m_PoseFromNodes = false;
    float m_BlendBack = 0, m_BlendBackElapsed = 0;
};

} // namespace engine::anim
