/*
 * Ties operation names written in data to functions and calls them when a widget's event fires.
 * Add fills one program-wide table; Resolve looks up each call there and keeps the pointer in the
 * call; Invoke runs it on the target's matching component.
 */
#include "engine/ui/DataCall.h"

#include "engine/core/GameObject.h"
#include "engine/data/ComponentRegistry.h"

namespace engine::ui {

Operations& Operations::Program() {
    static Operations operations;
    return operations;
}

void Operations::Add(std::string_view typeName, std::string_view name, Operation op) {
    for (Entry& e : m_Entries)
        if (e.typeName == typeName && e.name == name) {
            // Registering the same pair again replaces the function here, but a call that has
            // already looked it up keeps the old pointer.
            e.op = op;
            return;
        }
    m_Entries.push_back({std::string(typeName), std::string(name), op});
}

Operation Operations::Find(std::string_view typeName, std::string_view name) const {
    for (const Entry& e : m_Entries)
        if (e.typeName == typeName && e.name == name) return e.op;
    return nullptr;
}

void DataCall::Reflect(Fields& f) {
    f.Field("target", target);
    f.Field("component", component);
    f.Field("method", method);
}

bool DataCalls::Resolve(std::string& problem) const {
    for (size_t i = 0; i < calls.size(); ++i) {
        const DataCall& c = calls[i];
        c.op = Operations::Program().Find(c.component, c.method);
        if (!c.op) {
            problem =
                "call " + std::to_string(i) + ": " + c.component + " has no operation \"" + c.method + "\"";
            return false;
        }
    }
    return true;
}

void DataCalls::Invoke(const EventValue& value) {
    for (size_t i = 0; i < calls.size(); ++i) {
        const DataCall& c = calls[i];
        GameObject* go = c.target.Get();
        if (!c.op) c.op = Operations::Program().Find(c.component, c.method); // calls made in code
        if (!go || !c.op) continue;
        for (const auto& component : go->components())
            if (const ComponentType* type = component->GetType();
                type && type->name == c.component && !component->isDestroying()) {
                // The type name has to match because Call casts the component without checking it.
                // Only the first match that isn't being destroyed is called.
                c.op(*component, value);
                break;
            }
    }
}

} // namespace engine::ui
