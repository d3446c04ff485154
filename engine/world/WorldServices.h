#pragma once
// Services a game keeps per world (its message bus, its loading screen), which the engine does
// not know by name: found by type through a slot index fixed once per type, so a lookup is an
// array read.
#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class WorldServices {
public:
    // Null while the world has none of that type.
    template <class T>
    T* Get() const {
        const size_t i = Slot<T>();
        return i < m_Slots.size() ? static_cast<T*>(m_Slots[i].get()) : nullptr;
    }
    // The same, shared: keeps the service alive while the caller works with it.
    template <class T>
    std::shared_ptr<T> Share() const {
        const size_t i = Slot<T>();
        return i < m_Slots.size() ? std::static_pointer_cast<T>(m_Slots[i]) : nullptr;
    }
    // Replaces any service of that type; the old one goes once nobody shares it.
    template <class T>
    T& Set(std::shared_ptr<T> service) {
        const size_t i = Slot<T>();
        if (i >= m_Slots.size()) m_Slots.resize(i + 1);
        T& s = *service;
        m_Slots[i] = std::move(service);
        return s;
    }
    template <class T>
    void Reset() {
        const size_t i = Slot<T>();
        if (i < m_Slots.size()) m_Slots[i].reset();
    }

private:
    // Slot numbers are a fact of the program (one per service type), not state of a world.
    static size_t NextSlot() {
        static std::atomic<size_t> next{0};
        return next++;
    }
    template <class T>
    static size_t Slot() {
        static const size_t slot = NextSlot();
        return slot;
    }

    std::vector<std::shared_ptr<void>> m_Slots;
};

} // namespace engine
