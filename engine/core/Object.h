#pragma once
// Identity for everything in a world, and weak handles that read null once their target is gone.
#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

// A slot in the process-wide object table. Index 0 is never used, so a zero id is null.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
    explicit operator bool() const { return index != 0; }
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId GetId() const { return m_Id; }
    // Unique for the life of the process; never reused.
    int GetInstanceID() const { return m_InstanceId; }
    virtual const std::string& GetName() const { return m_Name; }
    virtual void SetName(std::string name) { m_Name = std::move(name); }

    // The live object behind an id, or null when it was destroyed.
    static Object* Resolve(ObjectId id);

    // Game objects and components are the only kinds; the world tells them apart by this.
    bool isGameObject() const { return m_IsGameObject; }

protected:
    explicit Object(bool isGameObject) : Object() { m_IsGameObject = isGameObject; }

private:
    ObjectId m_Id;
    int m_InstanceId = 0;
    bool m_IsGameObject = false;
    std::string m_Name;
};

// A weak reference: reads null after its target is destroyed, never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Set(target); }

    T* Get() const {
        Object* o = Object::Resolve(m_Id);
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<T*>(o);
        else
            return dynamic_cast<T*>(o);
    }
    void Set(T* target) {
        if (!target) {
            m_Id = {};
        } else if constexpr (std::is_base_of_v<Object, T>) {
            m_Id = target->GetId();
        } else {
            auto* o = dynamic_cast<Object*>(target);
            m_Id = o ? o->GetId() : ObjectId{};
        }
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

    ObjectId& Id() { return m_Id; }
    ObjectId Id() const { return m_Id; }

private:
    ObjectId m_Id;
};

} // namespace engine
