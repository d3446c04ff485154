/*
 * Turns JSON object descriptions into staged GameObject trees, whether they come from a scene
 * file, a prefab or a copy of live objects. BuildRoots drives two passes: BuildObject makes
 * objects and components and queues the components' fields, then ReadPendingFields fills them once
 * ids and roots are known. One Build carries the shared state through the recursion. Errors during
 * a build travel as exceptions up to BuildRoots, which discards what was made and returns false.
 * Built roots are still staged, so Place or Discard must follow.
 */
#include "engine/data/SceneBuilder.h"

#include <deque>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "engine/data/Assets.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Prefab.h"
#include "engine/data/detail/JsonFields.h"
#include "engine/data/detail/PrefabData.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/scene/Scene.h"

namespace engine {

using nlohmann::json;

namespace {

// Counts prefabs placed inside prefabs, apart from the depth of the object tree. A placement at
// depth 0 to 15 is built and one at depth 16 is refused, which is what ends a prefab that contains
// itself.
constexpr int kMaxPrefabDepth = 16;
// Far deeper than any level's tree, and far from what the builder's recursion can take.
constexpr int kMaxObjectDepth = 128;
// What one file may ask for, far above the House (a few thousand objects, at most 14 components
// and one collider on an object), so a damaged file is refused before it exhausts memory.
constexpr size_t kMaxComponentsPerObject = 64;
constexpr int kMaxCollidersPerObject = 16;
// Counted over a whole build, so the objects of prefabs placed in a scene count towards the
// scene's total.
constexpr int kMaxObjects = 65536;

// Ids and root objects visible to references; a prefab instance opens its own scope.
struct Scope {
    // std::less<> lets ResolveIn look up a string_view without making a string of it.
    std::map<std::string, Object*, std::less<>> ids;
    std::vector<GameObject*> roots;
    Scope* parent = nullptr;
};

// A component already attached whose fields are still to be read. The json and the scope are only
// pointed to, so the document, Build::merged and Build::scopes must stay alive and in place until
// ReadPendingFields is done.
struct PendingFields {
    Component* component;
    const json* fields; // in the document or in one of the build's merged prefabs
    Scope* scope;
    std::string objectPath;
    std::string file;
};

// The state of one BuildRoots call, shared by nested prefab placements. BuildRoots fills it by
// position, so a field added or moved here must be matched there.
struct Build {
    World& world;
    std::string file;
    // A deque, because emplace_back leaves references to its elements valid: scopes point to their
    // parents and pending fields point to scopes while more are added. A vector would move them.
    // The same holds for merged.
    std::deque<Scope> scopes;
    std::deque<json> merged; // placed prefabs as changed by their placements, alive for the build
    std::vector<PendingFields> pending;
    bool liveRefs = false;         // references may name live objects by id (copies of live trees)
    int level = 0;                 // how deep in the object tree the builder is
    std::vector<GameObject*> made; // roots made so far, thrown away if the build fails
    std::map<const ComponentType*, int> perScene; // made so far of each type a scene limits
    int objects = 0;                              // made so far
};

// What a build reads: a scene file, a list of roots from a file (a prefab), or a copy of live
// objects, whose references may name objects outside the copy by id.
enum class Source { SceneFile, Roots, LiveCopy };

// An error while building: the file, the object path and, when known, the component.
struct BuildError {
    std::string message;
};

// Gives up the whole build: the exception unwinds to BuildRoots. Counters such as Build::level and
// a switched Build::file need no restoring on this way out, since the Build is dropped.
[[noreturn]] void Fail(const std::string& file, const std::string& objectPath, const std::string& what) {
    throw BuildError{file + ": object '" + objectPath + "': " + what};
}

// Finds the target of a reference, searching from the given scope outwards, so a name inside a
// prefab instance hides the same name outside it. Returns null with error set when the text is
// malformed or names nothing.
Object* ResolveIn(Scope* scope, const json& value, bool liveRefs, std::string& error) {
    // The form Serialize writes for targets outside the copied tree: {"$object": [index,
    // generation]}. Without liveRefs it falls through to the string check and is refused.
    if (liveRefs && value.is_object() && value.contains("$object")) {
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
    // For "scene/Canvas/Status", first is "scene" and rest is "Canvas/Status". Without a slash,
    // substr takes the whole string and rest stays empty.
    const std::string_view first = std::string_view(s).substr(0, slash);
    const std::string_view rest =
        slash == std::string::npos ? std::string_view{} : std::string_view(s).substr(slash + 1);
    // A root whose name matches but which lacks the rest of the path does not end the search;
    // later roots of the same name and the outer scopes are still tried.
    for (Scope* sc = scope; sc; sc = sc->parent)
        for (GameObject* r : sc->roots)
            if (r->GetName() == first) {
                if (Transform* t = r->transform().FindPath(rest)) return &t->gameObject();
            }
    error = "path '" + s + "' leads to no object";
    return nullptr;
}

// Replaces whole values key by key and does not descend into them: {"a": 1, "b": [1, 2]} patched
// with {"b": [3]} becomes {"a": 1, "b": [3]}. A null in the patch is stored as null and does not
// remove the key.
void MergeInto(json& target, const json& patch) {
    for (auto it = patch.begin(); it != patch.end(); ++it)
        target[it.key()] = it.value();
}

// A child of an object description by its path of names; malformed children are skipped here
// and refused when they are built.
json* FindChildByPath(json& object, std::string_view path) {
    // An empty path gives the object itself. "Body/Arm" steps to the first child named "Body",
    // then to the first "Arm" below it, without going back to try a second "Body". Only names
    // written in this JSON match, so a nested placement without a "name" key is not found, nor are
    // objects that exist only in the nested prefab's file.
    json* cur = &object;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        json* next = nullptr;
        if (auto children = cur->find("children"); children != cur->end() && children->is_array())
            for (json& c : *children)
                if (auto n = c.is_object() ? c.find("name") : c.end();
                    c.is_object() && n != c.end() && n->is_string() && *n == name) {
                    next = &c;
                    break;
                }
        if (!next) return nullptr;
        cur = next;
    }
    return cur;
}

// A path for messages about a tree too deep to print whole.
std::string Shortened(const std::string& path) {
    return path.size() > 80 ? path.substr(0, 80) + "..." : path;
}

GameObject* BuildObject(Build& b, const json& desc, Transform* parent, Scope* scope,
                        const std::string& parentPath, int depth);

bool IsOneOf(const std::string& key, std::initializer_list<const char*> keys) {
    return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; });
}

// Applies the keys that plain objects and placements share. For a placement it runs a second time
// on the same object, after the prefab's own keys, and keys that are absent leave tag, layer,
// active state and transform as they were.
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
            int layer = -1;
            // The message spells the range out, so it has to change together with kLayerCount.
            if (!FitsInt(*it, layer) || layer < 0 || layer >= physics::kLayerCount)
                Fail(b.file, path,
                     "key 'layer': expected a layer name or an integer in [0, 31], found " +
                         it->dump().substr(0, 40));
            go.SetLayer(layer);
        }
    }
    if (auto it = desc.find("active"); it != desc.end()) {
        if (!it->is_boolean()) Fail(b.file, path, "key 'active': expected true or false");
        go.SetActive(it->get<bool>());
    }
    if (auto it = desc.find("transform"); it != desc.end()) {
        try {
            // No resolver and no assets are passed, as Transform::Reflect reads only position,
            // rotation and scale. That is also why the transform can be read at once while
            // component fields must wait.
            JsonReader r(*it, nullptr, nullptr);
            go.transform().Reflect(r);
            r.CheckAllUsed();
        } catch (const DataError& e) {
            Fail(b.file, path, std::string("transform, ") + e.what());
        }
    }
}

// The id of an object or component, registered in its scope.
void RegisterId(Build& b, Scope* scope, const json& id, Object* target, const std::string& path,
                const std::string& what) {
    // An id must be unique within its own scope only. Each prefab instance has a scope of its own,
    // so two instances of one prefab can both register the same inner ids.
    if (!id.is_string()) Fail(b.file, path, what + "key 'id': expected a string");
    if (scope->ids.count(id.get<std::string>()))
        Fail(b.file, path, "id '" + id.get<std::string>() + "' used twice");
    scope->ids[id.get<std::string>()] = target;
}

// Makes and attaches the components but only queues their fields, since a field may refer to an
// object or component that comes later in the file. The list must outlive the build's second pass,
// because the queue keeps pointers into it.
void AddComponents(Build& b, GameObject& go, const json& list, Scope* scope, const std::string& path) {
    if (!list.is_array()) Fail(b.file, path, "key 'components': expected a list");
    for (const json& c : list) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            Fail(b.file, path, "a component without a \"type\"");
        const std::string type = c["type"].get<std::string>();
        const ComponentType* t = ComponentRegistry::Program().Find(type);
        if (!t) Fail(b.file, path, "unknown component type '" + type + "'");
        if (ComponentRegistry::FirstOfKind(go, *t))
            Fail(b.file, path, "a second component '" + type + "': an object holds one at most");
        // Types with a perScene of 0 or less are not counted. For a limit of 1, the first
        // component raises the count to 1 and passes; the second raises it to 2 and fails. The
        // count runs across all objects of this build, nested prefabs included.
        if (t->perScene > 0 && ++b.perScene[t] > t->perScene)
            Fail(b.file, path,
                 "component '" + type + "': a scene holds " + std::to_string(t->perScene) + " at most");
        if (go.components().size() >= kMaxComponentsPerObject)
            Fail(b.file, path, "more than " + std::to_string(kMaxComponentsPerObject) + " components");
        std::unique_ptr<Component> made = t->create();
        if (dynamic_cast<physics::Collider*>(made.get())) {
            // Starts at 1 for the new collider, which is not attached yet: with 16 held the count
            // comes to 17 and is refused.
            int colliders = 1;
            for (const auto& held : go.components())
                colliders += dynamic_cast<const physics::Collider*>(held.get()) ? 1 : 0;
            if (colliders > kMaxCollidersPerObject)
                Fail(b.file, path, "more than " + std::to_string(kMaxCollidersPerObject) + " colliders");
        }
        ComponentRegistry::Tag(*made, *t); // the name it was made under, also through copies
        Component* comp = go.Attach(std::move(made));
        if (!comp) Fail(b.file, path, "component '" + type + "' refused by the object");
        if (auto id = c.find("id"); id != c.end())
            RegisterId(b, scope, *id, comp, path, "component '" + type + "': ");
        // The current file is stored with the entry, because b.file changes while nested prefabs
        // are built and a later error must name the file the fields came from.
        b.pending.push_back({comp, &c, scope, path, b.file});
    }
}

void AddChildren(Build& b, GameObject& go, const json& list, Scope* scope, const std::string& path,
                 int depth) {
    if (!list.is_array()) Fail(b.file, path, "key 'children': expected a list");
    // Roots are built at level 0 and their children at level 1, so BuildObject refuses an object
    // at level 128. Prefab depth is passed on unchanged, as a child is not a nested prefab.
    ++b.level;
    for (const json& c : list)
        BuildObject(b, c, &go.transform(), scope, path, depth);
    --b.level;
}

// Patches the placement's private copy of the prefab's JSON before any object is made. Overrides
// apply in list order, so a later one wins on the same key. An override whose path or component
// does not exist fails the build instead of being ignored.
void ApplyOverrides(Build& b, json& merged, const json& list, const std::string& here,
                    const std::string& prefabName) {
    if (!list.is_array()) Fail(b.file, here, "key 'overrides': expected a list");
    for (size_t i = 0; i < list.size(); ++i) {
        const json& o = list[i];
        const std::string at = "overrides[" + std::to_string(i) + "]";
        if (!o.is_object())
            Fail(b.file, here, at + ": expected {\"path\": ..., \"type\": ..., \"fields\": {...}}");
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!IsOneOf(it.key(), {"path", "type", "fields"}))
                Fail(b.file, here, at + ": unknown key '" + it.key() + "'");
        auto path = o.find("path");
        auto type = o.find("type");
        auto fields = o.find("fields");
        if (path != o.end() && !path->is_string())
            Fail(b.file, here, at + ": key 'path': expected an object path");
        if (type == o.end() || !type->is_string())
            Fail(b.file, here, at + ": key 'type': expected a component type");
        if (fields != o.end() && !fields->is_object())
            Fail(b.file, here, at + ": key 'fields': expected an object");
        const std::string p = path == o.end() ? std::string() : path->get<std::string>();
        const std::string t = type->get<std::string>();
        // A missing "path" became the empty string above, which addresses the prefab's root
        // object.
        json* target = FindChildByPath(merged, p);
        if (!target) Fail(b.file, here, at + ": path '" + p + "' is not in prefab '" + prefabName + "'");
        json* comp = nullptr;
        if (auto comps = target->find("components"); comps != target->end() && comps->is_array())
            for (json& c : *comps)
                if (auto ct = c.is_object() ? c.find("type") : c.end();
                    c.is_object() && ct != c.end() && ct->is_string() && *ct == t) {
                    comp = &c;
                    break;
                }
        if (!comp) Fail(b.file, here, at + ": no component '" + t + "' at '" + p + "'");
        // Tested only after the target was looked up, so an override without "fields" still fails
        // on a wrong path or type.
        if (fields == o.end()) continue;
        // The type was used to find the component and decides which class is made, and references
        // inside the prefab may rely on the id.
        for (const char* key : {"type", "id"})
            if (fields->contains(key))
                Fail(b.file, here, at + ": key 'fields': '" + key + "' cannot be overridden");
        MergeInto(*comp, *fields);
    }
}

// A prefab file of "{}" is a lost or half-written object, not an object with nothing on it.
std::string EmptyPrefab(const Prefab& prefab) {
    return "the prefab " + prefab.file + " is empty";
}

// A placed prefab: the prefab's tree, renamed, retagged, moved and overridden by the placement,
// with the placement's own components and children added. Every key of the placement is
// checked in the placing file's name.
GameObject* BuildPrefabInstance(Build& b, const json& desc, Transform* parent, Scope* scope,
                                const std::string& parentPath, int depth) {
    // The object path used in messages: "Lamp" under "Room/Table" gives "Room/Table/Lamp", and a
    // root has its name alone.
    auto under = [&](const std::string& name) { return parentPath.empty() ? name : parentPath + "/" + name; };
    // The key must be present, as the const operator[] does not handle a missing one; BuildObject
    // checks for it before calling.
    const json& prefabKey = desc["prefab"];
    if (!prefabKey.is_string()) Fail(b.file, under("?"), "key 'prefab': expected a prefab name");
    const std::string prefabName = prefabKey.get<std::string>();
    // Until the placement's name is known to be good, messages call it by its prefab.
    std::string name = prefabName;
    if (auto it = desc.find("name"); it != desc.end()) {
        if (!it->is_string()) Fail(b.file, under(prefabName), "key 'name': expected a string");
        name = it->get<std::string>();
    }
    const std::string here = under(name);
    for (auto it = desc.begin(); it != desc.end(); ++it)
        if (!IsOneOf(it.key(), {"prefab", "name", "id", "tag", "layer", "active", "transform", "overrides",
                                "components", "children"}))
            Fail(b.file, here, "unknown key '" + it.key() + "' of a prefab placement");
    if (depth >= kMaxPrefabDepth)
        Fail(b.file, here, "prefabs nested too deep (a prefab that contains itself?)");
    std::string error;
    auto prefab = b.world.assets().Load<Prefab>("Prefabs/" + prefabName, error);
    if (!prefab) Fail(b.file, here, error);
    if (prefab->data->root.empty()) Fail(b.file, here, EmptyPrefab(*prefab));

    // A copy, because the Prefab's data is shared and const. It lives in the Build because pending
    // fields will point into it after this function has returned.
    json& merged = b.merged.emplace_back(prefab->data->root);
    // Written into the copy before building, so that the object and the paths in messages carry
    // the placement's name from the start.
    if (desc.contains("name")) merged["name"] = name;
    if (auto it = desc.find("overrides"); it != desc.end()) ApplyOverrides(b, merged, *it, here, prefabName);

    // The prefab's own ids live in a scope of their own; the instance's id is the outer one.
    Scope& inner = b.scopes.emplace_back();
    inner.parent = scope;
    const std::string outerFile = b.file;
    // While the prefab's own tree is built, errors and pending fields name the prefab's file. The
    // placing file is put back before the placement's keys are applied.
    b.file = prefab->file;
    GameObject* go = BuildObject(b, merged, parent, &inner, parentPath, depth + 1);
    b.file = outerFile;
    // Added only now that the object exists, and before any reference is resolved, so paths inside
    // the prefab can start at its root.
    inner.roots.push_back(go);
    // The placement's keys apply over the prefab's, in the placing file's name.
    ApplyObjectKeys(b, *go, desc, here);
    // Added components and children use the inner scope: they can refer to the prefab's own ids,
    // and through the scope's parent to the ids of the placing file.
    if (auto it = desc.find("components"); it != desc.end()) AddComponents(b, *go, *it, &inner, here);
    if (auto it = desc.find("children"); it != desc.end()) AddChildren(b, *go, *it, &inner, here, depth);
    // Goes into the outer scope so that the placing file can refer to the instance. The prefab
    // root's own id, if it has one, stays in the inner scope.
    if (auto it = desc.find("id"); it != desc.end()) RegisterId(b, scope, *it, go, here, "");
    return go;
}

// Builds one object and, through AddChildren, the tree below it. A placement is handed to
// BuildPrefabInstance, which calls back here with the merged prefab and a depth one higher.
GameObject* BuildObject(Build& b, const json& desc, Transform* parent, Scope* scope,
                        const std::string& parentPath, int depth) {
    if (b.level >= kMaxObjectDepth)
        Fail(b.file, Shortened(parentPath),
             "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    if (!desc.is_object()) Fail(b.file, parentPath, "expected an object, found " + desc.dump().substr(0, 40));
    if (desc.contains("prefab")) return BuildPrefabInstance(b, desc, parent, scope, parentPath, depth);

    std::string name = "GameObject";
    if (auto it = desc.find("name"); it != desc.end()) {
        if (!it->is_string()) Fail(b.file, parentPath, "key 'name': expected a string");
        name = it->get<std::string>();
    }
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    for (auto it = desc.begin(); it != desc.end(); ++it)
        if (!IsOneOf(it.key(),
                     {"name", "id", "tag", "layer", "active", "transform", "components", "children"}))
            Fail(b.file, path, "unknown key '" + it.key() + "'");

    // Placements have already returned above, so an instance is counted once, when its merged root
    // comes through here. The 65536th object still passes.
    if (++b.objects > kMaxObjects)
        Fail(b.file, Shortened(path), "more than " + std::to_string(kMaxObjects) + " objects in one file");
    GameObject* go = b.world.CreateStaged(name);
    if (parent)
        go->transform().SetParent(parent, false);
    else
        b.made.push_back(go);
    if (auto it = desc.find("id"); it != desc.end()) RegisterId(b, scope, *it, go, path, "");
    ApplyObjectKeys(b, *go, desc, path);
    if (auto it = desc.find("components"); it != desc.end()) AddComponents(b, *go, *it, scope, path);
    if (auto it = desc.find("children"); it != desc.end()) AddChildren(b, *go, *it, scope, path, depth);
    return go;
}

bool BuildRoots(World& world, const json& doc, const std::string& fileName, std::vector<GameObject*>& roots,
                std::string& error, Source source);

// Builds a prefab named by a field once, staged, and throws it away: its errors belong to the
// load that named it.
void TryPrefab(World& world, const Prefab& prefab, const std::string& namedBy) {
    if (prefab.data->root.empty()) throw BuildError{namedBy + ", " + EmptyPrefab(prefab)};
    // The flag is set before the build, so a prefab that meets the same Prefab object again in its
    // own fields does not start another trial and recurse without end. A failed trial keeps its
    // message in problem, and each later load that names the prefab fails with it without building
    // again.
    if (!prefab.tried) {
        prefab.tried = true;
        std::vector<GameObject*> roots;
        if (BuildRoots(world, json::array({prefab.data->root}), prefab.file, roots, prefab.problem,
                       Source::Roots))
            SceneBuilder::Discard(world, roots);
    }
    if (!prefab.problem.empty()) throw BuildError{prefab.problem + " (the prefab of " + namedBy + ")"};
}

// The second pass: fills the queued components in the order they were made. By now the objects and
// ids of the build are registered, so references may point forwards as well as backwards.
void ReadPendingFields(Build& b) {
    std::vector<std::shared_ptr<Asset>> loaded;
    for (PendingFields& p : b.pending) {
        const std::string type(p.component->GetType() ? p.component->GetType()->name : "?");
        try {
            Scope* scope = p.scope;
            const bool copy = b.liveRefs;
            JsonReader r(
                *p.fields,
                [scope, copy](const json& v, std::string& error) { return ResolveIn(scope, v, copy, error); },
                &b.world.assets());
            // These two keys were used by AddComponents and are not fields of the component, so
            // CheckAllUsed must not count them as unknown.
            r.Ignore({"type", "id"});
            r.CollectAssets(&loaded);
            p.component->Reflect(r);
            r.CheckAllUsed();
            std::string problem;
            // Thrown as a DataError so that the handler below adds the file, object and component
            // to the message.
            if (!p.component->Validate(problem)) throw DataError(problem);
        } catch (const DataError& e) {
            throw BuildError{p.file + ": object '" + p.objectPath + "', component '" + type + "', " +
                             e.what()};
        }
        // Outside the try block: TryPrefab throws a BuildError whose message is already complete,
        // and it goes straight to BuildRoots.
        for (const std::shared_ptr<Asset>& a : loaded)
            if (auto* prefab = dynamic_cast<const Prefab*>(a.get()))
                TryPrefab(b.world, *prefab,
                          p.file + ": object '" + p.objectPath + "', component '" + type + "'");
        loaded.clear();
    }
}

// Runs both passes over the document. On success roots receives the staged objects in file order;
// on failure it is left untouched, error is set and the objects made so far are discarded. Apart
// from a scene file, doc must be an array of object descriptions.
bool BuildRoots(World& world, const json& doc, const std::string& fileName, std::vector<GameObject*>& roots,
                std::string& error, Source source) {
    // Declared outside the try block so that the handlers can still reach b.made.
    Build b{world, fileName, {}, {}, {}, source == Source::LiveCopy, 0, {}, {}, 0};
    Scope& top = b.scopes.emplace_back();
    try {
        const json* objects = &doc;
        if (source == Source::SceneFile) {
            if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
                throw BuildError{fileName + ": expected {\"objects\": [...]}, found " +
                                 (doc.is_object() ? std::string("an object without a list of objects")
                                                  : doc.dump().substr(0, 40))};
            for (auto it = doc.begin(); it != doc.end(); ++it)
                if (it.key() != "objects") throw BuildError{fileName + ": unknown key '" + it.key() + "'"};
            objects = &doc["objects"];
        }
        for (const json& o : *objects)
            top.roots.push_back(BuildObject(b, o, nullptr, &top, "", 0));
        // Must run before this function returns, as the pending entries point into doc and into b.
        ReadPendingFields(b);
    } catch (const BuildError& e) {
        error = e.message;
        SceneBuilder::Discard(world, b.made);
        return false;
    } catch (const nlohmann::json::exception& e) {
        // A check this builder lacks: still the file's fault, never the program's end.
        error = fileName + ": " + e.what();
        SceneBuilder::Discard(world, b.made);
        return false;
    }
    roots = std::move(b.made);
    return true;
}

} // namespace

bool SceneBuilder::BuildSceneText(World& world, const std::string& text, const std::string& fileName,
                                  std::vector<GameObject*>& roots, std::string& error) {
    json doc;
    return ParseJson(text, fileName, doc, error) &&
           BuildRoots(world, doc, fileName, roots, error, Source::SceneFile);
}

bool SceneBuilder::BuildScene(World& world, const std::filesystem::path& file,
                              std::vector<GameObject*>& roots, std::string& error) {
    json doc;
    if (!ReadJsonFile(file, doc, error)) return false;
    return BuildRoots(world, doc, file.string(), roots, error, Source::SceneFile);
}

// Moves staged roots into the scene. It is separate from building, so a caller can look at the
// result of the build before anything enters the scene.
void SceneBuilder::Place(World& world, Scene& scene, const std::vector<GameObject*>& roots) {
    for (GameObject* r : roots)
        world.Place(*r, &scene, nullptr);
}

void SceneBuilder::Discard(World& world, const std::vector<GameObject*>& roots) {
    for (GameObject* r : roots)
        world.DestroyNow(r);
}

// Builds a one-element list, so on success there is exactly one root and roots[0] exists. The list
// is a local copy of the prefab's JSON that outlives the build.
GameObject* SceneBuilder::Instantiate(World& world, const Prefab& prefab, Transform* parent) {
    std::vector<GameObject*> roots;
    std::string error;
    json list = json::array({prefab.data->root});
    if (!BuildRoots(world, list, prefab.file, roots, error, Source::Roots)) {
        // A prefab that cannot be made is bad content, like a scene that cannot load.
        world.ReportContentError(error);
        log::Error(world, error);
        return nullptr;
    }
    world.Place(*roots[0], nullptr, parent);
    return roots[0];
}

namespace {
// Numbers the tree before Serialize runs, so that a reference to an object written later already
// has its id. An object comes first, then its components, then its children: a root with two
// components gets #0, #1 and #2, and its first child #3.
void Number(const GameObject& go, std::map<uint64_t, std::string>& ids, int& next) {
    // Index in the upper 32 bits and generation in the lower: index 2, generation 1 gives
    // 0x200000001. Objects that had the same index at different generations therefore get
    // different keys.
    auto key = [](ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; };
    ids[key(go.GetId())] = "#" + std::to_string(next++);
    for (const auto& c : go.components())
        ids[key(c->GetId())] = "#" + std::to_string(next++);
    for (Transform* child : go.transform().children())
        Number(child->gameObject(), ids, next);
}

// Writes a live tree in the form BuildObject reads, with no "prefab" key, so a copy of an instance
// is built as plain objects from its present values.
json Serialize(const GameObject& go, std::map<uint64_t, std::string>& ids) {
    auto key = [](ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; };
    json o = json::object();
    o["name"] = go.GetName();
    o["id"] = ids[key(go.GetId())];
    o["tag"] = go.tag();
    o["layer"] = go.layer();
    o["active"] = go.activeSelf();
    // A target numbered in the copied tree becomes "@#3" or the like, which ResolveIn looks up as
    // "#3" among the new objects. A living target outside the tree is written as its index and
    // generation and stays shared with the original. An empty or dead reference becomes null.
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
        // The transform has its own key and is written above. Components being destroyed are left
        // out of the copy.
        if (dynamic_cast<Transform*>(c.get()) || c->isDestroying()) continue;
        // BuildObject makes components by their registered type name, so one without a type could
        // not be made again.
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

// Copies by serializing and rebuilding, so the limits and checks for files apply to copies too. A
// failure is logged and gives null, but unlike in Instantiate it is not reported as a content
// error.
GameObject* SceneBuilder::Copy(World& world, const GameObject& original, Transform* parent) {
    std::map<uint64_t, std::string> ids;
    int next = 0;
    Number(original, ids, next);
    json list = json::array({Serialize(original, ids)});
    std::vector<GameObject*> roots;
    std::string error;
    if (!BuildRoots(world, list, "instantiate of " + original.GetPath(), roots, error, Source::LiveCopy)) {
        log::Error(world, error);
        return nullptr;
    }
    // With a parent no scene is passed; without one the copy goes to the original's scene.
    world.Place(*roots[0], parent ? nullptr : original.scene(), parent);
    return roots[0];
}

} // namespace engine
