#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "engine/data/Assets.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/detail/JsonFields.h"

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

Transform* FindDescendant(const Transform& t, std::string_view name) {
    for (Transform* c : t.children()) {
        if (c->gameObject().GetName() == name) return c;
        if (Transform* f = FindDescendant(*c, name)) return f;
    }
    return nullptr;
}
} // namespace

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
    m_HumanBones.fill(-2);
}

Animator::~Animator() = default;

void Animator::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f.Field("controller", m_Controller);
    f.Field("speed", m_Speed);
    f.Field("applyRootMotion", m_ApplyRootMotion);
    f.Field("bones", m_Bones);
}

void Animator::Awake() {
    if (!m_Bound) Bind();
}

void Animator::OnEnable() {
    if (!m_Registered) world().animatorHost().Register(this);
    m_Registered = true;
}

void Animator::OnDisable() {
    if (m_Registered) world().animatorHost().Unregister(this);
    m_Registered = false;
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    if (m_Evaluating) {
        log::Error(world(),
                   gameObject().GetPath() + ": an animator's controller cannot change while it evaluates");
        return;
    }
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

    const std::string where = gameObject().GetPath();
    for (const BoneBinding& b : m_Bones) {
        Transform* node = transform().FindPath(b.node);
        if (!node) log::Error(world(), where + ": animator bone '" + b.name + "': no node '" + b.node + "'");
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
        auto& starts = m_StateBehaviourStart[li];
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
                m_BehaviourInstances.push_back(std::move(inst));
            }
        }
        starts[def.states.size()] = m_BehaviourInstances.size();
    }
}

// ---------------------------------------------------------------------------------------------
// Parameters

size_t Animator::parameterCount() const {
    return m_Params.size();
}

int Animator::ParameterId(std::string_view name) const {
    const AnimatorController* c = m_Controller.Get();
    return c ? c->FindParameter(name) : -1;
}

const ParameterDef* Animator::GetParameter(int id) const {
    if (id < 0 || id >= static_cast<int>(m_Params.size())) return nullptr;
    return &m_Controller.Get()->parameters[id];
}

namespace {
bool Accepts(ParameterType have, ParameterType want) {
    return have == want || (want == ParameterType::Bool && have == ParameterType::Trigger);
}
} // namespace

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
    m_Layers[layer].weight = std::clamp(weight, 0.f, 1.f);
}

StateInfo Animator::Info(int layer, int state, float time) const {
    const StateDef& s = m_Controller.Get()->layers[layer].states[state];
    StateInfo info;
    info.nameHash = s.nameHash;
    info.name = s.name;
    info.normalizedTime = time / s.duration;
    info.length = s.duration;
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

bool Animator::ExitTimeReached(const LayerDef& def, const LayerState& ls, const TransitionDef& t) const {
    if (!t.hasExitTime) return true;
    const StateDef& s = def.states[ls.state];
    const float now = ls.time / s.duration;
    if (!s.loop) return now >= t.exitTime;
    // A looping state passes its exit time once per loop.
    const float before = ls.prevTime / s.duration;
    const float n1 = std::floor(now - t.exitTime), n0 = std::floor(before - t.exitTime);
    return n1 >= 0 && n1 > n0;
}

void Animator::StartTransition(int layer, int index) {
    const AnimatorController& c = *m_Controller.Get();
    const LayerDef& def = c.layers[layer];
    const TransitionDef& t = def.transitions[index];
    LayerState& ls = m_Layers[layer];
    for (const Condition& cond : t.conditions)
        if (c.parameters[cond.parameter].type == ParameterType::Trigger) m_Params[cond.parameter].i = 0;
    const float startTime = t.offset * def.states[t.to].duration;
    if (t.duration <= 0) {
        const int old = ls.state;
        const float oldTime = ls.time;
        ls.state = t.to;
        ls.time = ls.prevTime = startTime;
        Exit(layer, old, oldTime);
        Enter(layer, t.to, startTime);
        return;
    }
    for (size_t b = 0; b < m_Nodes.size(); ++b)
        ReadNode(static_cast<int>(b), ls.base[b]);
    ls.transition = index;
    ls.next = t.to;
    ls.nextTime = startTime;
    ls.transitionElapsed = 0;
    Enter(layer, t.to, startTime);
}

float Animator::SampleTime(const StateDef& s, float time) const {
    if (s.loop) return std::fmod(std::max(time, 0.f), s.duration);
    return std::clamp(time, 0.f, s.duration);
}

void Animator::SampleState(const StateDef& s, float time, std::vector<Pose>& out) const {
    const float t = SampleTime(s, time);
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
        if (id < 0) return 1.f;
        const ParamValue& v = m_Params[id];
        return m_Controller.Get()->parameters[id].type == ParameterType::Float ? v.f
                                                                               : static_cast<float>(v.i);
    };
    motion.x += weight * value(s.rootMotion.moveParameter) * s.rootMotion.moveFactor;
    motion.y += weight * value(s.rootMotion.turnParameter) * s.rootMotion.turnFactor;
}

void Animator::EvaluateLayer(int li, float dt, Vec2& motion, bool& anyMotion) {
    const LayerDef& def = m_Controller.Get()->layers[li];
    LayerState& ls = m_Layers[li];

    if (ls.pendingPlay >= 0) {
        const int target = ls.pendingPlay;
        ls.pendingPlay = -1;
        if (ls.entered) {
            if (ls.transition >= 0) Exit(li, ls.next, ls.nextTime);
            Exit(li, ls.state, ls.time);
        }
        ls.transition = ls.next = -1;
        ls.state = target;
        ls.time = ls.prevTime = ls.pendingTime * def.states[target].duration;
        ls.entered = true;
        Enter(li, target, ls.time);
    } else if (!ls.entered) {
        ls.entered = true;
        Enter(li, ls.state, ls.time);
    }
    if (!Live()) return;

    ls.prevTime = ls.time;
    ls.time += dt * def.states[ls.state].speed;
    if (ls.transition >= 0) {
        ls.nextTime += dt * def.states[ls.next].speed;
        ls.transitionElapsed += dt;
        if (ls.transitionElapsed >= def.transitions[ls.transition].duration) {
            const int old = ls.state;
            const float oldTime = ls.time;
            ls.state = ls.next;
            ls.time = ls.prevTime = ls.nextTime;
            ls.transition = ls.next = -1;
            Exit(li, old, oldTime);
        }
    } else {
        int fire = -1;
        for (int index : def.anyState) {
            const TransitionDef& t = def.transitions[index];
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
    SampleState(src, ls.time, m_LayerPose);
    Vec2 layerMotion{0};
    bool layerHasMotion = src.hasRootMotion;
    if (ls.transition >= 0) {
        const StateDef& dst = def.states[ls.next];
        const float w = std::clamp(ls.transitionElapsed / def.transitions[ls.transition].duration, 0.f, 1.f);
        for (Pose& p : m_NextPose)
            p.written = false;
        SampleState(dst, ls.nextTime, m_NextPose);
        for (size_t b = 0; b < m_NextPose.size(); ++b) {
            if (!m_NextPose[b].written) continue;
            const Pose& from = m_LayerPose[b].written ? m_LayerPose[b] : ls.base[b];
            Blend(from, m_NextPose[b], w, m_LayerPose[b]);
        }
        AddRootMotion(src, 1 - w, layerMotion);
        AddRootMotion(dst, w, layerMotion);
        layerHasMotion = layerHasMotion || dst.hasRootMotion;
    } else {
        AddRootMotion(src, 1, layerMotion);
    }

    // Layers above the first override what they animate, by their weight.
    const float lw = li == 0 ? 1.f : ls.weight;
    for (size_t b = 0; b < m_LayerPose.size(); ++b) {
        if (!m_LayerPose[b].written) continue;
        if (lw >= 1) {
            m_Pose[b] = m_LayerPose[b];
            continue;
        }
        Pose under = m_Pose[b];
        if (!under.written) ReadNode(static_cast<int>(b), under);
        Blend(under, m_LayerPose[b], lw, m_Pose[b]);
    }
    if (layerHasMotion) {
        motion = anyMotion ? glm::mix(motion, layerMotion, lw) : layerMotion * lw;
        anyMotion = true;
    }
}

void Animator::EvaluateStates(float dt) {
    m_Evaluating = true;
    const float step = dt * std::max(m_Speed, 0.f);
    for (Pose& p : m_Pose)
        p.written = false;
    Vec2 motion{0}; // metres per second forward, degrees per second turn
    bool anyMotion = false;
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
        // A turn about the object's own up axis, written as a world rotation.
        const Quat local = glm::angleAxis(glm::radians(motion.y * step), Vec3(0, 1, 0));
        m_DeltaRotation = glm::normalize(rotation * local * glm::inverse(rotation));
        m_RootPosition = tr.position() + m_DeltaPosition;
        m_RootRotation = glm::normalize(m_DeltaRotation * rotation);
    } else {
        m_DeltaPosition = Vec3(0);
        m_DeltaRotation = math::Identity();
    }
    m_Velocity = dt > 0 ? m_DeltaPosition / dt : Vec3(0);
    m_Evaluating = false;
}

void Animator::ApplyRootMotion() {
    bool taken = false;
    const auto& comps = gameObject().components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Behaviour* b = Behaviour::Of(comps[i].get());
        if (!b || b == this || b->isDestroying() || !b->isActiveAndEnabled() || !b->TakesRootMotion())
            continue;
        taken = true;
        if (b->hasStarted()) b->OnAnimatorMove();
        if (!Live()) return;
    }
    if (taken || !m_ApplyRootMotion || !m_HasMotion) return;
    Transform& tr = transform();
    tr.SetPosition(m_RootPosition);
    tr.SetRotation(m_RootRotation);
}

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
    if (m_HumanBones[i] == -2) m_HumanBones[i] = BoneId(EnumName(bone));
    return GetBoneTransform(m_HumanBones[i]);
}

void Animator::SetLookAtWeight(float weight) {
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

} // namespace engine::anim
