/*
 * Writes a payload as JSON text for the trace, choosing the form by the kind it holds.
 */
#include "game/core/bus/MessagePayload.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/data/Record.h"
#include "engine/trace/Trace.h"

namespace game {

std::string MessagePayload::ToJson() const {
    switch (m_Kind) {
    case Kind::None:
        return "null";
    case Kind::Bool:
        return m_Int ? "true" : "false";
    case Kind::Int:
        return std::to_string(m_Int);
    case Kind::Float: {
        char buf[32];
        // Six significant digits: 0.5 gives 0.5, and 1234567 gives 1.23457e+06.
        std::snprintf(buf, sizeof buf, "%.6g", m_Float);
        return buf;
    }
    case Kind::Enum: {
        const std::string_view name = m_Enum->NameOf(m_Int);
        // A value without a name is written as a bare number.
        return name.empty() ? std::to_string(m_Int) : engine::Trace::Quote(name);
    }
    case Kind::Object: {
        // The payload holds only an id, so an object destroyed since then reads as null.
        engine::Object* o = engine::Object::Resolve(m_Object);
        if (!o) return "null";
        if (auto* go = dynamic_cast<engine::GameObject*>(o)) return engine::Trace::Quote(go->GetPath());
        // A component is shown by its game object's path.
        if (auto* c = dynamic_cast<engine::Component*>(o))
            return engine::Trace::Quote(c->gameObject().GetPath());
        return engine::Trace::Quote(o->GetName());
    }
    case Kind::Record:
        return engine::RecordToJsonText(const_cast<void*>(m_Record), m_Reflect);
    }
    return "null";
}

} // namespace game
