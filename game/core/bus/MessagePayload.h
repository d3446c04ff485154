#pragma once
// The payload of a message: nothing, a bool, an int, a float, an enumeration value, an object
// (a component or game object, held weakly) or a record. It is small and never allocates.
#include <string>
#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/data/Enum.h"
#include "engine/data/Fields.h"

namespace game {

template <class T>
concept Reflected = requires(T& r, engine::Fields& f) {
    r.Reflect(f);
};

class MessagePayload {
public:
    enum class Kind { None, Bool, Int, Float, Enum, Object, Record };

    MessagePayload() = default;
    MessagePayload(std::nullptr_t) {}
    MessagePayload(bool b) : m_Kind(Kind::Bool) { m_Int = b; }
    MessagePayload(int i) : m_Kind(Kind::Int) { m_Int = i; }
    MessagePayload(float f) : m_Kind(Kind::Float), m_Float(f) {}
    template <engine::DescribedEnum E>
    MessagePayload(E e) : m_Kind(Kind::Enum), m_Int(static_cast<int>(e)), m_Enum(&engine::EnumInfoOf<E>()) {}
    // Any object of the world; interfaces pass the object that implements them.
    template <class T>
    requires std::is_base_of_v<engine::Object, T> ||
        (std::is_polymorphic_v<T> && !Reflected<T>)MessagePayload(T* object)
        : m_Kind(Kind::Object) {
        if (auto* o = dynamic_cast<engine::Object*>(object)) m_Object = o->GetId();
    }
    // A record with Reflect, passed by address; it must outlive the dispatch.
    template <class R>
    requires(!std::is_base_of_v<engine::Object, R>) && Reflected<R> MessagePayload(const R* record)
        : m_Kind(record ? Kind::Record : Kind::None),
    m_Record(record), m_RecordType(&typeid(R)),
    m_Reflect([](void* r, engine::Fields& f) { static_cast<R*>(r)->Reflect(f); }) {}

    Kind kind() const { return m_Kind; }
    bool isNone() const { return m_Kind == Kind::None; }
    bool AsBool() const { return m_Kind == Kind::Bool && m_Int != 0; }
    int AsInt() const {
        return (m_Kind == Kind::Int || m_Kind == Kind::Enum || m_Kind == Kind::Bool) ? m_Int : 0;
    }
    float AsFloat() const { return m_Kind == Kind::Float ? m_Float : static_cast<float>(AsInt()); }
    template <engine::DescribedEnum E>
    E AsEnum() const {
        return static_cast<E>(AsInt());
    }
    // The object when it is (or implements) T and still lives; else null.
    template <class T>
    T* As() const {
        if (m_Kind != Kind::Object) return nullptr;
        return dynamic_cast<T*>(engine::Object::Resolve(m_Object));
    }
    template <class R>
    const R* AsRecord() const {
        return (m_Kind == Kind::Record && *m_RecordType == typeid(R)) ? static_cast<const R*>(m_Record)
                                                                      : nullptr;
    }

    // As written in the trace: numbers, booleans, enum names, object paths, records as objects.
    std::string ToJson() const;

private:
    Kind m_Kind = Kind::None;
    int m_Int = 0;
    float m_Float = 0;
    const engine::EnumInfo* m_Enum = nullptr;
    engine::ObjectId m_Object;
    const void* m_Record = nullptr;
    const std::type_info* m_RecordType = nullptr;
    void (*m_Reflect)(void*, engine::Fields&) = nullptr;
};

} // namespace game
