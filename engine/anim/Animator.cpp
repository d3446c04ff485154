/*
 * Plays a controller's state machine on an object and turns it into node poses, a skinned skeleton
 * and root motion. Bind builds the tables that the other methods index. Each frame EvaluateStates
 * mixes the layers and works out the motion, ApplyRootMotion moves the object, RunIKPass lets
 * behaviours set goals, and FinishSkeleton turns local joint poses into matrices, in that order.
 * Behaviours are called in between and may switch the animator off, so the steps check Live()
 * after them. Joints can also follow scene nodes instead of clips, for a limp body or detached
 * parts.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "engine/data/Assets.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/detail/JsonFields.h"
#include "engine/render/Models.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine::anim {

namespace {
const char* TypeName(ParameterType t) {
    switch (t) {
    case ParameterType::Float:
        return "a float";
    case ParameterType::Int:
        return "an int";
    case ParameterType::Bool:
        return "a bool";
    case ParameterType::Trigger:
        return "a trigger";
    }
    return "?";
}

// Depth first: a child is tested before its own subtree, and that whole subtree before the next
// sibling. The first match wins when names repeat, and t itself is not tested.
Transform* FindDescendant(const Transform& t, std::string_view name) {
    for (Transform* c : t.children()) {
        if (c->gameObject().GetName() == name) return c;
        if (Transform* f = FindDescendant(*c, name)) return f;
    }
    return nullptr;
}
} // namespace

// The names are also node names: GetBoneTransform looks a HumanBone up by its enum name, so
// changing a string here changes which node is found.
const EnumInfo& DescribeEnum(HumanBone) {
    static const EnumInfo info("HumanBone", {{"Hips", 0},
                                             {"Spine", 1},
                                             {"Chest", 2},
                                             {"Neck", 3},
                                             {"Head", 4},
                                             {"LeftHand", 5},
                                             {"RightHand", 6},
                                             {"LeftFoot", 7},
                                             {"RightFoot", 8}});
    return info;
}

Animator::Animator() {
    // -2 means not looked up yet, while -1 means looked up and not found, so a missing bone costs
    // one search per Bind and not one per call.
    m_HumanBones.fill(-2);
}

Animator::~Animator() = default;

void Animator::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f.Field("controller", m_Controller);
    f.Field("speed", m_Speed);
    f.Field("applyRootMotion", m_ApplyRootMotion);
    f.Field("bones", m_Bones);
    f.Field("jointNodes", m_JointNodeNames);
}

void Animator::Awake() {
    // SetController may have bound the animator already; binding again would rebuild the layers
    // and lose a Play that is waiting in them.
    if (!m_Bound) Bind();
}

void Animator::OnEnable() {
    // An animator that stayed on the list while limp is still registered when it is enabled again,
    // and must not be added twice.
    if (!m_Registered) world().animatorHost().Register(this);
    m_Registered = true;
}

void Animator::OnDisable() {
    // A limp skinned character's animator is switched off, but its skeleton still follows the
    // bodies: it stays on the list for that alone.
    if (FollowsNodesOnly()) return;
    if (m_Registered) world().animatorHost().Unregister(this);
    m_Registered = false;
}

// OnDisable may have left a limp animator on the list, so its destruction has to take it off, or
// the list would keep a dangling pointer.
void Animator::OnDestroy() {
    if (m_Registered) world().animatorHost().Unregister(this);
    m_Registered = false;
}

// Whether the component is enabled is not part of the test, so this can hold for an enabled
// animator too. Callers ask it on being disabled or after Live() has failed.
bool Animator::FollowsNodesOnly() const {
    return m_PoseFromNodes && m_Model && !isDestroying() && gameObject().activeInHierarchy();
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    // Bind clears the layers and the behaviour instances, which the running evaluation still uses
    // further up the call stack.
    if (m_Evaluating) {
        log::Error(world(),
                   gameObject().GetPath() + ": an animator's controller cannot change while it evaluates");
        return;
    }
    // The path is copied before the move empties the pointer. A null controller is accepted and
    // leaves the animator with no parameters and no layers.
    m_Controller.path = controller ? controller->path : std::string();
    m_Controller.asset = std::move(controller);
    Bind();
}

void Animator::Rebind() {
    if (m_Evaluating) {
        log::Error(world(), gameObject().GetPath() + ": an animator cannot rebind while it evaluates");
        return;
    }
    Bind();
}

// Throws away everything derived from the controller and builds it again: parameters at their
// defaults, nodes for the tracks, layers at their default states, behaviour instances, then the
// skeleton. Bone ids, parameter values and running transitions do not survive it. Missing nodes
// are logged and binding goes on.
void Animator::Bind() {
    // The states played so far are left properly before their behaviours go.
    for (int li = 0; li < static_cast<int>(m_Layers.size()); ++li) {
        LayerState& ls = m_Layers[li];
        if (!ls.entered) continue;
        if (ls.transition >= 0) Exit(li, ls.next, ls.nextTime);
        Exit(li, ls.state, ls.time);
        ls.entered = false;
    }
    m_Bound = true;
    m_Params.clear();
    m_WarnedType.clear();
    m_Layers.clear();
    m_Nodes.clear();
    m_BehaviourInstances.clear();
    m_StateBehaviourStart.clear();
    m_BoneSlots.clear();
    m_HumanBones.fill(-2);
    m_DeltaPosition = Vec3(0);
    m_DeltaRotation = math::Identity();
    m_Velocity = Vec3(0);
    m_Skin = Ref<render::SkinnedMeshRenderer>();
    m_Model = nullptr;
    m_PoseFromNodes = false;
    m_BlendBack = 0;

    const std::string where = gameObject().GetPath();
    for (const BoneBinding& b : m_Bones) {
        Transform* node = transform().FindPath(b.node);
        if (!node) log::Error(world(), where + ": animator bone '" + b.name + "': no node '" + b.node + "'");
        // The slot is added even when the node is missing, so BoneId returns this entry for the
        // name, with no node, and does not search the descendants for it.
        m_BoneSlots.push_back({b.name, Ref<Transform>(node)});
    }

    const AnimatorController* c = m_Controller.Get();
    if (!c) return;
    const std::string controllerName = "animator controller '" + m_Controller.path + "'";

    m_Params.resize(c->parameters.size());
    m_WarnedType.assign(c->parameters.size(), false);
    for (size_t i = 0; i < c->parameters.size(); ++i) {
        m_Params[i].f = c->parameters[i].defaultFloat;
        m_Params[i].i = c->parameters[i].defaultInt;
    }

    const size_t nb = c->bindings.size();
    m_Nodes.resize(nb);
    for (size_t b = 0; b < nb; ++b) {
        Transform* node = transform().FindPath(c->bindings[b].node);
        if (!node)
            log::Error(world(),
                       where + ": " + controllerName + ": no node '" + c->bindings[b].node + "' for a track");
        // A missing node keeps its place as an empty reference, so that m_Nodes stays parallel to
        // the controller's bindings; reading and writing poses skip it.
        m_Nodes[b] = Ref<Transform>(node);
    }
    m_Pose.assign(nb, Pose{});
    m_LayerPose.assign(nb, Pose{});
    m_NextPose.assign(nb, Pose{});

    m_Layers.resize(c->layers.size());
    m_StateBehaviourStart.resize(c->layers.size());
    m_BehaviourInstances.reserve(c->behaviourCount);
    for (size_t li = 0; li < c->layers.size(); ++li) {
        const LayerDef& def = c->layers[li];
        LayerState& ls = m_Layers[li];
        ls.state = def.defaultState;
        ls.weight = def.weight;
        ls.base.assign(nb, Pose{});
        // -1 marks a state that has no clip on the skeleton. BindSkeleton replaces it once all the
        // state's clips are found.
        ls.clips.assign(def.states.size(), -1);
        ls.blends.assign(def.states.size(), {});
        ls.durations.resize(def.states.size());
        ls.phases.assign(def.states.size(), 0.f);
        // -1 lies outside the times of a state that starts at zero or later, so the first sample
        // of a blend takes its phase from the state's time and does not continue an old one.
        ls.phaseTimes.assign(def.states.size(), -1.f);
        for (size_t si = 0; si < def.states.size(); ++si)
            ls.durations[si] = def.states[si].duration;
        auto& starts = m_StateBehaviourStart[li];
        // One entry more than there are states: the behaviours of state s are the instances from
        // starts[s] up to, but not including, starts[s + 1]. States with 2, 0 and 1 behaviours in
        // the first layer give 0, 2, 2, 3.
        starts.resize(def.states.size() + 1);
        for (size_t si = 0; si < def.states.size(); ++si) {
            starts[si] = m_BehaviourInstances.size();
            for (const BehaviourDef& bd : def.states[si].behaviours) {
                std::unique_ptr<StateBehaviour> inst = bd.type->create();
                try {
                    const nlohmann::json fields = nlohmann::json::parse(bd.fieldsJson);
                    JsonReader r(fields, nullptr, &world().assets());
                    inst->Reflect(r);
                } catch (const DataError& e) {
                    log::Error(world(), where + ": " + controllerName + ", state '" + def.states[si].name +
                                            "', behaviour '" + std::string(bd.type->name) + "': " + e.what());
                }
                // An instance whose fields raised a DataError is kept as far as it was read;
                // leaving it out would also be allowed by the ranges, but the state would then run
                // without it.
                m_BehaviourInstances.push_back(std::move(inst));
            }
        }
        starts[def.states.size()] = m_BehaviourInstances.size();
    }
    BindSkeleton(where, controllerName);
}

// Works in two parts. First each state's clip names are matched to the model, with content errors
// for those that are missing; then, if there is a model, the joint buffers are sized from its rest
// pose and joints are tied to nodes. Needs the layers that Bind has just set up.
void Animator::BindSkeleton(const std::string& where, const std::string& controllerName) {
    const AnimatorController& c = *m_Controller.Get();
    render::SkinnedMeshRenderer* skin = gameObject().GetComponentInChildren<render::SkinnedMeshRenderer>(true);
    if (skin && !skin->model.empty()) skin->Resolve(); // an animator may bind before the renderer wakes
    const render::Model* model = skin ? skin->skinned() : nullptr;
    for (size_t li = 0; li < c.layers.size(); ++li) {
        const LayerDef& def = c.layers[li];
        for (size_t si = 0; si < def.states.size(); ++si) {
            const StateDef& st = def.states[si];
            if (st.clip.empty() && st.blend.empty()) continue;
            const std::string place = where + ": " + controllerName + ", layer '" + def.name + "', state '" + st.name + "'";
            const std::string& first = st.blend.empty() ? st.clip : st.blend[0].clip;
            if (!model) {
                // A renderer that names a model but has none resolved is passed over without a
                // report from here; only an object with no model named at all is reported.
                if (!skin || skin->model.empty())
                    world().ReportContentError(place + ": plays clip '" + first + "' and the object has no skinned model");
                continue;
            }
            std::vector<int> found;
            float longest = 0;
            const size_t n = st.blend.empty() ? 1 : st.blend.size();
            for (size_t k = 0; k < n; ++k) {
                const std::string& name = st.blend.empty() ? st.clip : st.blend[k].clip;
                const int clip = model->FindClip(name);
                if (clip < 0) {
                    world().ReportContentError(place + ": no clip '" + name + "' in model '" + skin->model + "' (" +
                                               model->file + ")");
                    break;
                }
                found.push_back(clip);
                longest = std::max(longest, model->clips[clip].duration);
            }
            // A blend needs all its clips: if one is missing the state keeps clip -1 and does not
            // pose the skeleton.
            if (found.size() != n) continue;
            m_Layers[li].clips[si] = found[0];
            if (!st.blend.empty()) m_Layers[li].blends[si] = std::move(found);
            // Without a given duration the state lasts as long as its longest clip: a blend of 1.2
            // and 0.8 seconds lasts 1.2. The floor of a sixtieth of a second keeps later divisions
            // by the duration away from zero.
            if (!st.durationGiven) m_Layers[li].durations[si] = std::max(longest, 1.f / 60);
            m_Layers[li].clipped = true;
        }
    }
    if (!model) return;
    m_Skin = Ref<render::SkinnedMeshRenderer>(skin);
    m_Model = model;
    const Skeleton& skeleton = model->skeleton;
    const size_t n = skeleton.joints.size();
    RestPose(skeleton, m_Skeleton);
    // The copies give every working buffer the skeleton's size, so sampling and blending can index
    // them by joint.
    m_SkeletonLayer = m_Skeleton;
    m_SkeletonNext = m_Skeleton;
    m_SkeletonBlend = m_Skeleton;
    m_Snapshot = m_Skeleton;
    // The rest pose in model space is needed below, where named nodes are measured against their
    // joints.
    ModelSpace(skeleton, m_Skeleton, m_JointSpace);
    for (LayerState& ls : m_Layers)
        ls.skeletonBase = m_Skeleton;
    m_JointNodes.assign(n, Ref<Transform>());
    m_NodeDrives.assign(n, 0);
    m_Detached.assign(n, 0);
    m_NodeToJoint.assign(n, Mat4(1));
    // With no names given, joints are paired with descendants of the same name, and FinishSkeleton
    // writes the pose to those nodes. Named nodes are only read, when they drive their joints.
    if (m_JointNodeNames.empty()) {
        for (size_t j = 0; j < n; ++j)
            if (Transform* node = FindDescendant(transform(), skeleton.joints[j].name)) m_JointNodes[j] = Ref<Transform>(node);
    } else {
        // Named nodes keep their own pose; each remembers where its joint sits against it at rest.
        const Mat4 toModel = transform().worldToLocal();
        for (const BoneBinding& b : m_JointNodeNames) {
            const int j = skeleton.Find(b.name);
            Transform* node = transform().FindPath(b.node);
            if (j < 0 || !node) {
                world().ReportContentError(where + ": animator joint node '" + b.name + "': " +
                                           (j < 0 ? "no joint of that name in model '" + skin->model + "' (" + model->file + ")"
                                                  : "no node '" + b.node + "'"));
                continue;
            }
            m_JointNodes[j] = Ref<Transform>(node);
            // Chosen so that node matrix times offset gives the joint at rest. With no rotation or
            // scale, a node 1.0 up and a joint 1.2 up give an offset of 0.2, so the node at 0.5
            // later puts the joint at 0.7.
            m_NodeToJoint[j] = glm::inverse(toModel * node->localToWorld()) * m_JointSpace[j];
        }
    }
    // SolveIK depends on this order: the head is entry 0, and the hands follow in the order of
    // goals 0 and 1. A joint the model lacks is negative and its part of the solve is skipped.
    m_IKJoints = {skeleton.Find("Head"), skeleton.Find("LeftHand"), skeleton.Find("RightHand")};
}

// ---------------------------------------------------------------------------------------------
// Parameters

size_t Animator::parameterCount() const {
    return m_Params.size();
}

// Returns -1 when there is no controller or no such name. The getters and setters accept that id:
// a set does nothing and a get returns zero or false.
int Animator::ParameterId(std::string_view name) const {
    const AnimatorController* c = m_Controller.Get();
    return c ? c->FindParameter(name) : -1;
}

const ParameterDef* Animator::GetParameter(int id) const {
    // The bound comes from m_Params and not from the controller, so before binding every id is
    // refused.
    if (id < 0 || id >= static_cast<int>(m_Params.size())) return nullptr;
    return &m_Controller.Get()->parameters[id];
}

namespace {
// A trigger can stand in for a bool, but a bool cannot be used as a trigger.
bool Accepts(ParameterType have, ParameterType want) {
    return have == want || (want == ParameterType::Bool && have == ParameterType::Trigger);
}
} // namespace

// The one gate to a parameter's value: null for an unknown id or a type that does not fit. A wrong
// type is logged once per parameter until the next Bind, so a call made every frame does not flood
// the log. The const_cast lets getters and setters share it.
Animator::ParamValue* Animator::Param(int id, ParameterType want) const {
    const ParameterDef* def = GetParameter(id);
    if (!def) return nullptr;
    if (!Accepts(def->type, want)) {
        if (!m_WarnedType[id])
            log::Warning(world(), gameObject().GetPath() + ": animator parameter '" + def->name + "' is " +
                                      TypeName(def->type) + ", not " + TypeName(want));
        m_WarnedType[id] = true;
        return nullptr;
    }
    return const_cast<ParamValue*>(&m_Params[id]);
}

void Animator::SetFloat(int id, float value) {
    if (ParamValue* p = Param(id, ParameterType::Float)) p->f = value;
}
void Animator::SetInt(int id, int value) {
    if (ParamValue* p = Param(id, ParameterType::Int)) p->i = value;
}
void Animator::SetBool(int id, bool value) {
    const ParameterDef* def = GetParameter(id);
    if (def && def->type == ParameterType::Trigger) {
        // A trigger set through its bool face fires or clears like one.
        m_Params[id].i = value ? 1 : 0;
        return;
    }
    if (ParamValue* p = Param(id, ParameterType::Bool)) p->i = value ? 1 : 0;
}
// The trigger stays set until a transition that has it as a condition starts, or until
// ResetTrigger; it does not lapse at the end of the frame.
void Animator::SetTrigger(int id) {
    if (ParamValue* p = Param(id, ParameterType::Trigger)) p->i = 1;
}
void Animator::ResetTrigger(int id) {
    if (ParamValue* p = Param(id, ParameterType::Trigger)) p->i = 0;
}
float Animator::GetFloat(int id) const {
    const ParamValue* p = Param(id, ParameterType::Float);
    return p ? p->f : 0.f;
}
int Animator::GetInt(int id) const {
    const ParamValue* p = Param(id, ParameterType::Int);
    return p ? p->i : 0;
}
bool Animator::GetBool(int id) const {
    const ParamValue* p = Param(id, ParameterType::Bool);
    return p && p->i != 0;
}

// ---------------------------------------------------------------------------------------------
// States

void Animator::Play(std::string_view stateName, float normalizedTime, int layer) {
    // Only leaves a request, which the layer takes up at its next evaluation; a later call for the
    // same layer replaces it. With a negative layer the search covers all layers and the first
    // that has the state wins.
    const AnimatorController* c = m_Controller.Get();
    int found = -1, state = -1;
    if (c && m_Bound) {
        for (int li = 0; li < static_cast<int>(c->layers.size()) && found < 0; ++li) {
            if (layer >= 0 && li != layer) continue;
            if ((state = c->FindState(li, stateName)) >= 0) found = li;
        }
    }
    if (found < 0) {
        log::Warning(world(), gameObject().GetPath() + ": animator has no state '" + std::string(stateName) +
                                  "' to play");
        return;
    }
    m_Layers[found].pendingPlay = state;
    m_Layers[found].pendingTime = std::max(normalizedTime, 0.f);
}

void Animator::Play(int stateNameHash, float normalizedTime, int layer) {
    // Works as the overload by name does, with the same rules for the layer and the waiting
    // request.
    const AnimatorController* c = m_Controller.Get();
    int found = -1, state = -1;
    if (c && m_Bound) {
        for (int li = 0; li < static_cast<int>(c->layers.size()) && found < 0; ++li) {
            if (layer >= 0 && li != layer) continue;
            if ((state = c->FindStateByHash(li, stateNameHash)) >= 0) found = li;
        }
    }
    if (found < 0) {
        log::Warning(world(), gameObject().GetPath() + ": animator has no state with hash " +
                                  std::to_string(stateNameHash) + " to play");
        return;
    }
    m_Layers[found].pendingPlay = state;
    m_Layers[found].pendingTime = std::max(normalizedTime, 0.f);
}

size_t Animator::layerCount() const {
    return m_Layers.size();
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(m_Layers.size())) return 0;
    return m_Layers[layer].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= static_cast<int>(m_Layers.size())) return;
    // The weight of layer 0 is stored and returned, but evaluation uses 1 for that layer whatever
    // is set here.
    m_Layers[layer].weight = std::clamp(weight, 0.f, 1.f);
}

// Indexes without checks, so layer and state must be valid. Normalized time is not wrapped: 3
// seconds into a looping state of 2 seconds gives 1.5, one whole loop and a half.
StateInfo Animator::Info(int layer, int state, float time) const {
    const StateDef& s = m_Controller.Get()->layers[layer].states[state];
    StateInfo info;
    info.nameHash = s.nameHash;
    info.name = s.name;
    const float duration = Duration(m_Layers[layer], s, state);
    info.normalizedTime = time / duration;
    info.length = duration;
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

StateInfo Animator::GetCurrentState(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(m_Layers.size())) return {};
    const LayerState& ls = m_Layers[layer];
    return Info(layer, ls.state, ls.time);
}

StateInfo Animator::GetNextState(int layer) const {
    if (!IsInTransition(layer)) return {};
    const LayerState& ls = m_Layers[layer];
    return Info(layer, ls.next, ls.nextTime);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < static_cast<int>(m_Layers.size()) && m_Layers[layer].transition >= 0;
}

// Calls all the state's behaviours in the controller's order, even if one of them switches the
// animator off; the caller checks Live() afterwards. States without behaviours return before a
// StateInfo is built.
void Animator::Enter(int layer, int state, float time) {
    const size_t begin = m_StateBehaviourStart[layer][state], end = m_StateBehaviourStart[layer][state + 1];
    if (begin == end) return;
    const StateInfo info = Info(layer, state, time);
    for (size_t i = begin; i < end; ++i)
        m_BehaviourInstances[i]->OnStateEnter(*this, info, layer);
}

void Animator::Exit(int layer, int state, float time) {
    const size_t begin = m_StateBehaviourStart[layer][state], end = m_StateBehaviourStart[layer][state + 1];
    if (begin == end) return;
    const StateInfo info = Info(layer, state, time);
    for (size_t i = begin; i < end; ++i)
        m_BehaviourInstances[i]->OnStateExit(*this, info, layer);
}

void Animator::UpdateBehaviours(int layer, int state, float time) {
    const size_t begin = m_StateBehaviourStart[layer][state], end = m_StateBehaviourStart[layer][state + 1];
    if (begin == end) return;
    const StateInfo info = Info(layer, state, time);
    for (size_t i = begin; i < end; ++i)
        m_BehaviourInstances[i]->OnStateUpdate(*this, info, layer);
}

// All conditions must hold, and a transition without any passes. Bools, ints and triggers are kept
// in the int half of the value, floats in the other, which is why the type is looked at before
// comparing.
bool Animator::ConditionsHold(const TransitionDef& t) const {
    const auto& defs = m_Controller.Get()->parameters;
    for (const Condition& c : t.conditions) {
        const ParamValue& v = m_Params[c.parameter];
        const float value = defs[c.parameter].type == ParameterType::Float ? v.f : static_cast<float>(v.i);
        bool ok = false;
        switch (c.mode) {
        case ConditionMode::If:
            ok = v.i != 0;
            break;
        case ConditionMode::IfNot:
            ok = v.i == 0;
            break;
        case ConditionMode::Greater:
            ok = value > c.threshold;
            break;
        case ConditionMode::Less:
            ok = value < c.threshold;
            break;
        case ConditionMode::Equals:
            // The threshold loses its fraction before the comparison: 2.7 compares as 2.
            ok = v.i == static_cast<int>(c.threshold);
            break;
        case ConditionMode::NotEqual:
            ok = v.i != static_cast<int>(c.threshold);
            break;
        }
        if (!ok) return false;
    }
    return true;
}

// Uses both ends of the current step, so prevTime has to hold the time before it. A state that
// does not loop stays ready once the time is passed, so its conditions may come true later.
bool Animator::ExitTimeReached(const LayerDef& def, const LayerState& ls, const TransitionDef& t) const {
    if (!t.hasExitTime) return true;
    const StateDef& s = def.states[ls.state];
    const float duration = Duration(ls, s, ls.state);
    const float now = ls.time / duration;
    if (!s.loop) return now >= t.exitTime;
    // A looping state passes its exit time once per loop.
    const float before = ls.prevTime / duration;
    // With exit time 0.75, a step from 0.70 to 0.80 goes from floor -1 to 0 and passes; from 0.80
    // to 0.90 both are 0 and it does not; from 1.70 to 1.80 it passes again. The test n1 >= 0
    // holds back an exit time of 1.5 during the first loop.
    const float n1 = std::floor(now - t.exitTime), n0 = std::floor(before - t.exitTime);
    return n1 >= 0 && n1 > n0;
}

// Takes the transition's triggers, then either switches at once, when the duration is zero or
// less, or records the fade that EvaluateLayer carries on. In a fade the destination is entered
// now and the source is left only when the fade ends.
void Animator::StartTransition(int layer, int index) {
    const AnimatorController& c = *m_Controller.Get();
    const LayerDef& def = c.layers[layer];
    const TransitionDef& t = def.transitions[index];
    LayerState& ls = m_Layers[layer];
    // Triggers are cleared before any behaviour runs, so one that an OnStateEnter sets again is
    // kept for a later transition.
    for (const Condition& cond : t.conditions)
        if (c.parameters[cond.parameter].type == ParameterType::Trigger) m_Params[cond.parameter].i = 0;
    const float startTime = t.offset * Duration(ls, def.states[t.to], t.to);
    if (t.duration <= 0) {
        const int old = ls.state;
        const float oldTime = ls.time;
        // The new state is in place before the callbacks, so a behaviour asking for the current
        // state during its exit already gets the destination.
        ls.state = t.to;
        ls.time = ls.prevTime = startTime;
        Exit(layer, old, oldTime);
        Enter(layer, t.to, startTime);
        return;
    }
    // Keeps what the nodes show now. During the fade it is the starting value for bindings that
    // the destination animates and the source does not.
    for (size_t b = 0; b < m_Nodes.size(); ++b)
        ReadNode(static_cast<int>(b), ls.base[b]);
    if (m_Model) ls.skeletonBase = m_Skeleton;
    ls.transition = index;
    ls.next = t.to;
    ls.nextTime = startTime;
    ls.transitionElapsed = 0;
    Enter(layer, t.to, startTime);
}

// In a state of 2 seconds, time 2.5 samples at 0.5 when looping and holds at 2 when not. A looping
// state needs a duration above zero.
float Animator::SampleTime(const StateDef& s, float duration, float time) const {
    if (s.loop) return std::fmod(std::max(time, 0.f), duration);
    return std::clamp(time, 0.f, duration);
}

// Only bindings with a track are touched, and marked as written; the caller clears the marks
// beforehand. A binding uses q if it is a rotation and v otherwise.
void Animator::SampleState(const StateDef& s, float duration, float time, std::vector<Pose>& out) const {
    const float t = SampleTime(s, duration, time);
    for (const Track& track : s.tracks) {
        Pose& p = out[track.binding];
        const Vec3 v = track.Sample(t);
        if (m_Controller.Get()->bindings[track.binding].property == TrackProperty::Rotation)
            p.q = math::FromEuler(v);
        else
            p.v = v;
        p.written = true;
    }
}

// Fills in the value but leaves the written mark alone, and leaves everything alone if the node is
// missing.
void Animator::ReadNode(int binding, Pose& out) const {
    const Transform* t = m_Nodes[binding].Get();
    if (!t) return;
    switch (m_Controller.Get()->bindings[binding].property) {
    case TrackProperty::Position:
        out.v = t->localPosition();
        break;
    case TrackProperty::Rotation:
        out.q = t->localRotation();
        break;
    case TrackProperty::Scale:
        out.v = t->localScale();
        break;
    }
}

// Here out may be the same object as from, since each field is read before it is overwritten.
// Vector and rotation are both mixed; the binding's property decides later which one is used.
void Animator::Blend(const Pose& from, const Pose& to, float w, Pose& out) {
    if (w >= 1) {
        out = to;
        out.written = true;
        return;
    }
    out.v = glm::mix(from.v, to.v, w);
    out.q = glm::slerp(from.q, to.q, w);
    out.written = true;
}

void Animator::AddRootMotion(const StateDef& s, float weight, Vec2& motion) const {
    if (!s.hasRootMotion) return;
    auto value = [&](int id) {
        // Without a parameter the factor applies as it stands. With parameter 0.5, factor 4 and
        // weight 0.25 the share is 0.5.
        if (id < 0) return 1.f;
        const ParamValue& v = m_Params[id];
        return m_Controller.Get()->parameters[id].type == ParameterType::Float ? v.f
                                                                               : static_cast<float>(v.i);
    };
    motion.x += weight * value(s.rootMotion.moveParameter) * s.rootMotion.moveFactor;
    motion.y += weight * value(s.rootMotion.turnParameter) * s.rootMotion.turnFactor;
}

// One layer's step: take up a requested state, advance the times, finish or start a transition,
// run the update callbacks, then sample the pose and lay it over that of the layers below. Layers
// must run in ascending order, because each one blends with what m_Pose and m_Skeleton hold so
// far.
void Animator::EvaluateLayer(int li, float dt, Vec2& motion, bool& anyMotion) {
    const LayerDef& def = m_Controller.Get()->layers[li];
    LayerState& ls = m_Layers[li];

    if (ls.pendingPlay >= 0) {
        const int target = ls.pendingPlay;
        // Cleared before the callbacks, so a Play made from one of them stays waiting for the next
        // evaluation.
        ls.pendingPlay = -1;
        if (ls.entered) {
            // Both states of a running transition have been entered, so both are left before the
            // new one is entered.
            if (ls.transition >= 0) Exit(li, ls.next, ls.nextTime);
            Exit(li, ls.state, ls.time);
        }
        ls.transition = ls.next = -1;
        ls.state = target;
        // The request is a fraction of the state's length: 0.5 in a state of 2 seconds starts at 1
        // second.
        ls.time = ls.prevTime = ls.pendingTime * Duration(ls, def.states[target], target);
        ls.entered = true;
        Enter(li, target, ls.time);
    } else if (!ls.entered) {
        // The default state is entered at the first evaluation and not in Bind, so its behaviours
        // are not called for an animator that never runs.
        ls.entered = true;
        Enter(li, ls.state, ls.time);
    }
    if (!Live()) return;

    ls.prevTime = ls.time;
    ls.time += dt * def.states[ls.state].speed;
    if (ls.transition >= 0) {
        ls.nextTime += dt * def.states[ls.next].speed;
        // The fade runs on the animator's time and ignores the speeds of the two states, which
        // affect only their own clocks.
        ls.transitionElapsed += dt;
        if (ls.transitionElapsed >= def.transitions[ls.transition].duration) {
            const int old = ls.state;
            const float oldTime = ls.time;
            ls.state = ls.next;
            // The destination goes on from the time it reached during the fade and does not start
            // again.
            ls.time = ls.prevTime = ls.nextTime;
            ls.transition = ls.next = -1;
            Exit(li, old, oldTime);
        }
    } else {
        // Looked for only while no transition runs, so a fade is not interrupted by another.
        // Transitions from any state go before the state's own, and the first that fits in list
        // order wins.
        int fire = -1;
        for (int index : def.anyState) {
            const TransitionDef& t = def.transitions[index];
            // Otherwise a condition that stays true would restart the state it has already led to.
            if (!t.toSelf && t.to == ls.state) continue;
            if (ExitTimeReached(def, ls, t) && ConditionsHold(t)) {
                fire = index;
                break;
            }
        }
        if (fire < 0)
            for (int index : def.states[ls.state].transitions) {
                const TransitionDef& t = def.transitions[index];
                if (ExitTimeReached(def, ls, t) && ConditionsHold(t)) {
                    fire = index;
                    break;
                }
            }
        if (fire >= 0) StartTransition(li, fire);
    }
    if (!Live()) return;

    UpdateBehaviours(li, ls.state, ls.time);
    if (ls.transition >= 0 && Live()) UpdateBehaviours(li, ls.next, ls.nextTime);
    if (!Live()) return;

    // This layer's pose: the source state, cross-faded into the destination while a transition runs.
    for (Pose& p : m_LayerPose)
        p.written = false;
    const StateDef& src = def.states[ls.state];
    SampleState(src, Duration(ls, src, ls.state), ls.time, m_LayerPose);
    Vec2 layerMotion{0};
    bool layerHasMotion = src.hasRootMotion;
    if (ls.transition >= 0) {
        const StateDef& dst = def.states[ls.next];
        // The division is sound because StartTransition completes transitions of no length at once
        // and does not leave them running.
        const float w = std::clamp(ls.transitionElapsed / def.transitions[ls.transition].duration, 0.f, 1.f);
        for (Pose& p : m_NextPose)
            p.written = false;
        SampleState(dst, Duration(ls, dst, ls.next), ls.nextTime, m_NextPose);
        for (size_t b = 0; b < m_NextPose.size(); ++b) {
            if (!m_NextPose[b].written) continue;
            // A binding that only the destination animates fades in from the value saved at the
            // start. One that only the source animates is not visited by the blend and keeps its
            // full value until the fade ends.
            const Pose& from = m_LayerPose[b].written ? m_LayerPose[b] : ls.base[b];
            Blend(from, m_NextPose[b], w, m_LayerPose[b]);
        }
        // The shares add up to one: 30 percent into the fade the source gives 0.7 of its motion
        // and the destination 0.3.
        AddRootMotion(src, 1 - w, layerMotion);
        AddRootMotion(dst, w, layerMotion);
        layerHasMotion = layerHasMotion || dst.hasRootMotion;
    } else {
        AddRootMotion(src, 1, layerMotion);
    }

    // Layers above the first override what they animate, by their weight.
    const float lw = li == 0 ? 1.f : ls.weight;
    if (m_Model) {
        // The skeleton: the source state's clip, cross-faded into the destination's.
        Vec3 clipMotion{0};
        const bool inTransition = ls.transition >= 0;
        const float w = inTransition
                            ? std::clamp(ls.transitionElapsed / def.transitions[ls.transition].duration, 0.f, 1.f)
                            : 0.f;
        // The step is scaled by the state's speed, as its clock was, so that the clip's motion
        // covers the same stretch of time that the pose moved through.
        bool posed = SampleClipState(li, ls.state, ls.time, dt * src.speed, 1 - w, m_SkeletonLayer, clipMotion);
        if (inTransition && SampleClipState(li, ls.next, ls.nextTime, dt * def.states[ls.next].speed, w,
                                            m_SkeletonNext, clipMotion)) {
            // If the source has no clip, the fade begins at the skeleton saved when the transition
            // started.
            BlendPoses(posed ? m_SkeletonLayer : ls.skeletonBase, m_SkeletonNext, w, m_SkeletonLayer);
            posed = true;
        }
        if (posed) {
            if (lw >= 1)
                m_Skeleton.swap(m_SkeletonLayer);
            else
                BlendPoses(m_Skeleton, m_SkeletonLayer, lw, m_Skeleton);
            m_ClipMotion += clipMotion * lw;
        }
    }
    for (size_t b = 0; b < m_LayerPose.size(); ++b) {
        if (!m_LayerPose[b].written) continue;
        if (lw >= 1) {
            m_Pose[b] = m_LayerPose[b];
            continue;
        }
        Pose under = m_Pose[b];
        // No lower layer wrote this binding, so the blend starts from what the node holds at
        // present.
        if (!under.written) ReadNode(static_cast<int>(b), under);
        Blend(under, m_LayerPose[b], lw, m_Pose[b]);
    }
    if (layerHasMotion) {
        // The first layer with motion sets it, scaled by its weight; later ones pull it towards
        // theirs. Motion 2 below and 4 here at weight 0.5 give 3.
        motion = anyMotion ? glm::mix(motion, layerMotion, lw) : layerMotion * lw;
        anyMotion = true;
    }
}

// Runs all layers before any node is written, so what a layer reads back from a node is not
// another layer's half-finished result. While m_Evaluating is set, a callback cannot swap the
// controller or rebind, and each way out has to clear it. A negative speed counts as zero.
void Animator::EvaluateStates(float dt) {
    m_Evaluating = true;
    const float step = dt * std::max(m_Speed, 0.f);
    for (Pose& p : m_Pose)
        p.written = false;
    Vec2 motion{0}; // metres per second forward, degrees per second turn
    bool anyMotion = false;
    if (m_Model) m_ClipMotion = Vec3(0);
    for (int li = 0; li < static_cast<int>(m_Layers.size()); ++li) {
        EvaluateLayer(li, step, motion, anyMotion);
        if (!Live()) {
            m_Evaluating = false;
            return;
        }
    }

    const AnimatorController& c = *m_Controller.Get();
    for (size_t b = 0; b < m_Pose.size(); ++b) {
        if (!m_Pose[b].written) continue;
        Transform* t = m_Nodes[b].Get();
        if (!t) continue;
        switch (c.bindings[b].property) {
        case TrackProperty::Position:
            t->SetLocalPosition(m_Pose[b].v);
            break;
        case TrackProperty::Rotation:
            t->SetLocalRotation(m_Pose[b].q);
            break;
        case TrackProperty::Scale:
            t->SetLocalScale(m_Pose[b].v);
            break;
        }
    }

    m_HasMotion = anyMotion;
    if (anyMotion) {
        const Transform& tr = transform();
        const Quat rotation = tr.rotation();
        m_DeltaPosition = tr.forward() * (motion.x * step);
        // The clips' motion is in model space; the 3x3 part turns and scales it into the world
        // without adding the object's position.
        if (m_Model) m_DeltaPosition += glm::mat3(tr.localToWorld()) * m_ClipMotion;
        // A turn about the object's own up axis, written as a world rotation.
        const Quat local = glm::angleAxis(glm::radians(motion.y * step), Vec3(0, 1, 0));
        // Written this way, the delta multiplied from the left onto the old rotation equals the
        // old rotation times the local turn.
        m_DeltaRotation = glm::normalize(rotation * local * glm::inverse(rotation));
        m_RootPosition = tr.position() + m_DeltaPosition;
        m_RootRotation = glm::normalize(m_DeltaRotation * rotation);
    } else {
        m_DeltaPosition = Vec3(0);
        m_DeltaRotation = math::Identity();
    }
    // Divided by the frame time and not by the scaled step, so an animator at speed 2 reports
    // twice the velocity. A paused frame with dt 0 gives zero.
    m_Velocity = dt > 0 ? m_DeltaPosition / dt : Vec3(0);
    m_Evaluating = false;
}

// Active behaviours that take root motion get the first say, and a single one is enough to keep
// the animator from moving the object itself. Otherwise the object is set to the position and
// rotation worked out in EvaluateStates.
void Animator::ApplyRootMotion() {
    bool taken = false;
    const auto& comps = gameObject().components();
    // Goes by index and asks for the size each time, since a callback may add components and move
    // the array.
    for (size_t i = 0; i < comps.size(); ++i) {
        Behaviour* b = Behaviour::Of(comps[i].get());
        if (!b || b == this || b->isDestroying() || !b->isActiveAndEnabled() || !b->TakesRootMotion())
            continue;
        taken = true;
        // A behaviour that has not started yet is not called, but it still counts as taking the
        // motion.
        if (b->hasStarted()) b->OnAnimatorMove();
        if (!Live()) return;
    }
    if (taken || !m_ApplyRootMotion || !m_HasMotion) return;
    Transform& tr = transform();
    tr.SetPosition(m_RootPosition);
    tr.SetRotation(m_RootRotation);
}

// Runs after root motion and before FinishSkeleton, so goals set here shape the same frame's
// skeleton, seen from the object's new place. The pass resets no goal: a weight holds over to
// later frames until it is set again.
void Animator::RunIKPass() {
    const auto& comps = gameObject().components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Behaviour* b = Behaviour::Of(comps[i].get());
        if (!b || b == this || b->isDestroying() || !b->isActiveAndEnabled() || !b->hasStarted()) continue;
        b->OnAnimatorIK(0);
        if (!Live()) return;
    }
}

// ---------------------------------------------------------------------------------------------
// Bones and IK

int Animator::BoneId(std::string_view name) {
    for (size_t i = 0; i < m_BoneSlots.size(); ++i)
        if (m_BoneSlots[i].name == name) return static_cast<int>(i);
    Transform* node = FindDescendant(transform(), name);
    if (!node) return -1;
    m_BoneSlots.push_back({std::string(name), Ref<Transform>(node)});
    return static_cast<int>(m_BoneSlots.size() - 1);
}

Transform* Animator::GetBoneTransform(int id) const {
    if (id < 0 || id >= static_cast<int>(m_BoneSlots.size())) return nullptr;
    return m_BoneSlots[id].node.Get();
}

Transform* Animator::GetBoneTransform(HumanBone bone) {
    const size_t i = static_cast<size_t>(bone);
    if (i >= m_HumanBones.size()) return nullptr;
    // An unknown bone becomes -1, which the lookup by id below answers with null.
    if (m_HumanBones[i] == -2) m_HumanBones[i] = BoneId(EnumName(bone));
    return GetBoneTransform(m_HumanBones[i]);
}

void Animator::SetLookAtWeight(float weight) {
    // Kept within 0 and 1 because SolveIK uses it as the fraction of a slerp.
    m_IK.lookAtWeight = std::clamp(weight, 0.f, 1.f);
}

void Animator::SetIKPosition(AvatarIKGoal goal, const Vec3& worldPosition) {
    m_IK.goals[Goal(goal)].position = worldPosition;
}

void Animator::SetIKRotation(AvatarIKGoal goal, const Quat& worldRotation) {
    m_IK.goals[Goal(goal)].rotation = worldRotation;
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    m_IK.goals[Goal(goal)].positionWeight = std::clamp(weight, 0.f, 1.f);
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    m_IK.goals[Goal(goal)].rotationWeight = std::clamp(weight, 0.f, 1.f);
}


// ---------------------------------------------------------------------------------------------
// The skeleton

Vec3 Animator::RootAt(const Clip& clip, float time) const {
    for (const ClipChannel& c : clip.channels)
        if (c.joint == 0 && c.path == ClipPath::Translation) return Vec3(SampleChannel(c, time));
    return m_Model->skeleton.joints[0].rest.t;
}

// How far the root travels between two unwrapped times, with whole loops counted. In a looping
// clip of 1 second that moves 2 metres evenly, 0.9 to 1.1 gives 0.2 - 1.8 + 1 * 2 = 0.4 metres;
// without the last term the wrap would throw the object back.
Vec3 Animator::RootDelta(const Clip& clip, float t0, float t1, bool loop) const {
    const float d = clip.duration;
    if (loop && d > 0) {
        const float n1 = std::floor(t1 / d), n0 = std::floor(t0 / d);
        return RootAt(clip, t1 - n1 * d) - RootAt(clip, t0 - n0 * d) + (n1 - n0) * (RootAt(clip, d) - RootAt(clip, 0));
    }
    // Past its end a clip that does not loop adds nothing more.
    return RootAt(clip, std::clamp(t1, 0.f, d)) - RootAt(clip, std::clamp(t0, 0.f, d));
}

// Samples a state's clip or blend into out and adds its weighted root motion to motion. Returns
// false, with out untouched, when the state has no clip. It also advances the stored phase of a
// paced blend, so it should run once per state and step.
bool Animator::SampleClipState(int layer, int state, float time, float step, float weight,
                               std::vector<JointPose>& out, Vec3& motion) {
    const LayerState& ls = m_Layers[layer];
    const int ci = ls.clips[state];
    if (ci < 0) return false;
    const StateDef& st = m_Controller.Get()->layers[layer].states[state];
    const float duration = ls.durations[state];
    // The clips to mix: one, or the two of a blend either side of its parameter.
    const Clip* a = &m_Model->clips[ci];
    const Clip* b = nullptr;
    float w = 0;
    if (!ls.blends[state].empty()) {
        const float v = m_Params[st.blendParameter].f;
        size_t i = 0;
        // Stops with i + 1 still inside the list. For points at 0, 2 and 5 and a value of 3 it
        // picks the pair 2 and 5 with w = 1/3; values outside the points use the end clips. The
        // points have to ascend, with no two neighbours equal.
        while (i + 2 < st.blend.size() && v > st.blend[i + 1].at)
            ++i;
        w = std::clamp((v - st.blend[i].at) / (st.blend[i + 1].at - st.blend[i].at), 0.f, 1.f);
        a = &m_Model->clips[ls.blends[state][i]];
        b = &m_Model->clips[ls.blends[state][i + 1]];
    }
    // Each clip plays whole over the state's length, so blended clips keep step. A looping blend
    // of no given length goes at the pace of its clips as mixed, so a walk and a run each cover
    // the ground they were made for.
    float normalized = duration > 0 ? SampleTime(st, duration, time) / duration : 0.f;
    // Left unwrapped, so that RootDelta can tell when the step crosses the end of a loop.
    float t0 = duration > 0 ? (time - step) / duration : 0.f, t1 = duration > 0 ? time / duration : 0.f;
    if (b && st.loop && !st.durationGiven) {
        LayerState& pace = m_Layers[layer];
        float& phase = pace.phases[state];
        // Clips of 1.2 and 0.8 seconds mixed evenly make a cycle of 1 second. As w changes the
        // pace changes, and the stored phase keeps the pose from jumping.
        const float cycle = std::max(a->duration + (b->duration - a->duration) * w, 1.f / 60);
        // If the last sample did not end where this step begins, the state was entered or moved
        // elsewhere in between and the old phase no longer applies.
        if (std::abs(time - step - pace.phaseTimes[state]) > 1e-5f) {
            phase = normalized; // entered or played anew: from the state's own time
        } else {
            t0 = phase;
            t1 = phase + step / cycle;
            phase = t1 - std::floor(t1);
        }
        pace.phaseTimes[state] = time;
        normalized = phase;
    }
    // Both clips are sampled at the same fraction of their own length, so a footfall at the middle
    // of each falls together.
    SampleClip(m_Model->skeleton, *a, normalized * a->duration, out);
    if (b) {
        SampleClip(m_Model->skeleton, *b, normalized * b->duration, m_SkeletonBlend);
        BlendPoses(out, m_SkeletonBlend, w, out);
    }
    if (!st.hasRootMotion || !st.rootMotion.fromClip) return true;
    // The root joint's way over the ground moves the object; the joint stays above it.
    Vec3 delta = RootDelta(*a, t0 * a->duration, t1 * a->duration, st.loop) * (1 - w);
    if (b) delta += RootDelta(*b, t0 * b->duration, t1 * b->duration, st.loop) * w;
    // Height stays in the pose, so a bob or a crouch shows on the skeleton and does not lift the
    // object.
    delta.y = 0;
    const Joint& root = m_Model->skeleton.joints[0];
    // The root's channel is relative to its parent offset, whose 3x3 part turns the movement into
    // model space.
    motion += weight * (glm::mat3(root.parentOffset) * delta);
    // The ground movement has been handed to the object; left in the joint as well, it would be
    // seen twice.
    out[0].t.x = root.rest.t.x;
    out[0].t.z = root.rest.t.z;
    return true;
}

// Fills m_JointSpace from joint first to the end, taking each joint from its node, its snapshot or
// the given local pose. Parents come before children, so a parent's matrix is ready when needed.
// Starting later is allowed if the earlier matrices are up to date.
void Animator::Compose(size_t first, const std::vector<JointPose>& local) {
    const Skeleton& sk = m_Model->skeleton;
    const size_t n = sk.joints.size();
    bool needToModel = false;
    // The world-to-local matrix is fetched only if some joint in the range really follows a node.
    for (size_t j = first; j < n && !needToModel; ++j)
        needToModel = m_NodeDrives[j] && m_JointNodes[j].Get();
    const Mat4 toModel = needToModel ? transform().worldToLocal() : Mat4(1);
    for (size_t j = first; j < n; ++j) {
        const Joint& joint = sk.joints[j];
        if (m_NodeDrives[j]) {
            if (const Transform* node = m_JointNodes[j].Get()) {
                m_JointSpace[j] = toModel * node->localToWorld() * m_NodeToJoint[j];
                continue;
            }
        }
        // A detached joint without a node holds the local pose it had when it was detached, so
        // clips and IK no longer move it.
        const JointPose& pose = m_Detached[j] ? m_Snapshot[j] : local[j];
        const Mat4 own = joint.parentOffset * ToMatrix(pose);
        m_JointSpace[j] = joint.parent >= 0 ? m_JointSpace[joint.parent] * own : own;
    }
}

// Turns joint j in model space about its own origin and recomputes the joints after it. The new
// rotation should be turn * now; taking the parent's rotation off its left side gives the local
// one. A joint driven by a node takes its matrix from that node again, so the turn does not show.
void Animator::RotateJoint(int j, const Quat& turn, std::vector<JointPose>& local) {
    const Joint& joint = m_Model->skeleton.joints[j];
    const Mat4 parent = (joint.parent >= 0 ? m_JointSpace[joint.parent] : Mat4(1)) * joint.parentOffset;
    const Quat parentTurn = glm::normalize(glm::quat_cast(glm::mat3(parent)));
    const Quat now = glm::normalize(glm::quat_cast(glm::mat3(m_JointSpace[j])));
    local[j].r = glm::normalize(glm::inverse(parentTurn) * turn * now);
    Compose(static_cast<size_t>(j), local);
}

namespace {
// The shortest turn that takes direction a onto direction b.
Quat Between(const Vec3& a, const Vec3& b) {
    const float la = glm::length(a), lb = glm::length(b);
    // Directions of nearly no length cannot be normalized; they give no turn.
    if (la < 1e-6f || lb < 1e-6f) return math::Identity();
    return glm::rotation(a / la, b / lb);
}
} // namespace

// Bends the two joints above the hand so that it moves towards target, in model space. A hand
// without both a parent and a grandparent is left alone. The weight moves the goal, so 0.5 aims
// halfway between the present hand and the target.
void Animator::ReachJoint(int hand, const Vec3& target, float weight, std::vector<JointPose>& local) {
    const Skeleton& sk = m_Model->skeleton;
    const int elbow = sk.joints[hand].parent;
    const int shoulder = elbow >= 0 ? sk.joints[elbow].parent : -1;
    if (shoulder < 0) return;
    const Vec3 s(m_JointSpace[shoulder][3]), e(m_JointSpace[elbow][3]), h(m_JointSpace[hand][3]);
    const Vec3 goal = glm::mix(h, target, weight);
    const float a = glm::length(e - s), b = glm::length(h - e);
    if (a < 1e-5f || b < 1e-5f) return;
    // Keeps the reach to what the two bones can span. With 0.30 and 0.25 metres, a goal 0.8 away
    // is cut to 0.5499; the small margin stops the triangle from going quite flat.
    const float reach = std::clamp(glm::length(goal - s), std::abs(a - b) + 1e-4f, a + b - 1e-4f);
    // The elbow bends until shoulder to hand spans the reach, then the shoulder aims at the goal.
    const float want = std::acos(std::clamp((a * a + b * b - reach * reach) / (2 * a * b), -1.f, 1.f));
    const float have = std::acos(std::clamp(glm::dot(glm::normalize(s - e), glm::normalize(h - e)), -1.f, 1.f));
    Vec3 axis = glm::cross(e - s, h - e);
    // A straight arm has no plane to bend in, so the model's x axis is used.
    if (glm::length(axis) < 1e-6f) axis = Vec3(1, 0, 0);
    // A positive turn about this axis closes the elbow, hence have - want: from 180 to 60 degrees
    // is a turn of 120.
    RotateJoint(elbow, glm::angleAxis(have - want, glm::normalize(axis)), local);
    // Turning the elbow has moved the hand, so its place is read again before the shoulder is
    // aimed.
    const Vec3 h2(m_JointSpace[hand][3]);
    RotateJoint(shoulder, Between(h2 - s, goal - s), local);
}

// Works on the matrices that Compose has just filled, with the goals brought from world into model
// space. The head turns first, then the hands, each turn recomposing the joints after it.
void Animator::SolveIK(std::vector<JointPose>& local) {
    const Mat4 toModel = transform().worldToLocal();
    if (m_IKJoints[0] >= 0 && m_IK.lookAtWeight > 0) {
        const int head = m_IKJoints[0];
        const Vec3 p(m_JointSpace[head][3]);
        // The head is taken to look along its joint's own z axis.
        const Vec3 facing = glm::mat3(m_JointSpace[head]) * Vec3(0, 0, 1);
        const Vec3 target = Vec3(toModel * Vec4(m_IK.lookAtPosition, 1));
        RotateJoint(head, glm::slerp(math::Identity(), Between(facing, target - p), m_IK.lookAtWeight), local);
    }
    for (int g = 0; g < 2; ++g) {
        const int hand = m_IKJoints[1 + g];
        const IKGoalState& goal = m_IK.goals[g];
        if (hand < 0 || goal.positionWeight <= 0) continue;
        ReachJoint(hand, Vec3(toModel * Vec4(goal.position, 1)), goal.positionWeight, local);
    }
}

// The last step of the frame: fades out of a limp pose if one is ending, composes the joints,
// applies IK, then passes the result to the nodes and the renderer. For a limp animator that is
// switched off, this is the only step that runs.
void Animator::FinishSkeleton(float dt) {
    if (!m_Model) return;
    const Skeleton& sk = m_Model->skeleton;
    const size_t n = sk.joints.size();
    if (m_BlendBack > 0) {
        // Getting up: from the bodies' pose back into the clips.
        m_BlendBackElapsed += dt;
        // With a blend of 0.5 seconds, 0.1 seconds in gives w = 0.2, still four fifths the bodies'
        // pose.
        const float w = std::min(m_BlendBackElapsed / m_BlendBack, 1.f);
        BlendPoses(m_Snapshot, m_Skeleton, w, m_Skeleton);
        if (w >= 1) m_BlendBack = 0;
    }
    m_SkeletonNext = m_Skeleton; // the same size each frame: no allocation
    // IK works on the copy, so m_Skeleton keeps the pose without it and the turns do not build up
    // from frame to frame.
    Compose(0, m_SkeletonNext);
    SolveIK(m_SkeletonNext);
    const Transform& tr = transform();
    const Mat4 world = tr.localToWorld();
    const Quat turn = tr.rotation();
    for (size_t j = 0; j < n; ++j) {
        Transform* node = m_JointNodes[j].Get();
        // A node that drives its joint is the source of the pose, and named nodes keep their own,
        // so neither is written. For the rest, parents come first, so a child is placed after its
        // parent has moved.
        if (!node || m_NodeDrives[j] || !m_JointNodeNames.empty()) continue;
        const Mat4& m = m_JointSpace[j];
        node->SetPosition(Vec3(world * m[3]));
        // The columns are normalized to take out scale, which would spoil the conversion to a
        // quaternion.
        node->SetRotation(glm::normalize(turn * glm::quat_cast(glm::mat3(glm::normalize(Vec3(m[0])),
                                                                          glm::normalize(Vec3(m[1])),
                                                                          glm::normalize(Vec3(m[2]))))));
    }
    if (render::SkinnedMeshRenderer* skin = m_Skin.Get()) {
        std::vector<Mat4>& out = skin->matrices();
        SkinMatrices(sk, m_JointSpace, out);
        // The pointer leads into the renderer's own vector, so it is taken after SkinMatrices has
        // filled it.
        skin->skinMatrices = out.data();
        skin->skinCount = static_cast<int>(out.size());
    }
}

const Skeleton* Animator::skeleton() const {
    return m_Model ? &m_Model->skeleton : nullptr;
}

int Animator::JointId(std::string_view name) const {
    return m_Model ? m_Model->skeleton.Find(name) : -1;
}

// The nodes tied at binding are tried first; a node that is not among them can still match a joint
// by its object's name.
int Animator::JointIdOfNode(const Transform& node) const {
    for (size_t j = 0; j < m_JointNodes.size(); ++j)
        if (m_JointNodes[j].Get() == &node) return static_cast<int>(j);
    return JointId(node.gameObject().GetName());
}

// Gives the pose as last composed, carried into the world by where the object is now. On false,
// position and rotation are left as they were.
bool Animator::GetJointPose(int joint, Vec3& position, Quat& rotation) const {
    if (!m_Model || joint < 0 || size_t(joint) >= m_JointSpace.size()) return false;
    const Mat4 m = transform().localToWorld() * m_JointSpace[joint];
    position = Vec3(m[3]);
    rotation = glm::normalize(glm::quat_cast(
        glm::mat3(glm::normalize(Vec3(m[0])), glm::normalize(Vec3(m[1])), glm::normalize(Vec3(m[2])))));
    return true;
}

// Switches the joints between following their nodes and following the clips. Switching off saves
// the present pose and fades from it over blendSeconds; zero or less goes to the clips at once. A
// call that changes nothing returns early and does not restart a fade.
void Animator::SetPoseFromNodes(bool on, float blendSeconds) {
    if (on == m_PoseFromNodes) return;
    m_PoseFromNodes = on;
    if (!m_Model) return;
    // OnDisable kept the limp animator listed for its nodes alone; that reason ends here, so it
    // leaves the list now.
    if (!on && m_Registered && !isActiveAndEnabled()) {
        world().animatorHost().Unregister(this);
        m_Registered = false;
    }
    const Skeleton& sk = m_Model->skeleton;
    if (!on) {
        // The pose the bodies left the skeleton in, as local poses to blend from.
        for (size_t j = 0; j < sk.joints.size(); ++j) {
            if (m_Detached[j]) continue;
            const Joint& joint = sk.joints[j];
            const Mat4 parent = (joint.parent >= 0 ? m_JointSpace[joint.parent] : Mat4(1)) * joint.parentOffset;
            // Undoes what Compose does: with the parent's matrix and offset taken off, the joint's
            // local pose remains. Detached joints are skipped above because their snapshot is the
            // one made when they came off.
            m_Snapshot[j] = FromMatrix(glm::inverse(parent) * m_JointSpace[j]);
        }
        m_Skeleton = m_Snapshot;
        m_BlendBack = std::max(blendSeconds, 0.f);
        m_BlendBackElapsed = 0;
    }
    for (size_t j = 0; j < sk.joints.size(); ++j)
        m_NodeDrives[j] = m_Detached[j] || (on && m_JointNodes[j].Get());
}

// Takes a joint and all below it away from the clips. Each then follows its node if it has one,
// and otherwise keeps its present local pose under its parent, until ReattachJoints.
void Animator::DetachJoint(int joint) {
    if (!m_Model || joint < 0 || size_t(joint) >= m_Detached.size()) return;
    const Skeleton& sk = m_Model->skeleton;
    // The joint and every joint below it: parents come first, so one pass finds them.
    for (size_t j = static_cast<size_t>(joint); j < sk.joints.size(); ++j) {
        bool below = int(j) == joint;
        // Climbs from joint j towards the root and stops early on meeting the detached joint;
        // reaching the root without it means j lies elsewhere.
        for (int p = sk.joints[j].parent; p >= 0 && !below; p = sk.joints[p].parent)
            below = p == joint;
        if (!below) continue;
        const Joint& jt = sk.joints[j];
        const Mat4 parent = (jt.parent >= 0 ? m_JointSpace[jt.parent] : Mat4(1)) * jt.parentOffset;
        m_Snapshot[j] = FromMatrix(glm::inverse(parent) * m_JointSpace[j]);
        m_Detached[j] = 1;
        m_NodeDrives[j] = m_JointNodes[j].Get() ? 1 : 0;
    }
}

void Animator::ReattachJoints() {
    if (!m_Model) return;
    for (size_t j = 0; j < m_Detached.size(); ++j) {
        m_Detached[j] = 0;
        // If the body is still limp, joints with nodes go on following them; the others return to
        // the clips.
        m_NodeDrives[j] = m_PoseFromNodes && m_JointNodes[j].Get();
    }
}

void Animator::State(Fields& f) {
    Behaviour::State(f);
    // Only a skeleton adds to what an animator shows, so worlds without one hash as they did.
    if (!m_Model || m_Layers.empty()) return;
    int joints = static_cast<int>(m_Model->skeleton.joints.size());
    f.Field("joints", joints);
    const LayerState& ls = m_Layers[0];
    // Only the first layer is shown, and for a blend the name is that of its first clip. A state
    // without a clip gives an empty name.
    std::string clip = ls.state >= 0 && ls.clips[ls.state] >= 0 ? m_Model->clips[ls.clips[ls.state]].name : "";
    f.Field("clip", clip);
    f.Field("poseFromNodes", m_PoseFromNodes);
    int detached = 0;
    // The marks are 0 or 1, so their sum is the number of detached joints.
    for (uint8_t d : m_Detached)
        detached += d;
    f.Field("detachedJoints", detached);
}

} // namespace engine::anim
