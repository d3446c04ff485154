#pragma once
// Small helpers that tolerate a missing collection, callback or string and answer with a
// neutral result instead of failing. A missing collection is a null pointer. Random picks draw
// from the source passed in: the caller's world's, so a run repeats with its seed.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/platform/Random.h"

namespace game {

struct ActionExtensions {
    template <class F, class... Args>
    static void SafeInvoke(const F& callback, Args&&... args) {
        if (callback) callback(std::forward<Args>(args)...);
    }
};

struct ArrayExtensions {
    template <class T>
    static int SafeLength(const std::vector<T>* array) {
        return array ? static_cast<int>(array->size()) : 0;
    }
    template <class T>
    static bool Contains(const std::vector<T>* array, const T& item) {
        if (!array) return false;
        for (const T& e : *array)
            if (e == item) return true;
        return false;
    }
    // A uniformly random element; a default (none) for a missing or empty array.
    template <class T>
    static T GetRandomItem(const std::vector<T>* array, engine::Random& random) {
        if (!array || array->empty()) return T{};
        return (*array)[static_cast<size_t>(random.Range(0, static_cast<int>(array->size())))];
    }
};

struct CollectionExtensions {
    template <class T>
    static int SafeCount(const std::vector<T>* list) {
        return list ? static_cast<int>(list->size()) : 0;
    }
    template <class T>
    static T GetRandomItem(const std::vector<T>* list, engine::Random& random) {
        return ArrayExtensions::GetRandomItem(list, random);
    }
    // -1 for a missing or empty list.
    template <class T>
    static int GetRandomItemIndex(const std::vector<T>* list, engine::Random& random) {
        if (!list || list->empty()) return -1;
        return random.Range(0, static_cast<int>(list->size()));
    }
    template <class T>
    static int GetLastItemIndex(const std::vector<T>* list) {
        return list ? static_cast<int>(list->size()) - 1 : -1;
    }
    // The first element, removed when asked; none for an empty list.
    template <class T>
    static T GetFirstItem(std::vector<T>* list, bool remove) {
        if (!list || list->empty()) return T{};
        T first = (*list)[0];
        if (remove) list->erase(list->begin());
        return first;
    }
    template <class T>
    static bool AddNotNull(std::vector<T*>* list, T* item) {
        if (!list || !item) return false;
        list->push_back(item);
        return true;
    }
    // For n from the count down to 2: k uniform in [0, n), swap k and n - 1.
    template <class T>
    static void Shuffle(std::vector<T>* list, engine::Random& random) {
        if (!list) return;
        for (int n = static_cast<int>(list->size()); n > 1; --n) {
            const int k = random.Range(0, n);
            std::swap((*list)[static_cast<size_t>(k)], (*list)[static_cast<size_t>(n - 1)]);
        }
    }
};

struct ComponentLookupExtensions {
    // Among T components in the component's object and below, the first on an object named name.
    template <class T>
    static T* FindNamedInChildren(const engine::Component* component, std::string_view name,
                                  bool includeInactive) {
        if (!component) return nullptr;
        std::vector<T*> found;
        component->gameObject().GetComponentsInChildren<T>(found, includeInactive);
        for (T* t : found)
            if (dynamic_cast<engine::Component*>(t)->gameObject().GetName() == name) return t;
        return nullptr;
    }
};

struct AudioExtensions {
    // Nothing without a source or a clip. Not looped: once, on top of whatever plays. Looped: the
    // clip becomes the source's own, starts and loops.
    static void PlayClip(engine::audio::AudioSource* source,
                         const engine::AssetRef<engine::audio::AudioClip>& clip, bool isLoop);
};

// An argument of FormatWith.
using FormatArg = std::variant<int, long, float, double, std::string, std::string_view, const char*>;

struct StringExtensions {
    // Composite formatting: "{0}", "{1}", with specifiers such as "{0:P0}" (percent, no
    // decimals), "{0:F2}" (two decimals), "{0:D3}" (padded integer); "{{" and "}}" are braces.
    // The empty string for a missing format; a placeholder without an argument stays as written.
    static std::string FormatWith(const char* format, const std::vector<FormatArg>& args);
    static std::string FormatWith(const std::string& format, const std::vector<FormatArg>& args) {
        return FormatWith(format.c_str(), args);
    }
    static bool IsNullOrEmpty(const char* s) { return !s || !*s; }
    static bool IsNullOrEmpty(const std::string* s) { return !s || s->empty(); }
    static bool IsNullOrEmpty(const std::string& s) { return s.empty(); }
};

struct VectorExtensions {
    static engine::Vec3 To2D(const engine::Vec3& v) { return {v.x, 0, v.z}; }
};

} // namespace game
