#pragma once
// Behaviours attached to animation states: each animator gets its own instances, made from the
// controller's data, and calls them when a state is entered, every frame it plays, and when it
// is left. Types register once, like components:
//
//   // in my_link.cpp
//   static const bool registered = engine::anim::RegisterStateBehaviour<MyLink>("MyLink");
#include <memory>
#include <string_view>
#include <typeindex>

#include "engine/data/Fields.h"

namespace engine::anim {

class Animator;

// What a layer plays: the current state, or the one a transition leads to.
struct StateInfo {
    int nameHash = 0;         // 0 when there is no state
    std::string_view name;    // the controller's name of the state
    float normalizedTime = 0; // played time / duration; counts on past 1 while a state loops
    float length = 0;         // seconds
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
    bool valid() const { return nameHash != 0 || !name.empty(); }
};

class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void Reflect(Fields& f) {}

    virtual void OnStateEnter(Animator& animator, const StateInfo& state, int layer) {}
    virtual void OnStateUpdate(Animator& animator, const StateInfo& state, int layer) {}
    virtual void OnStateExit(Animator& animator, const StateInfo& state, int layer) {}
};

struct StateBehaviourType {
    std::string_view name;
    std::type_index type;
    std::unique_ptr<StateBehaviour> (*create)();
};

struct StateBehaviourRegistry {
    static const StateBehaviourType* Find(std::string_view name);
    static bool Add(const StateBehaviourType& type);
};

template <class T>
bool RegisterStateBehaviour(std::string_view name) {
    static const StateBehaviourType type{
        name, std::type_index(typeid(T)),
        []() -> std::unique_ptr<StateBehaviour> { return std::make_unique<T>(); }};
    return StateBehaviourRegistry::Add(type);
}

} // namespace engine::anim
