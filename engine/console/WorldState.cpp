/*
 * Reads live objects through the Fields visitor for two outputs: the JSON text of one object and a
 * 64-bit hash of the world. The dump visits each component's data and then its state, while the
 * hash takes each active object's name and world pose and then only the components' state. Values
 * enter the hash in walk order, so a changed order of roots, children or components changes it
 * too. Components being destroyed are left out of both.
 */
#include "engine/console/WorldState.h"

#include <cstring>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/world/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Record.h"
#include "engine/trace/Trace.h"

namespace engine::console {

namespace {

// The component must arrive as a Component pointer, since the cast back from void* is unchecked.
void ReflectAndState(void* c, Fields& f) {
    auto* component = static_cast<Component*>(c);
    component->Reflect(f);
    component->State(f);
}

// Without a registered type, typeid on the reference gives the component's actual derived class,
// which the registry is then asked for.
std::string TypeName(const Component& c) {
    const ComponentType* type = c.GetType();
    if (!type) type = ComponentRegistry::Program().Find(std::type_index(typeid(c)));
    return type ? std::string(type->name) : "Component";
}

// FNV-1a over the bytes of every value visited; floats by their bits, so any drift shows.
class Hasher final : public Fields {
public:
    uint64_t value = 1469598103934665603ull;

    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i)
            value = (value ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void Pod(const T& v) {
        Bytes(&v, sizeof v);
    }

    void Int(const char*, int& v) override { Pod(v); }
    // 0.0f and -0.0f compare equal but hash differently, as their sign bits differ.
    void Float(const char*, float& v) override { Pod(v); }
    void Bool(const char*, bool& v) override { Pod(static_cast<unsigned char>(v)); }
    void String(const char*, std::string& v) override { Bytes(v.data(), v.size()); }
    void Enum(const char*, int& v, const EnumInfo&) override { Pod(v); }
    void Vector2(const char*, Vec2& v) override { Pod(v); }
    void Vector3(const char*, Vec3& v) override { Pod(v); }
    void Rotation(const char*, Quat& v) override { Pod(v); }
    void Colour(const char*, Color& v) override { Pod(v); }
    void Reference(const char*, ObjectId& id, const RefType&) override {
        // By path, not instance id: ids differ between two runs in one process.
        Object* o = Object::Resolve(id);
        // Stays empty for a null or destroyed target, which then adds no bytes. A reference to a
        // component hashes as the path of its object.
        std::string path;
        if (auto* go = dynamic_cast<GameObject*>(o)) path = go->GetPath();
        if (auto* c = dynamic_cast<Component*>(o)) path = c->gameObject().GetPath();
        Bytes(path.data(), path.size());
    }
    void AssetPath(const char*, AssetSlot slot) override { Bytes(slot.path->data(), slot.path->size()); }
    void List(const char*, ListAccess& list) override {
        // The count goes in before the elements, so neighbouring lists {1},{2,3} and {1,2},{3}
        // hash differently although their elements run alike.
        const size_t n = list.Size();
        Pod(n);
        for (size_t i = 0; i < n; ++i)
            list.Element(*this, i);
    }
    void Record(const char*, void* record, void (*reflect)(void*, Fields&)) override {
        reflect(record, *this);
    }
};

void HashObject(Hasher& h, GameObject& go) {
    // Ends the walk for the whole subtree, as nothing below an inactive object is active in the
    // hierarchy.
    if (!go.activeInHierarchy()) return;
    // The visitor takes a mutable string, but this one only reads it, so the name is not changed.
    h.String(nullptr, const_cast<std::string&>(go.GetName()));
    Vec3 p = go.transform().position();
    Quat q = go.transform().rotation();
    h.Pod(p);
    h.Pod(q);
    for (const auto& c : go.components())
        if (!c->isDestroying()) c->State(h);
    for (Transform* child : go.transform().children())
        HashObject(h, child->gameObject());
}

} // namespace

std::string DumpObject(GameObject& object) {
    std::string out = "{\"active\":";
    out += object.activeInHierarchy() ? "true" : "false";
    const Vec3 p = object.transform().position();
    const Quat q = object.transform().rotation();
    char pose[160];
    std::snprintf(pose, sizeof pose, ",\"position\":[%.4f,%.4f,%.4f],\"rotation\":[%.4f,%.4f,%.4f,%.4f]", p.x,
                  p.y, p.z, q.x, q.y, q.z, q.w);
    out += pose;
    for (const auto& c : object.components()) {
        // The transform gets no entry of its own; the world pose written above stands for it.
        if (c->isDestroying() || dynamic_cast<Transform*>(c.get())) continue;
        out += ',';
        out += Trace::Quote(TypeName(*c));
        out += ':';
        out += RecordToJsonText(c.get(), &ReflectAndState);
    }
    out += '}';
    return out;
}

// A world with no active roots returns the hasher's starting value.
uint64_t HashWorld(World& world) {
    Hasher h;
    std::vector<GameObject*> roots;
    world.GetRootObjects(roots);
    for (GameObject* root : roots)
        HashObject(h, *root);
    return h.value;
}

} // namespace engine::console
