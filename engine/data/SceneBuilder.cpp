#include "engine/data/SceneBuilder.h"

#include <deque>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Prefab.h"
#include "engine/data/detail/JsonFields.h"
#include "engine/physics/Layers.h"
#include "engine/scene/Scene.h"

namespace engine {

using nlohmann::json;

struct Prefab::Data {
    json root;
};

namespace {

constexpr int kMaxPrefabDepth = 16;

// Ids and root objects visible to references; a prefab instance opens its own scope.
struct Scope {
    std::map<std::string, Object*, std::less<>> ids;
    std::vector<GameObject*> roots;
    Scope* parent = nullptr;
};

struct PendingFields {
    Component* component;
    json fields;
    Scope* scope;
    std::string objectPath;
    std::string file;
};

struct Build {
    World& world;
    std::string file;
    std::deque<Scope> scopes;
    std::vector<PendingFields> pending;
    bool copyMode = false;
};

// An error while building: the file, the object path and, when known, the component.
struct BuildError {
    std::string message;
};

[[noreturn]] void Fail(const std::string& file, const std::string& objectPath, const std::string& what) {
    throw BuildError{file + ": object '" + objectPath + "': " + what};
}

Object* ResolveIn(Scope* scope, const json& value, bool copyMode, std::string& error) {
    if (copyMode && value.is_object() && value.contains("$object")) {
        const json& a = value["$object"];
        return Object::Resolve({a[0].get<uint32_t>(), a[1].get<uint32_t>()});
    }
    if (!value.is_string()) {
        error = "expected a reference \"@id\" or an object path, found " + value.dump();
        return nullptr;
    }
    const std::string s = value.get<std::string>();
    if (s.empty()) {
        error = "an empty reference (write null for none)";
        return nullptr;
    }
    if (s[0] == '@') {
        const std::string_view id = std::string_view(s).substr(1);
        for (Scope* sc = scope; sc; sc = sc->parent) {
            auto it = sc->ids.find(id);
            if (it != sc->ids.end()) return it->second;
        }
        error = "reference '" + s + "' names no object or component";
        return nullptr;
    }
    // A path of names from a root: "scene/Canvas/Status".
    const size_t slash = s.find('/');
    const std::string_view first = std::string_view(s).substr(0, slash);
    const std::string_view rest =
        slash == std::string::npos ? std::string_view{} : std::string_view(s).substr(slash + 1);
    for (Scope* sc = scope; sc; sc = sc->parent)
        for (GameObject* r : sc->roots)
            if (r->GetName() == first) {
                if (Transform* t = r->transform().FindPath(rest)) return &t->gameObject();
            }
    error = "path '" + s + "' leads to no object";
    return nullptr;
}

void MergeInto(json& target, const json& patch) {
    for (auto it = patch.begin(); it != patch.end(); ++it)
        target[it.key()] = it.value();
}

json* FindChildByPath(json& object, std::string_view path) {
    json* cur = &object;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        json* next = nullptr;
        if (cur->contains("children"))
            for (json& c : (*cur)["children"])
                if (c.value("name", std::string()) == name) {
                    next = &c;
                    break;
                }
        if (!next) return nullptr;
        cur = next;
    }
    return cur;
}

GameObject* BuildObject(Build& b, const json& desc, Transform* parent, Scope* scope,
                        const std::string& parentPath, int depth);

void ApplyObjectKeys(Build& b, GameObject& go, const json& desc, const std::string& path) {
    if (auto it = desc.find("tag"); it != desc.end()) {
        if (!it->is_string()) Fail(b.file, path, "key 'tag': expected a string");
        go.SetTag(it->get<std::string>());
    }
    if (auto it = desc.find("layer"); it != desc.end()) {
        if (it->is_string()) {
            const int layer = b.world.layers().NameToLayer(it->get<std::string>());
            if (layer < 0) Fail(b.file, path, "key 'layer': no layer named '" + it->get<std::string>() + "'");
            go.SetLayer(layer);
        } else {
            if (!it->is_number_integer() || it->get<int>() < 0 || it->get<int>() > 31)
                Fail(b.file, path, "key 'layer': expected a layer name or an integer in [0, 31]");
            go.SetLayer(it->get<int>());
        }
    }
    if (auto it = desc.find("active"); it != desc.end()) {
        if (!it->is_boolean()) Fail(b.file, path, "key 'active': expected true or false");
        go.SetActive(it->get<bool>());
    }
    if (auto it = desc.find("transform"); it != desc.end()) {
        try {
            JsonReader r(*it, nullptr, nullptr);
            go.transform().Reflect(r);
            r.CheckAllUsed();
        } catch (const DataError& e) {
            Fail(b.file, path, std::string("transform, ") + e.what());
        }
    }
}

GameObject* BuildPrefabInstance(Build& b, const json& desc, Transform* parent, Scope* scope,
                                const std::string& parentPath, int depth) {
    const std::string name = desc.value("name", std::string());
    const std::string here = parentPath.empty() ? name : parentPath + "/" + name;
    if (!desc["prefab"].is_string()) Fail(b.file, here, "key 'prefab': expected a prefab name");
    const std::string prefabName = desc["prefab"].get<std::string>();
    if (depth >= kMaxPrefabDepth)
        Fail(b.file, here, "prefabs nested too deep (a prefab that contains itself?)");
    std::string error;
    auto prefab = b.world.assets().Load<Prefab>("Prefabs/" + prefabName, error);
    if (!prefab) Fail(b.file, here, error);

    json merged = prefab->data->root;
    for (const char* key : {"name", "tag", "layer", "active"})
        if (desc.contains(key)) merged[key] = desc[key];
    if (desc.contains("transform")) {
        if (!merged.contains("transform")) merged["transform"] = json::object();
        MergeInto(merged["transform"], desc["transform"]);
    }
    if (auto it = desc.find("overrides"); it != desc.end()) {
        if (!it->is_array()) Fail(b.file, here, "key 'overrides': expected a list");
        for (const json& o : *it) {
            const std::string path = o.value("path", std::string());
            const std::string type = o.value("type", std::string());
            json* target = FindChildByPath(merged, path);
            if (!target)
                Fail(b.file, here, "override path '" + path + "' is not in prefab '" + prefabName + "'");
            json* comp = nullptr;
            if (target->contains("components"))
                for (json& c : (*target)["components"])
                    if (c.value("type", std::string()) == type) {
                        comp = &c;
                        break;
                    }
            if (!comp) Fail(b.file, here, "override of '" + path + "': no component '" + type + "' there");
            if (o.contains("fields")) MergeInto(*comp, o["fields"]);
        }
    }
    if (auto it = desc.find("children"); it != desc.end()) {
        for (const json& c : *it)
            merged["children"].push_back(c);
    }

    // The prefab's own ids live in a scope of their own; the instance's id is the outer one.
    Scope& inner = b.scopes.emplace_back();
    inner.parent = scope;
    const std::string outerFile = b.file;
    b.file = prefab->file;
    GameObject* go = BuildObject(b, merged, parent, &inner, parentPath, depth + 1);
    b.file = outerFile;
    inner.roots.push_back(go);
    if (auto it = desc.find("id"); it != desc.end() && it->is_string())
        scope->ids[it->get<std::string>()] = go;
    return go;
}

GameObject* BuildObject(Build& b, const json& desc, Transform* parent, Scope* scope,
                        const std::string& parentPath, int depth) {
    if (!desc.is_object()) Fail(b.file, parentPath, "expected an object, found " + desc.dump().substr(0, 40));
    if (desc.contains("prefab")) return BuildPrefabInstance(b, desc, parent, scope, parentPath, depth);

    static const char* const kKeys[] = {"name",   "id",        "tag",        "layer",
                                        "active", "transform", "components", "children"};
    std::string name = "GameObject";
    if (auto it = desc.find("name"); it != desc.end()) {
        if (!it->is_string()) Fail(b.file, parentPath, "key 'name': expected a string");
        name = it->get<std::string>();
    }
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    for (auto it = desc.begin(); it != desc.end(); ++it)
        if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return it.key() == k; }) ==
            std::end(kKeys))
            Fail(b.file, path, "unknown key '" + it.key() + "'");

    GameObject* go = b.world.CreateStaged(name);
    if (parent) go->transform().SetParent(parent, false);
    if (auto it = desc.find("id"); it != desc.end()) {
        if (!it->is_string()) Fail(b.file, path, "key 'id': expected a string");
        if (scope->ids.count(it->get<std::string>()))
            Fail(b.file, path, "id '" + it->get<std::string>() + "' used twice");
        scope->ids[it->get<std::string>()] = go;
    }
    ApplyObjectKeys(b, *go, desc, path);

    if (auto it = desc.find("components"); it != desc.end()) {
        if (!it->is_array()) Fail(b.file, path, "key 'components': expected a list");
        for (const json& c : *it) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                Fail(b.file, path, "a component without a \"type\"");
            const std::string type = c["type"].get<std::string>();
            const ComponentType* t = ComponentRegistry::Program().Find(type);
            if (!t) Fail(b.file, path, "unknown component type '" + type + "'");
            std::unique_ptr<Component> made = t->create();
            Component* comp = made.get();
            ComponentRegistry::Program().Tag(*comp);
            go->Attach(std::move(made));
            if (auto id = c.find("id"); id != c.end()) {
                if (!id->is_string())
                    Fail(b.file, path, "component '" + type + "': key 'id': expected a string");
                if (scope->ids.count(id->get<std::string>()))
                    Fail(b.file, path, "id '" + id->get<std::string>() + "' used twice");
                scope->ids[id->get<std::string>()] = comp;
            }
            b.pending.push_back({comp, c, scope, path, b.file});
        }
    }
    if (auto it = desc.find("children"); it != desc.end()) {
        if (!it->is_array()) Fail(b.file, path, "key 'children': expected a list");
        for (const json& c : *it)
            BuildObject(b, c, &go->transform(), scope, path, depth);
    }
    return go;
}

void ReadPendingFields(Build& b) {
    for (PendingFields& p : b.pending) {
        const std::string type(p.component->GetType() ? p.component->GetType()->name : "?");
        try {
            Scope* scope = p.scope;
            const bool copy = b.copyMode;
            JsonReader r(
                p.fields,
                [scope, copy](const json& v, std::string& error) { return ResolveIn(scope, v, copy, error); },
                &b.world.assets());
            r.Ignore({"type", "id"});
            p.component->Reflect(r);
            r.CheckAllUsed();
            std::string problem;
            if (!p.component->Validate(problem)) throw DataError(problem);
        } catch (const DataError& e) {
            throw BuildError{p.file + ": object '" + p.objectPath + "', component '" + type + "', " +
                             e.what()};
        }
    }
}

bool ParseFile(const std::filesystem::path& file, json& out, std::string& error) {
    std::string text;
    return ReadWholeFile(file, text, error) && ParseJson(text, file.string(), out, error);
}

bool BuildRoots(World& world, const json& doc, const std::string& fileName, std::vector<GameObject*>& roots,
                std::string& error, bool copyMode, Transform* parent) {
    Build b{world, fileName, {}, {}, copyMode};
    Scope& top = b.scopes.emplace_back();
    std::vector<GameObject*> built;
    try {
        const json* objects = &doc;
        if (doc.is_object() && !copyMode) {
            if (!doc.contains("objects") || !doc["objects"].is_array())
                throw BuildError{fileName + ": expected {\"objects\": [...]}"};
            objects = &doc["objects"];
        }
        for (const json& o : *objects) {
            GameObject* go = BuildObject(b, o, nullptr, &top, "", 0);
            built.push_back(go);
            top.roots.push_back(go);
        }
        (void)parent;
        ReadPendingFields(b);
    } catch (const BuildError& e) {
        error = e.message;
        SceneBuilder::Discard(world, built);
        return false;
    }
    roots = std::move(built);
    return true;
}

} // namespace

bool SceneBuilder::BuildSceneText(World& world, const std::string& text, const std::string& fileName,
                                  std::vector<GameObject*>& roots, std::string& error) {
    json doc;
    return ParseJson(text, fileName, doc, error) &&
           BuildRoots(world, doc, fileName, roots, error, false, nullptr);
}

bool SceneBuilder::BuildScene(World& world, const std::filesystem::path& file,
                              std::vector<GameObject*>& roots, std::string& error) {
    json doc;
    if (!ParseFile(file, doc, error)) return false;
    return BuildRoots(world, doc, file.string(), roots, error, false, nullptr);
}

void SceneBuilder::Place(World& world, Scene& scene, const std::vector<GameObject*>& roots) {
    for (GameObject* r : roots)
        world.Place(*r, &scene, nullptr);
}

void SceneBuilder::Discard(World& world, const std::vector<GameObject*>& roots) {
    for (GameObject* r : roots)
        world.DestroyNow(r);
}

std::shared_ptr<Prefab> SceneBuilder::LoadPrefab(const std::filesystem::path& file, std::string& error) {
    json doc;
    if (!ParseFile(file, doc, error)) return nullptr;
    if (!doc.is_object()) {
        error = file.string() + ": a prefab is one object";
        return nullptr;
    }
    auto p = std::make_shared<Prefab>();
    auto data = std::make_shared<Prefab::Data>();
    data->root = std::move(doc);
    p->data = std::move(data);
    p->file = file.string();
    return p;
}

GameObject* SceneBuilder::Instantiate(World& world, const Prefab& prefab, Transform* parent) {
    std::vector<GameObject*> roots;
    std::string error;
    json list = json::array({prefab.data->root});
    if (!BuildRoots(world, list, prefab.file, roots, error, true, parent)) {
        log::Error(world, error);
        return nullptr;
    }
    world.Place(*roots[0], nullptr, parent);
    return roots[0];
}

namespace {
void Number(const GameObject& go, std::map<uint64_t, std::string>& ids, int& next) {
    auto key = [](ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; };
    ids[key(go.GetId())] = "#" + std::to_string(next++);
    for (const auto& c : go.components())
        ids[key(c->GetId())] = "#" + std::to_string(next++);
    for (Transform* child : go.transform().children())
        Number(child->gameObject(), ids, next);
}

json Serialize(const GameObject& go, std::map<uint64_t, std::string>& ids) {
    auto key = [](ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; };
    json o = json::object();
    o["name"] = go.GetName();
    o["id"] = ids[key(go.GetId())];
    o["tag"] = go.tag();
    o["layer"] = go.layer();
    o["active"] = go.activeSelf();
    auto refs = [&](ObjectId id) -> json {
        if (!id) return nullptr;
        auto it = ids.find(key(id));
        if (it != ids.end()) return "@" + it->second;
        if (!Object::Resolve(id)) return nullptr;
        return json{{"$object", {id.index, id.generation}}};
    };
    json t = json::object();
    JsonWriter tw(t, refs);
    go.transform().Reflect(tw);
    o["transform"] = t;
    json comps = json::array();
    for (const auto& c : go.components()) {
        if (dynamic_cast<Transform*>(c.get()) || c->isDestroying()) continue;
        if (!c->GetType()) {
            log::Warning(go.world(), "instantiate: " + go.GetPath() +
                                         " has a component of an unregistered type; not copied");
            continue;
        }
        json cj = json::object();
        JsonWriter w(cj, refs);
        c->Reflect(w);
        cj["type"] = std::string(c->GetType()->name);
        cj["id"] = ids[key(c->GetId())];
        comps.push_back(std::move(cj));
    }
    o["components"] = std::move(comps);
    json children = json::array();
    for (Transform* child : go.transform().children())
        children.push_back(Serialize(child->gameObject(), ids));
    o["children"] = std::move(children);
    return o;
}
} // namespace

GameObject* SceneBuilder::Copy(World& world, const GameObject& original, Transform* parent) {
    std::map<uint64_t, std::string> ids;
    int next = 0;
    Number(original, ids, next);
    json list = json::array({Serialize(original, ids)});
    std::vector<GameObject*> roots;
    std::string error;
    if (!BuildRoots(world, list, "instantiate of " + original.GetPath(), roots, error, true, parent)) {
        log::Error(world, error);
        return nullptr;
    }
    world.Place(*roots[0], parent ? nullptr : original.scene(), parent);
    return roots[0];
}

} // namespace engine
