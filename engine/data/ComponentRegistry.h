#pragma once
// Component types by name, so data files can create them. The list of types is a fact of the
// program, so one registry serves every world; each folder that defines components registers
// them in its RegisterTypes.cpp, and the program, tests and benchmarks call
// engine::RegisterEngineTypes and game::RegisterGameTypes once at start.
#include <memory>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

// How many of a type one object may hold. One, for a type whose code keeps a single slot or
// handle per object (a body on the object's transform, an agent in the crowd): a second would
// share or overwrite the first's and leave it dangling.
enum class PerObject { Many, One };

struct ComponentType {
    std::string_view name;
    std::type_index type;
    std::unique_ptr<Component> (*create)();
    PerObject perObject = PerObject::Many;
    // How many one scene may hold, 0 for no limit: for a type each of which costs a whole
    // scene's worth (a start component that loads a level and keeps it).
    int perScene = 0;
};

class ComponentRegistry {
public:
    // The registry that scene loading and AddComponent consult.
    static ComponentRegistry& Program();

    // False when the name is taken (registering the same list twice changes nothing). One C++
    // type may carry several names; a component made in code takes the first.
    bool Add(const ComponentType& type);
    template <class T>
    bool Add(std::string_view name, PerObject perObject = PerObject::Many, int perScene = 0) {
        return Add({name, std::type_index(typeid(T)),
                    []() -> std::unique_ptr<Component> { return std::make_unique<T>(); }, perObject,
                    perScene});
    }

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    // In the order they were added.
    const std::vector<const ComponentType*>& All() const { return m_All; }
    // The component of the object that one of this type would be a second of: set only for a
    // type held once per object. One still being destroyed counts, as it keeps its slot until
    // the frame's end.
    static const Component* FirstOfKind(const GameObject& go, const ComponentType& type);
    // Sets the registered type on a component made in code.
    void Tag(Component& c) const;
    // Sets the registration a component was made from by name, which keeps that name.
    static void Tag(Component& c, const ComponentType& type);

private:
    std::vector<std::unique_ptr<ComponentType>> m_Types;
    std::vector<const ComponentType*> m_All;
    std::unordered_map<std::string_view, const ComponentType*> m_ByName;
    std::unordered_map<std::type_index, const ComponentType*> m_ByType;
};

} // namespace engine
