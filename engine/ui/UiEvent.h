#pragma once
// A widget's event (a click, a value that changed) and its listeners, bound without allocating
// when it fires. A listener that is an engine object is dropped once it is destroyed, and adding
// or removing listeners from inside a callback is safe: one added then first hears the next event.
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine::ui {

template <class... Args>
class UiEvent {
public:
    struct Listener {
        void (*fn)(void* user, Args... args) = nullptr;
        void* user = nullptr;
        ObjectId owner;
        bool operator==(const Listener& o) const { return fn == o.fn && user == o.user; }
    };

    // UiEvent<float>::Of<&Options::OnVolume>(this), for a method taking the event's arguments or
    // none.
    template <auto Method, class T>
    static Listener Of(T* receiver) {
        Listener l;
        l.user = receiver;
        l.fn = [](void* u, Args... args) {
            if constexpr (requires(T * t) { (t->*Method)(args...); })
                (static_cast<T*>(u)->*Method)(args...);
            else
                (static_cast<T*>(u)->*Method)();
        };
        if constexpr (std::is_base_of_v<Object, T>) l.owner = receiver->GetId();
        return l;
    }
    // A plain function with a pointer of the caller's.
    static Listener Of(void (*fn)(void*, Args...), void* user) { return Listener{fn, user, {}}; }

    template <auto Method, class T>
    void Add(T* receiver) {
        Add(Of<Method>(receiver));
    }
    template <auto Method, class T>
    void Remove(T* receiver) {
        Remove(Of<Method>(receiver));
    }
    void Add(const Listener& l) { m_Listeners.push_back(l); }
    void Remove(const Listener& l) {
        for (Listener& x : m_Listeners)
            if (x == l) {
                x.fn = nullptr;
                m_Holes = true;
            }
        if (m_Depth == 0) Compact();
    }
    void Clear() {
        for (Listener& x : m_Listeners)
            x.fn = nullptr;
        m_Holes = true;
        if (m_Depth == 0) Compact();
    }
    size_t size() const {
        size_t n = 0;
        for (const Listener& x : m_Listeners)
            n += x.fn != nullptr;
        return n;
    }

    void Invoke(Args... args) {
        ++m_Depth;
        const size_t n = m_Listeners.size(); // listeners added now wait for the next event
        for (size_t i = 0; i < n; ++i) {
            const Listener l = m_Listeners[i];
            if (!l.fn) continue;
            if (l.owner && !Object::Resolve(l.owner)) {
                m_Listeners[i].fn = nullptr;
                m_Holes = true;
                continue;
            }
            l.fn(l.user, args...);
        }
        if (--m_Depth == 0) Compact();
    }

private:
    void Compact() {
        if (!m_Holes) return;
        std::erase_if(m_Listeners, [](const Listener& x) { return x.fn == nullptr; });
        m_Holes = false;
    }

    std::vector<Listener> m_Listeners;
    int m_Depth = 0;
    bool m_Holes = false;
};

} // namespace engine::ui
