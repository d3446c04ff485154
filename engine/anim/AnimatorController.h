#pragma once
// An animator controller: parameters, and per layer a state machine of timed states with node
// tracks, root motion and state behaviours. Read once from content/Animation/<Name>.json and
// shared by every animator that runs it; animators keep their own runtime state.
//
//   {"parameters": [{"name": "open", "type": "bool", "default": false}, ...],
//    "layers": [{"name": "Base", "defaultState": "Closed", "weight": 1,
//      "states": [{"name": "Open", "duration": 1.2, "loop": false, "speed": 1, "clip": "open",
//                  "tracks": [{"node": "Leaf", "property": "rotation",
//                              "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1.2, "value": [0, 95,
//                              0]}]}],
//                  (or "blend": {"parameter": "Speed", "clips": [{"clip": "idle", "at": 0},
//                                                                {"clip": "walk", "at": 1.4}]}),
//                  "rootMotion": {"move": "Speed", "moveFactor": 1, "turn": "Turn", "turnFactor": 90,
//                                 "fromClip": false},
//                  "behaviours": [{"type": "SomeStateBehaviour", "<field>": ...}]}],
//      "transitions": [{"from": "Closed" or "any", "to": "Open",
//                       "conditions": [{"parameter": "open", "mode": "if", "threshold": 0}],
//                       "exitTime": 0.9, "duration": 0.1, "offset": 0, "toSelf": false}]}]}
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Asset.h"
#include "engine/math/Math.h"

namespace engine::anim {

struct StateBehaviourType;

enum class ParameterType { Float, Int, Bool, Trigger };
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
// Local pose channels a track drives. Rotation keys are Euler degrees, interpolated per axis,
// so a key pair can describe a swing of any angle.
enum class TrackProperty { Position, Rotation, Scale };

// Stable 32-bit hash of a state or parameter name (FNV-1a).
int StringToHash(std::string_view name);

struct ParameterDef {
    std::string name;
    int nameHash = 0;
    ParameterType type = ParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0; // bools and triggers: 0 or 1
};

struct TrackKey {
    float time = 0; // seconds into the state
    Vec3 value{0};
};

struct Track {
    int binding = -1;           // index into AnimatorController::bindings
    std::vector<TrackKey> keys; // sorted by time, at least one
    // Value at a time in seconds, clamped to the first and last key.
    Vec3 Sample(float time) const;
};

// A node (path relative to the animator's object, "" for the object itself) and a channel.
struct Binding {
    std::string node;
    TrackProperty property = TrackProperty::Position;
};

// World velocity along the object's forward axis (metres per second) and a turn about its up
// axis (degrees per second), each a parameter times a factor; without a parameter, the factor.
// With fromClip, the clip's root joint's movement over the ground moves the object instead, and the
// joint stays over the object.
struct RootMotionDef {
    bool fromClip = false;
    int moveParameter = -1;
    float moveFactor = 0;
    int turnParameter = -1;
    float turnFactor = 0;
};

struct BehaviourDef {
    const StateBehaviourType* type = nullptr;
    std::string fieldsJson; // the behaviour's own fields, read into each animator's instance
};

// One clip of a blend along a float parameter: it plays fully where the parameter is at.
struct BlendClip {
    std::string clip;
    float at = 0;
};

struct StateDef {
    std::string name;
    int nameHash = 0;
    float duration = 1; // seconds (> 0); a state with a clip and no duration lasts as long as the clip
    bool durationGiven = false;
    // A clip of the animator's skinned model, looked up by name when the animator binds; it poses
    // the skeleton as tracks pose nodes.
    std::string clip;
    // A blend of clips instead of one clip: the two either side of the parameter's value are
    // mixed by where it lies between them, each at the state's normalized time.
    int blendParameter = -1;
    std::vector<BlendClip> blend; // rising by at, two or more
    bool loop = false;
    float speed = 1; // playback multiplier
    std::vector<Track> tracks;
    bool hasRootMotion = false;
    RootMotionDef rootMotion;
    std::vector<BehaviourDef> behaviours;
    std::vector<int> transitions; // indices into the layer's transitions, in file order
};

struct Condition {
    int parameter = -1;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct TransitionDef {
    int from = -1; // -1: any state
    int to = 0;
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    float exitTime = 0;  // normalized time of the source state
    float duration = 0;  // seconds of cross-fade; 0 switches at once
    float offset = 0;    // normalized time the destination starts at
    bool toSelf = false; // an any-state transition may restart the state it leads to
};

struct LayerDef {
    std::string name;
    float weight = 1; // [0, 1]; the first layer always counts fully
    int defaultState = 0;
    std::vector<StateDef> states;
    std::vector<TransitionDef> transitions;
    std::vector<int> anyState; // indices of any-state transitions, checked before the state's own
};

class AnimatorController final : public Asset {
public:
    static constexpr const char* kAssetKind = "AnimatorController";

    std::vector<ParameterDef> parameters;
    std::vector<LayerDef> layers;
    std::vector<Binding> bindings; // unique node-and-channel pairs over all tracks
    size_t behaviourCount = 0;     // state behaviours over all states

    int FindParameter(std::string_view name) const;
    int FindState(int layer, std::string_view name) const;
    int FindStateByHash(int layer, int nameHash) const;

    // Parses controller text; fileName is for messages. Null on failure, with the reason and its
    // place in error.
    // Reads and parses a controller file; null, with the file and the place named, when it is bad.
    static std::shared_ptr<AnimatorController> Load(const std::filesystem::path& file, std::string& error);
    static std::shared_ptr<AnimatorController> Parse(const std::string& text, const std::string& fileName,
                                                     std::string& error);
};

} // namespace engine::anim
