#pragma once
// Behaviours attached to animation states: each animator gets its own instances, made from the
// controller's data, and calls them when a state is entered, every frame it plays, and when it
// is left. Types register once, like components, in their folder's RegisterTypes.cpp:
//
//   states.Add<MyLink>("MyLink");
#include <memory>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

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

// One for the program, as for components: the types are a fact of the program.
class StateBehaviourRegistry {
public:
    static StateBehaviourRegistry& Program();

    // False when the name is taken.
    bool Add(const StateBehaviourType& type);
    template <class T>
    bool Add(std::string_view name) {
        return Add({name, std::type_index(typeid(T)),
                    []() -> std::unique_ptr<StateBehaviour> { return std::make_unique<T>(); }});
    }
    const StateBehaviourType* Find(std::string_view name) const;

private:
    std::vector<std::unique_ptr<StateBehaviourType>> m_Types;
    std::unordered_map<std::string_view, const StateBehaviourType*> m_ByName;
};

} // namespace engine::anim
