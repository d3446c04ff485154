#pragma once
// Field reflection: each type describes its fields once, in Reflect(Fields&), and that one
// description serves loading, instantiating, tracing and debugging alike.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/data/Enum.h"
#include "engine/math/Math.h"

namespace engine {

class Object;
class Asset;

// What a reference field accepts: a game object, or a component (or interface) of some type.
struct RefType {
    const char* typeName;
    bool isGameObject;
    // Picks the accepted target from a candidate object: itself, or its component of the type.
    Object* (*pick)(Object* candidate);
};

template <class T>
const RefType& RefTypeOf();

// An asset field: a path under content/ and the loaded asset.
struct AssetSlot {
    const char* kind;              // registered asset kind, e.g. "AudioClip"
    std::string* path;             // as written in the data file
    std::shared_ptr<Asset>* asset; // filled by the loader
};

class Fields;

// A list field, type-erased: the visitor can resize it and visit each element.
struct ListAccess {
    virtual ~ListAccess() = default;
    virtual size_t Size() const = 0;
    virtual void Resize(size_t n) = 0;
    virtual void Element(Fields& f, size_t i) = 0;
};

class Fields {
public:
    virtual ~Fields() = default;

    // Visiting a field; name is null for list elements.
    virtual void Int(const char* name, int& v) = 0;
    virtual void Float(const char* name, float& v) = 0;
    virtual void Bool(const char* name, bool& v) = 0;
    virtual void String(const char* name, std::string& v) = 0;
    virtual void Enum(const char* name, int& v, const EnumInfo& info) = 0;
    virtual void Vector2(const char* name, Vec2& v) = 0;
    virtual void Vector3(const char* name, Vec3& v) = 0;
    // Written as [x, y, z, w] or as {"euler": [x, y, z]} in degrees.
    virtual void Rotation(const char* name, Quat& v) = 0;
    virtual void Colour(const char* name, Color& v) = 0;
    virtual void Reference(const char* name, ObjectId& id, const RefType& type) = 0;
    virtual void AssetPath(const char* name, AssetSlot slot) = 0;
    virtual void List(const char* name, ListAccess& list) = 0;
    // A nested record: reflect(record, fields) visits its own fields.
    virtual void Record(const char* name, void* record, void (*reflect)(void*, Fields&)) = 0;

    // The one entry point types use: f.Field("name", member).
    void Field(const char* name, int& v) { Int(name, v); }
    void Field(const char* name, float& v) { Float(name, v); }
    void Field(const char* name, bool& v) { Bool(name, v); }
    void Field(const char* name, std::string& v) { String(name, v); }
    void Field(const char* name, Vec2& v) { Vector2(name, v); }
    void Field(const char* name, Vec3& v) { Vector3(name, v); }
    void Field(const char* name, Quat& v) { Rotation(name, v); }
    void Field(const char* name, Color& v) { Colour(name, v); }

    template <DescribedEnum E>
    void Field(const char* name, E& v) {
        int i = static_cast<int>(v);
        Enum(name, i, EnumInfoOf<E>());
        v = static_cast<E>(i);
    }

    template <class T>
    void Field(const char* name, Ref<T>& ref) {
        Reference(name, ref.Id(), RefTypeOf<T>());
    }

    template <class T>
    requires requires(T& t, Fields& f) { t.Reflect(f); }
    void Field(const char* name, T& record) {
        Record(name, &record, [](void* r, Fields& f) { static_cast<T*>(r)->Reflect(f); });
    }

    template <class T>
    void Field(const char* name, std::vector<T>& list);

    template <class A>
    requires requires(A& a) {
        a.path;
        a.asset;
        A::Kind;
    }
    void Field(const char* name, A& asset) { AssetPath(name, AssetSlot{A::Kind, &asset.path, &asset.asset}); }
};

template <class T>
struct VectorAccess final : ListAccess {
    std::vector<T>& v;
    explicit VectorAccess(std::vector<T>& list) : v(list) {}
    size_t Size() const override { return v.size(); }
    void Resize(size_t n) override { v.resize(n); }
    void Element(Fields& f, size_t i) override { f.Field(nullptr, v[i]); }
};

template <class T>
void Fields::Field(const char* name, std::vector<T>& list) {
    VectorAccess<T> access(list);
    List(name, access);
}

// What a Ref<T> field accepts, for the loader.
template <class T>
const RefType& RefTypeOf() {
    static const RefType type{typeid(T).name(), std::is_same_v<T, GameObject>,
                              [](Object* candidate) -> Object* {
                                  if constexpr (std::is_same_v<T, GameObject>) {
                                      if (auto* go = dynamic_cast<GameObject*>(candidate)) return go;
                                      if (auto* c = dynamic_cast<Component*>(candidate))
                                          return &c->gameObject();
                                      return nullptr;
                                  } else {
                                      if (auto* t = dynamic_cast<T*>(candidate))
                                          return dynamic_cast<Object*>(t);
                                      if (auto* go = dynamic_cast<GameObject*>(candidate))
                                          if (T* t = go->GetComponent<T>()) return dynamic_cast<Object*>(t);
                                      if (auto* c = dynamic_cast<Component*>(candidate))
                                          if (T* t = c->gameObject().GetComponent<T>())
                                              return dynamic_cast<Object*>(t);
                                      return nullptr;
                                  }
                              }};
    return type;
}

} // namespace engine
