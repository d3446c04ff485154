#pragma once
// Calls written in scene files: a widget's event calls an operation of a component on some
// object ("the start screen's Play"), so level data can bind buttons without code. Operations
// are registered by component type and name once per program; a call's operation is found when
// its data is checked, so a misspelled name is refused with the file, and a call is a function
// pointer from then on.
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/data/Fields.h"

namespace engine {
class Component;
class GameObject;
} // namespace engine

namespace engine::ui {

// What an event carries to an operation that takes a value.
struct EventValue {
    bool b = false;
    int i = 0;
    float f = 0;
};

using Operation = void (*)(Component& target, const EventValue& value);

class Operations {
public:
    static Operations& Program();

    // Operations::Program().Add<&StartScreen::Play>("StartScreen", "Play"), for a method taking
    // nothing, or a bool, an int or a float.
    template <auto Method>
    void Add(std::string_view typeName, std::string_view name) {
        Add(typeName, name, &Call<Method>);
    }
    void Add(std::string_view typeName, std::string_view name, Operation op);
    // Null when that type has no operation of that name.
    Operation Find(std::string_view typeName, std::string_view name) const;

private:
    template <class M>
    struct Method;
    template <class T, class R, class... A>
    struct Method<R (T::*)(A...)> {
        using Owner = T;
        static constexpr size_t arity = sizeof...(A);
        using First = std::tuple_element_t<0, std::tuple<A..., void>>;
    };
    template <auto M>
    static void Call(Component& target, const EventValue& v) {
        using Info = Method<decltype(M)>;
        auto& t = static_cast<typename Info::Owner&>(target);
        static_assert(Info::arity <= 1, "an operation takes nothing or one value");
        if constexpr (Info::arity == 0) {
            (t.*M)();
        } else {
            using A = std::decay_t<typename Info::First>;
            static_assert(std::is_same_v<A, bool> || std::is_same_v<A, int> || std::is_same_v<A, float>,
                          "an operation's value is a bool, an int or a float");
            if constexpr (std::is_same_v<A, bool>)
                (t.*M)(v.b);
            else if constexpr (std::is_same_v<A, int>)
                (t.*M)(v.i);
            else
                (t.*M)(v.f);
        }
    }
    struct Entry {
        std::string typeName, name;
        Operation op;
    };
    std::vector<Entry> m_Entries;
};

// One call: the object, the registered type of the component on it, and the operation's name.
struct DataCall {
    Ref<GameObject> target;
    std::string component;
    std::string method;
    mutable Operation op = nullptr; // found when the data is checked

    void Reflect(Fields& f);
};

struct DataCalls {
    std::vector<DataCall> calls;

    // Finds every call's operation; false, saying which, when one names none.
    bool Resolve(std::string& problem) const;
    // Calls each in order; a target gone or without that component is skipped.
    void Invoke(const EventValue& value = {});
};

} // namespace engine::ui
