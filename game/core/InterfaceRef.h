#pragma once
// A weak handle on an object reached through one of its interfaces: reads null once the object is
// destroyed, and hands back the interface without a cast on every read.
#include "engine/core/Object.h"

namespace game {

template <class I>
class InterfaceRef {
public:
    InterfaceRef() = default;
    InterfaceRef(std::nullptr_t) {}
    InterfaceRef(I* target) { Set(target); }

    void Set(I* target) {
        m_Target = target;
        m_Object.Set(target ? dynamic_cast<engine::Object*>(target) : nullptr);
    }
    I* Get() const { return m_Object.Get() ? m_Target : nullptr; }
    I* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    I* m_Target = nullptr;
    engine::Ref<engine::Object> m_Object;
};

} // namespace game
