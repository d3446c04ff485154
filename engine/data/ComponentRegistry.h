#pragma once
// Every component type registers once, by name, so data files can create it.
//
//   // in door.cpp
//   static const bool registered = engine::RegisterComponent<Door>("Door");
#include <memory>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

struct ComponentType {
    std::string_view name;
    std::type_index type;
    std::unique_ptr<Component> (*create)();
};

struct ComponentRegistry {
    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(std::type_index type);
    static const std::vector<const ComponentType*>& All();
    static bool Add(const ComponentType& type);
    // Sets the registered type on a component made in code.
    static void Tag(Component& c);
};

template <class T>
bool RegisterComponent(std::string_view name) {
    static const ComponentType type{name, std::type_index(typeid(T)),
                                    []() -> std::unique_ptr<Component> { return std::make_unique<T>(); }};
    return ComponentRegistry::Add(type);
}

} // namespace engine
