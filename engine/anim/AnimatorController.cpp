/*
 * Turns controller JSON into an AnimatorController and answers lookups on the result by name or
 * hash. Load reads the file's text and hands it to Parse, which builds the JSON document and runs
 * a Parser over it to fill a fresh controller. Parameters are read first, then the states of all
 * layers, then the transitions, because each step resolves names from the ones before into vector
 * indices. A broken rule throws ParseError from wherever the Parser stands, and Parse turns it
 * into an error text and a null result. Track::Sample works on the sorted, non-empty key lists
 * that the Parser enforces.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "engine/anim/StateBehaviour.h"
#include "engine/data/Assets.h"
#include "engine/data/detail/JsonFields.h"

namespace engine::anim {

using nlohmann::json;

// The multiplication relies on unsigned wrap-around modulo 2^32. The final cast keeps the bits, so
// about half of all names give a negative hash, and a negative value must not be read as "not
// found".
int StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        // The cast to an unsigned byte matters where char is signed: a byte above 127 would
        // otherwise be sign-extended and flip the upper 24 bits, giving a different hash from one
        // platform to another.
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// Needs at least one key, since front and back are read unchecked. With keys at 0 s = [0, 0, 0]
// and 1.2 s = [0, 95, 0], time 0.3 gives t = 0.25 and the value [0, 23.75, 0]. A single key
// answers for all times through the two clamps.
Vec3 Track::Sample(float time) const {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const TrackKey& b = keys[i];
        // Stops at the first key not before time, so a.time < time <= b.time. Of two keys that
        // share a time, the earlier one supplies the value at exactly that time, and the later one
        // takes over just after it, which makes a step.
        if (time > b.time) continue;
        const TrackKey& a = keys[i - 1];
        const float span = b.time - a.time;
        const float t = span > 0 ? (time - a.time) / span : 1.f;
        return glm::mix(a.value, b.value, t);
    }
    return keys.back().value;
}

// The returned index is the form in which conditions, blends and root motion refer to a parameter,
// so the order of the vector must not change once they have been read.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
    // The range check is done on signed values before layer is used as an index, so a negative
    // layer gives -1 instead of turning into a huge unsigned index.
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Compares hashes only. Names are unique within a layer, but two different names could share a
// hash, and then the state written first is returned.
int AnimatorController::FindStateByHash(int layer, int nameHash) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

namespace {

// Carries a message that already includes its place. It does not derive from std::exception, so
// only a handler naming this type catches it; Parse has one.
struct ParseError {
    std::string message;
};

// Reads one controller, keeping the place it is at for messages.
class Parser {
public:
    explicit Parser(AnimatorController& c) : m_C(c) {}

    void Document(const json& doc) {
        // The keys are checked before anything is read, so a misspelt top-level key is reported
        // rather than silently ignored.
        Object(doc, {"parameters", "layers"});
        if (const json* params = Find(doc, "parameters")) {
            List(*params, "parameters");
            for (size_t i = 0; i < params->size(); ++i) {
                Scope s(*this, "parameter " + std::to_string(i));
                Parameter((*params)[i]);
            }
        }
        const json* layers = Find(doc, "layers");
        // Fail never returns, so layers is not null from here on.
        if (!layers) Fail("key 'layers': missing");
        List(*layers, "layers");
        if (layers->empty()) Fail("key 'layers': a controller needs at least one layer");
        // States first, so transitions may lead to states written after them.
        m_C.layers.resize(layers->size());
        for (size_t i = 0; i < layers->size(); ++i) {
            Scope s(*this, "layer " + std::to_string(i));
            LayerStates((*layers)[i], m_C.layers[i]);
        }
        // The second pass can name the layer in its messages, because the first pass has read all
        // layer names by now.
        for (size_t i = 0; i < layers->size(); ++i) {
            Scope s(*this, "layer '" + m_C.layers[i].name + "'");
            LayerTransitions((*layers)[i], m_C.layers[i]);
        }
    }

private:
    // Pushes a place for as long as the block lasts. The destructor removes it on normal exit and
    // during unwinding alike, so the list always matches the current nesting. Scopes must be named
    // locals; an unnamed temporary would pop at once.
    struct Scope {
        Parser& p;
        Scope(Parser& parser, std::string place) : p(parser) { p.m_Places.push_back(std::move(place)); }
        ~Scope() { p.m_Places.pop_back(); }
    };

    // Joins the open places, outermost first, then the reason, for example "layer 0, state 1,
    // 'Open', track 0, key 2, key 'time': keys must be in time order". The text is built before
    // the throw, while the scopes are still in place.
    [[noreturn]] void Fail(const std::string& what) const {
        std::string place;
        for (const std::string& s : m_Places)
            place += s + ", ";
        throw ParseError{place + what};
    }

    // Returns a pointer into the document, valid as long as the document lives. A key written with
    // a null value counts as present, so it meets the type checks instead of taking the default.
    static const json* Find(const json& o, const char* key) {
        auto it = o.find(key);
        return it == o.end() ? nullptr : &*it;
    }

    // Rejects keys outside the given list, so a typo in an optional key fails instead of quietly
    // leaving the default. A new key must be added to the list at its call as well as read.
    void Object(const json& o, std::initializer_list<const char*> keys) const {
        if (!o.is_object()) Fail("expected an object");
        for (auto it = o.begin(); it != o.end(); ++it)
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
                Fail("key '" + it.key() + "': unknown key");
    }

    void List(const json& j, const char* key) const {
        if (!j.is_array()) Fail(std::string("key '") + key + "': expected a list");
    }

    // An absent optional string and one written as "" both come back empty. Callers that must tell
    // them apart ask Find as well, as State does for 'clip'.
    std::string String(const json& o, const char* key, bool required) const {
        const json* j = Find(o, key);
        if (!j) {
            if (required) Fail(std::string("key '") + key + "': missing");
            return {};
        }
        if (!j->is_string()) Fail(std::string("key '") + key + "': expected a string");
        return j->get<std::string>();
    }

    // The fallback applies only when the key is absent; a value of the wrong type or beyond the
    // float range fails. Whole numbers are accepted too.
    float Number(const json& o, const char* key, float fallback) const {
        const json* j = Find(o, key);
        if (!j) return fallback;
        if (!j->is_number()) Fail(std::string("key '") + key + "': expected a number");
        float v = 0;
        if (!FitsFloat(*j, v))
            Fail(std::string("key '") + key + "': " + j->dump() + " is out of the float range");
        return v;
    }

    bool Bool(const json& o, const char* key, bool fallback) const {
        const json* j = Find(o, key);
        if (!j) return fallback;
        if (!j->is_boolean()) Fail(std::string("key '") + key + "': expected true or false");
        return j->get<bool>();
    }

    Vec3 Vector(const json& j) const {
        if (!j.is_array() || j.size() != 3) Fail("key 'value': expected [x, y, z]");
        Vec3 v;
        for (int i = 0; i < 3; ++i)
            if (!FitsFloat(j[i], v[i])) Fail("key 'value': expected [x, y, z] of numbers in the float range");
        return v;
    }

    // Only finds parameters already stored, which is why Document reads them before the layers.
    // The key argument serves the message alone.
    int ParameterNamed(const std::string& name, const char* key) const {
        const int id = m_C.FindParameter(name);
        if (id < 0) Fail(std::string("key '") + key + "': no parameter named '" + name + "'");
        return id;
    }

    void Parameter(const json& o) {
        Object(o, {"name", "type", "default"});
        ParameterDef p;
        p.name = String(o, "name", true);
        if (p.name.empty()) Fail("key 'name': empty");
        // The new parameter is appended only at the end of this method, so the search sees just
        // those declared before it.
        if (m_C.FindParameter(p.name) >= 0) Fail("parameter '" + p.name + "' declared twice");
        p.nameHash = StringToHash(p.name);
        const std::string type = String(o, "type", true);
        const json* def = Find(o, "default");
        if (type == "float") {
            p.type = ParameterType::Float;
            p.defaultFloat = Number(o, "default", 0);
        } else if (type == "int") {
            p.type = ParameterType::Int;
            // A number written as 2.0 is refused too, since JSON parsing stores it as floating
            // point. Without a default, defaultInt keeps its initial 0.
            if (def && !def->is_number_integer()) Fail("key 'default': expected an integer");
            if (def && !FitsInt(*def, p.defaultInt))
                Fail("key 'default': " + def->dump() + " is out of the integer range");
        } else if (type == "bool") {
            p.type = ParameterType::Bool;
            // Bools share the integer field, stored as 0 or 1.
            p.defaultInt = Bool(o, "default", false) ? 1 : 0;
        } else if (type == "trigger") {
            p.type = ParameterType::Trigger;
            if (def) Fail("key 'default': a trigger has no default");
        } else {
            Fail("key 'type': '" + type + "' is not float, int, bool or trigger");
        }
        m_C.parameters.push_back(std::move(p));
    }

    void LayerStates(const json& o, LayerDef& layer) {
        // 'transitions' is allowed here although this pass does not read it; LayerTransitions does
        // so once all states exist.
        Object(o, {"name", "defaultState", "weight", "states", "transitions"});
        layer.name = String(o, "name", true);
        // A weight outside the range is clamped, not refused: 1.5 becomes 1 and -0.2 becomes 0.
        layer.weight = std::clamp(Number(o, "weight", 1), 0.f, 1.f);
        const json* states = Find(o, "states");
        if (!states) Fail("key 'states': missing");
        List(*states, "states");
        if (states->empty()) Fail("key 'states': a layer needs at least one state");
        // Sized up front so that the vector does not grow while State holds references to the
        // layer and to one of its elements. States not yet read are present with empty names.
        layer.states.resize(states->size());
        for (size_t i = 0; i < states->size(); ++i) {
            Scope s(*this, "state " + std::to_string(i));
            State((*states)[i], layer, layer.states[i]);
        }
        const std::string def = String(o, "defaultState", false);
        // Without a default state, or with an empty name, the first state written is used.
        if (def.empty()) {
            layer.defaultState = 0;
        } else {
            layer.defaultState = FindIn(layer, def);
            if (layer.defaultState < 0) Fail("key 'defaultState': no state named '" + def + "'");
        }
    }

    // Searches a layer at hand rather than by layer index as FindState does, and yields the same
    // state indices.
    static int FindIn(const LayerDef& layer, const std::string& name) {
        for (size_t i = 0; i < layer.states.size(); ++i)
            if (layer.states[i].name == name) return static_cast<int>(i);
        return -1;
    }

    // Reads the name before checking the other keys, so that later messages can quote it. That is
    // why the object check is made on its own first: String needs an object to search.
    void State(const json& o, const LayerDef& layer, StateDef& st) {
        if (!o.is_object()) Fail("expected an object");
        st.name = String(o, "name", true);
        if (st.name.empty()) Fail("key 'name': empty");
        if (st.name == "any") Fail("'any' names the any-state and cannot name a state");
        // The state is already an element of the layer, so it is skipped by address. Slots still
        // to be filled have empty names and cannot match, because an empty name was refused above.
        for (const StateDef& other : layer.states)
            if (&other != &st && other.name == st.name) Fail("state '" + st.name + "' declared twice");
        Scope named(*this, "'" + st.name + "'");
        Object(o, {"name", "duration", "loop", "speed", "clip", "blend", "tracks", "rootMotion", "behaviours"});
        st.nameHash = StringToHash(st.name);
        st.clip = String(o, "clip", false);
        if (Find(o, "clip") && st.clip.empty()) Fail("key 'clip': empty");
        if (const json* blend = Find(o, "blend")) {
            Scope s(*this, "blend");
            if (Find(o, "clip")) Fail("a state plays a clip or a blend, not both");
            Object(*blend, {"parameter", "clips"});
            st.blendParameter = ParameterNamed(String(*blend, "parameter", true), "parameter");
            // The type check comes after the name is resolved, since blendParameter is then a
            // valid index.
            if (m_C.parameters[st.blendParameter].type != ParameterType::Float)
                Fail("key 'parameter': '" + m_C.parameters[st.blendParameter].name + "' is not a float");
            const json* clips = Find(*blend, "clips");
            if (!clips) Fail("key 'clips': missing");
            List(*clips, "clips");
            if (clips->size() < 2) Fail("key 'clips': a blend needs two clips or more");
            for (size_t i = 0; i < clips->size(); ++i) {
                Scope c(*this, "clip " + std::to_string(i));
                Object((*clips)[i], {"clip", "at"});
                BlendClip b;
                b.clip = String((*clips)[i], "clip", true);
                if (b.clip.empty()) Fail("key 'clip': empty");
                if (!Find((*clips)[i], "at")) Fail("key 'at': missing");
                b.at = Number((*clips)[i], "at", 0);
                // Positions must rise strictly: 0 then 1.4 passes, 0 then 0 fails. Neighbouring
                // clips therefore always lie a positive distance apart, so dividing by that
                // distance is well defined.
                if (!st.blend.empty() && !(b.at > st.blend.back().at))
                    Fail("key 'at': " + std::to_string(b.at) + " is not above the clip before it");
                st.blend.push_back(std::move(b));
            }
        }
        // Presence is kept apart from the value, because the fallback of 1 second would look the
        // same as a written 1.
        st.durationGiven = Find(o, "duration") != nullptr;
        st.duration = Number(o, "duration", 1);
        if (!(st.duration > 0)) Fail("key 'duration': must be above 0 seconds");
        st.loop = Bool(o, "loop", false);
        st.speed = Number(o, "speed", 1);
        if (const json* tracks = Find(o, "tracks")) {
            List(*tracks, "tracks");
            for (size_t i = 0; i < tracks->size(); ++i) {
                Scope s(*this, "track " + std::to_string(i));
                // The state is passed along so that TrackFrom can compare the new track with those
                // already stored here.
                st.tracks.push_back(TrackFrom((*tracks)[i], st));
            }
        }
        if (const json* rm = Find(o, "rootMotion")) {
            Scope s(*this, "rootMotion");
            Object(*rm, {"move", "moveFactor", "turn", "turnFactor", "fromClip"});
            st.hasRootMotion = true;
            st.rootMotion.fromClip = Bool(*rm, "fromClip", false);
            // Depends on the clip and the blend having been read above; moving this block before
            // them would refuse valid states.
            if (st.rootMotion.fromClip && st.clip.empty() && st.blend.empty())
                Fail("key 'fromClip': the state names no clip");
            const std::string move = String(*rm, "move", false);
            const std::string turn = String(*rm, "turn", false);
            // An empty or absent name leaves -1, meaning no parameter, so only the factor counts.
            st.rootMotion.moveParameter = move.empty() ? -1 : ParameterNamed(move, "move");
            st.rootMotion.turnParameter = turn.empty() ? -1 : ParameterNamed(turn, "turn");
            // Both indices go through one check, and -1 is skipped because it names no parameter.
            // Floats, ints and bools are accepted.
            for (int id : {st.rootMotion.moveParameter, st.rootMotion.turnParameter})
                if (id >= 0 && m_C.parameters[id].type == ParameterType::Trigger)
                    Fail("parameter '" + m_C.parameters[id].name + "' is a trigger and cannot drive motion");
            // The default factor depends on the parameter. "move": "Speed" alone gives 1 times
            // Speed, and neither key gives 0, so nothing moves; "moveFactor": 2 alone gives a
            // constant 2.
            st.rootMotion.moveFactor = Number(*rm, "moveFactor", move.empty() ? 0.f : 1.f);
            st.rootMotion.turnFactor = Number(*rm, "turnFactor", turn.empty() ? 0.f : 1.f);
        }
        if (const json* behaviours = Find(o, "behaviours")) {
            List(*behaviours, "behaviours");
            for (size_t i = 0; i < behaviours->size(); ++i) {
                Scope s(*this, "behaviour " + std::to_string(i));
                st.behaviours.push_back(Behaviour((*behaviours)[i]));
            }
            // Adds up over all states of all layers, so it must run once per state.
            m_C.behaviourCount += st.behaviours.size();
        }
    }

    // Finds or creates the binding for the track's node and channel, then reads its keys. Bindings
    // are shared across states and layers: if "Closed" and "Open" both rotate "Leaf", the first
    // track adds the binding and the second reuses its index.
    Track TrackFrom(const json& o, const StateDef& st) {
        Object(o, {"node", "property", "keys"});
        Binding b;
        b.node = String(o, "node", false);
        const std::string prop = String(o, "property", true);
        if (prop == "position")
            b.property = TrackProperty::Position;
        else if (prop == "rotation")
            b.property = TrackProperty::Rotation;
        else if (prop == "scale")
            b.property = TrackProperty::Scale;
        else
            Fail("key 'property': '" + prop + "' is not position, rotation or scale");
        Track t;
        auto it = std::find_if(m_C.bindings.begin(), m_C.bindings.end(), [&](const Binding& x) {
            return x.node == b.node && x.property == b.property;
        });
        if (it == m_C.bindings.end()) {
            t.binding = static_cast<int>(m_C.bindings.size());
            m_C.bindings.push_back(b);
        } else {
            t.binding = static_cast<int>(it - m_C.bindings.begin());
        }
        // Since each node and channel pair has one binding, equal indices mean the same target.
        // Two such tracks in one state would both claim the same value, so the second is refused.
        for (const Track& other : st.tracks)
            if (other.binding == t.binding)
                Fail("node '" + b.node + "' " + prop + " has two tracks in one state");
        const json* keys = Find(o, "keys");
        if (!keys) Fail("key 'keys': missing");
        List(*keys, "keys");
        if (keys->empty()) Fail("key 'keys': a track needs at least one key");
        for (size_t i = 0; i < keys->size(); ++i) {
            Scope s(*this, "key " + std::to_string(i));
            const json& k = (*keys)[i];
            Object(k, {"time", "value"});
            TrackKey key;
            // A key without a time sits at 0, which passes only while no earlier key lies above 0.
            key.time = Number(k, "time", 0);
            const json* value = Find(k, "value");
            if (!value) Fail("key 'value': missing");
            key.value = Vector(*value);
            // Equal times are allowed and make a step; only going backwards fails. Track::Sample
            // needs this order to find the right pair.
            if (!t.keys.empty() && key.time < t.keys.back().time)
                Fail("key 'time': keys must be in time order");
            t.keys.push_back(key);
        }
        return t;
    }

    // Only the object and its type are checked here. The other keys differ by behaviour, so its
    // own Reflect decides which are valid.
    BehaviourDef Behaviour(const json& o) {
        if (!o.is_object()) Fail("expected an object");
        const std::string type = String(o, "type", true);
        BehaviourDef def;
        def.type = StateBehaviourRegistry::Program().Find(type);
        if (!def.type) Fail("key 'type': no state behaviour named '" + type + "'");
        json fields = o;
        // Removed from a copy of the object, because CheckAllUsed would otherwise find a key that
        // belongs to this parser and not to the behaviour.
        fields.erase("type");
        // Read once into a throwaway instance so a bad field fails here, with its place.
        try {
            std::unique_ptr<StateBehaviour> probe = def.type->create();
            JsonReader r(fields, nullptr, nullptr);
            probe->Reflect(r);
            r.CheckAllUsed();
        } catch (const DataError& e) {
            // Turns the reader's error into a ParseError, which adds the layer, state and
            // behaviour it arose in.
            Fail("'" + type + "': " + e.what());
        }
        // Kept as text so that the definition does not depend on the document, which is gone once
        // Parse returns.
        def.fieldsJson = fields.dump();
        return def;
    }

    // Stores the transitions in file order and sorts their indices by source. With any to Hit,
    // Closed to Open and Closed to Ajar, anyState holds 0 and the transitions of Closed hold 1 and
    // 2. Indices stay valid when the vector grows, where pointers would not.
    void LayerTransitions(const json& o, LayerDef& layer) {
        const json* list = Find(o, "transitions");
        if (!list) return;
        List(*list, "transitions");
        for (size_t i = 0; i < list->size(); ++i) {
            Scope s(*this, "transition " + std::to_string(i));
            TransitionDef t = Transition((*list)[i], layer);
            // Taken before the push_back below, so it is the position the transition is about to
            // get.
            const int index = static_cast<int>(layer.transitions.size());
            if (t.from < 0)
                layer.anyState.push_back(index);
            else
                layer.states[t.from].transitions.push_back(index);
            layer.transitions.push_back(std::move(t));
        }
    }

    TransitionDef Transition(const json& o, const LayerDef& layer) {
        Object(o, {"from", "to", "conditions", "exitTime", "duration", "offset", "toSelf"});
        TransitionDef t;
        const std::string from = String(o, "from", true);
        const std::string to = String(o, "to", true);
        t.from = from == "any" ? -1 : FindIn(layer, from);
        // Both the any-state and a failed search give -1, so the name has to be compared again to
        // tell them apart.
        if (from != "any" && t.from < 0) Fail("key 'from': no state named '" + from + "'");
        t.to = FindIn(layer, to);
        // "any" fails here as a destination, because State allows no state of that name.
        if (t.to < 0) Fail("key 'to': no state named '" + to + "'");
        // Lets a written exit time of 0 count as one, distinct from having none.
        t.hasExitTime = Find(o, "exitTime") != nullptr;
        t.exitTime = Number(o, "exitTime", 0);
        t.duration = Number(o, "duration", 0);
        if (t.duration < 0) Fail("key 'duration': must not be negative");
        t.offset = Number(o, "offset", 0);
        t.toSelf = Bool(o, "toSelf", false);
        if (const json* conds = Find(o, "conditions")) {
            List(*conds, "conditions");
            for (size_t i = 0; i < conds->size(); ++i) {
                Scope s(*this, "condition " + std::to_string(i));
                t.conditions.push_back(ConditionFrom((*conds)[i]));
            }
        }
        // Without either it would fire every frame.
        if (t.conditions.empty() && !t.hasExitTime) Fail("a transition needs a condition or an exit time");
        return t;
    }

    // Resolves the parameter first, because its type decides whether a mode is required and which
    // modes are valid.
    Condition ConditionFrom(const json& o) {
        Object(o, {"parameter", "mode", "threshold"});
        Condition c;
        const std::string name = String(o, "parameter", true);
        c.parameter = ParameterNamed(name, "parameter");
        const ParameterType type = m_C.parameters[c.parameter].type;
        // Floats and ints must give a mode; for bools and triggers it may be left out and then
        // means "if".
        const std::string mode =
            String(o, "mode", type == ParameterType::Float || type == ParameterType::Int);
        c.threshold = Number(o, "threshold", 0);
        static const std::pair<const char*, ConditionMode> kModes[] = {
            {"if", ConditionMode::If},           {"ifNot", ConditionMode::IfNot},
            {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},
            {"equals", ConditionMode::Equals},   {"notEqual", ConditionMode::NotEqual}};
        // A mode written as "" on a float or int also becomes If here, and the type check below
        // then refuses it.
        if (mode.empty()) {
            c.mode = ConditionMode::If;
        } else {
            auto it = std::find_if(std::begin(kModes), std::end(kModes),
                                   [&](const auto& m) { return mode == m.first; });
            if (it == std::end(kModes))
                Fail("key 'mode': '" + mode + "' is not if, ifNot, greater, less, equals or notEqual");
            c.mode = it->second;
        }
        // Bools take if and ifNot, triggers only if, floats only greater and less, and ints the
        // four comparisons. So "equals" on a float fails, while on an int it passes.
        const bool flag = c.mode == ConditionMode::If || c.mode == ConditionMode::IfNot;
        const bool ok = (type == ParameterType::Bool && flag) ||
                        (type == ParameterType::Trigger && c.mode == ConditionMode::If) ||
                        (type == ParameterType::Float &&
                         (c.mode == ConditionMode::Greater || c.mode == ConditionMode::Less)) ||
                        (type == ParameterType::Int && !flag);
        if (!ok) Fail("key 'mode': '" + mode + "' does not apply to parameter '" + name + "'");
        return c;
    }

    // Filled in place while parsing, so lookups made along the way see what has been read so far.
    AnimatorController& m_C;
    // The open places from outermost to innermost; only Scope adds and removes entries.
    std::vector<std::string> m_Places;
};

} // namespace

// Failures to read and failures to parse both end in null with the error passed on. The path as
// given becomes the file name in Parse's messages.
std::shared_ptr<AnimatorController> AnimatorController::Load(const std::filesystem::path& file,
                                                             std::string& error) {
    std::string text;
    if (!ReadWholeFile(file, text, error)) return nullptr;
    return Parse(text, file.string(), error);
}

std::shared_ptr<AnimatorController>
AnimatorController::Parse(const std::string& text, const std::string& fileName, std::string& error) {
    json doc;
    if (!ParseJson(text, fileName, doc, error)) return nullptr;
    // The controller is handed out only after the whole document has passed. On a failure this
    // pointer is the sole owner, so the half-filled object is destroyed and no caller sees it.
    auto c = std::make_shared<AnimatorController>();
    try {
        Parser(*c).Document(doc);
    } catch (const ParseError& e) {
        error = fileName + ": " + e.message;
        return nullptr;
    } catch (const json::exception& e) {
        // A check this parser lacks: still the file's fault, never the program's end.
        error = fileName + ": " + e.what();
        return nullptr;
    }
    return c;
}

} // namespace engine::anim
