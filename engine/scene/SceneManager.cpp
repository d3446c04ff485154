/*
 * Turns scene names into files under the content folder, builds their objects and swaps them in
 * for the scenes now loaded. A plain request is only noted, and a background load moves through
 * numbered stages; both advance when ApplyPending runs, while LoadNow does all the work in its own
 * call. Each path builds the new objects first and ends in Activate, so a scene that cannot be
 * read or built leaves the current one in place. One scene for kept objects outlives every change.
 */
#include "engine/scene/SceneManager.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/detail/JsonFields.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Scene.h"
#include "engine/trace/Trace.h"

namespace engine {

// Holds a load's file text until the objects are built, then the built roots until Activate places
// them in a scene.
struct SceneLoad::Staged {
    std::string text;
    std::vector<GameObject*> roots;
};

SceneManager::SceneManager(World& world) : m_World(world) {
    // The kept scene has handle 0 and others count up from 1. It is left out of m_LoadedView, so
    // FindLoaded does not return it.
    m_Scenes.push_back(std::make_unique<Scene>("DontDestroyOnLoad", 0));
    m_DontDestroy = m_Scenes.back().get();
    m_DontDestroy->m_Loaded = true;
    // An empty scene to start with, so objects made in code have a home.
    m_Scenes.push_back(std::make_unique<Scene>("Untitled", m_NextHandle++));
    m_Active = m_Scenes.back().get();
    m_Active->m_Loaded = true;
    m_LoadedView.push_back(m_Active);
}

// Defined here because the header only declares Scene, and destroying a unique_ptr needs the full
// type.
SceneManager::~SceneManager() = default;

bool SceneManager::IsValidSceneName(std::string_view name, std::string* error) {
    // Two dots are refused anywhere, so "a..b" fails while "level.1" passes.
    if (name.empty() || name.find('/') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos || name.find("..") != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        if (error)
            *error =
                "scene name '" + std::string(name) + "' is refused: a scene is named without folders or '..'";
        return false;
    }
    return true;
}

bool SceneManager::SceneExists(std::string_view name, std::string* error) const {
    if (!IsValidSceneName(name, error)) return false;
    std::error_code ec;
    const std::filesystem::path file = m_World.contentDir() / "Scenes" / (std::string(name) + ".json");
    if (std::filesystem::is_regular_file(file, ec)) return true;
    if (error) *error = "no scene named '" + std::string(name) + "' (" + file.string() + ")";
    return false;
}

Scene* SceneManager::FindLoaded(std::string_view name) const {
    for (Scene* s : m_LoadedView)
        if (s->name() == name) return s;
    return nullptr;
}

void SceneManager::SetStandIn(const std::string& asked, const std::string& loaded) {
    // Dropping the old pair first keeps at most one entry per asked name.
    std::erase_if(m_StandIns, [&](const auto& p) { return p.first == asked; });
    if (!loaded.empty()) m_StandIns.emplace_back(asked, loaded);
}

// Follows one step only: with A to B and B to C set, A gives B. The result may refer to the
// argument itself, so it must not outlive it.
const std::string& SceneManager::StandInFor(const std::string& name) const {
    for (const auto& [asked, loaded] : m_StandIns)
        if (asked == name) return loaded;
    return name;
}

bool SceneManager::LoadScene(const std::string& name) {
    std::string error;
    if (!IsValidSceneName(name, &error)) {
        Fail(nullptr, error);
        return false;
    }
    // A second request before the next ApplyPending replaces the first.
    m_PendingLoad = name;
    return true;
}

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(const std::string& name) {
    std::string error;
    if (!IsValidSceneName(name, &error)) {
        Fail(nullptr, error);
        return nullptr;
    }
    auto load = std::make_shared<SceneLoad>();
    load->m_Name = name;
    load->m_Staged = std::make_shared<SceneLoad::Staged>();
    m_Background.push_back(load);
    return load;
}

static bool ReadSceneFile(const std::filesystem::path& file, std::string& text, std::string& error) {
    return ReadWholeFile(file, text, error, "no such scene");
}

std::filesystem::path SceneManager::FileOf(const std::string& name) const {
    return m_World.contentDir() / "Scenes" / (StandInFor(name) + ".json");
}

bool SceneManager::LoadNow(const std::string& name, std::string* errorOut) {
    std::string error;
    SceneLoad::Staged staged;
    // The path is composed before the name is checked, but the chain below stops at the first
    // failure, so a refused name is not read.
    const std::filesystem::path file = FileOf(name);
    const bool ok = IsValidSceneName(name, &error) && ReadSceneFile(file, staged.text, error) &&
                    SceneBuilder::BuildSceneText(m_World, staged.text, file.string(), staged.roots, error);
    if (!ok) {
        // A caller that takes the error text gets no log line for it; the world's content error is
        // set either way.
        Fail(nullptr, error, errorOut == nullptr);
        if (errorOut) *errorOut = error;
        return false;
    }
    Activate(name, staged);
    return true;
}

void SceneManager::Fail(SceneLoad* load, const std::string& error, bool logIt) {
    if (load) {
        load->m_Error = error;
        // A negative stage makes ApplyPending drop the load; the caller's handle still carries the
        // error.
        load->m_Stage = -1;
    }
    m_World.ReportContentError(error);
    if (logIt) log::Error(m_World, error);
}

void SceneManager::UnloadAllExceptKept() {
    for (auto it = m_Scenes.begin(); it != m_Scenes.end();) {
        Scene* s = it->get();
        if (s == m_DontDestroy) {
            ++it;
            continue;
        }
        // Destroy the scene's objects now; their OnDisable and OnDestroy run here.
        std::vector<GameObject*> roots = s->rootObjects();
        // Walks a copy of the root list, last root first, so changes to the scene's own list while
        // objects are destroyed do not upset the loop.
        for (auto r = roots.rbegin(); r != roots.rend(); ++r)
            m_World.DestroyNow(*r);
        it = m_Scenes.erase(it);
    }
    m_LoadedView.clear();
    m_Active = nullptr;
}

Scene* SceneManager::Activate(const std::string& name, SceneLoad::Staged& staged) {
    m_World.prefs().Save();
    // The staged roots belong to no scene yet, so this leaves them alone.
    UnloadAllExceptKept();
    m_Scenes.push_back(std::make_unique<Scene>(name, m_NextHandle++));
    Scene* scene = m_Scenes.back().get();
    scene->m_Loaded = true;
    m_LoadedView.push_back(scene);
    m_Active = scene;
    m_World.time().sceneTime = 0;
    if (Trace* t = m_World.trace()) t->SceneEvent("loaded", name);
    // Placing comes after the new scene is active and its clock is zero, so code that runs while
    // objects are placed sees the new scene.
    SceneBuilder::Place(m_World, *scene, staged.roots);
    staged.roots.clear();
    return scene;
}

void SceneManager::ApplyPending() {
    if (!m_PendingLoad.empty()) {
        const std::string name = std::move(m_PendingLoad);
        // Cleared before loading, so a scene change requested during the load is kept for the next
        // call instead of being wiped.
        m_PendingLoad.clear();
        LoadNow(name);
    }
    // Activation can run code that starts another background load and grows this list. The index
    // and the copied pointer stay valid then, and the new load gets its first step in this same
    // pass.
    for (size_t i = 0; i < m_Background.size(); ++i) {
        std::shared_ptr<SceneLoad> load = m_Background[i];
        SceneLoad::Staged& staged = *load->m_Staged;
        // One stage per call: an unhindered load shows 0.5 after the first, 0.9 after the second
        // and 1 after the third.
        switch (load->m_Stage) {
        case 0: { // read the file
            std::string error;
            const auto file = FileOf(load->m_Name);
            if (!ReadSceneFile(file, staged.text, error)) {
                Fail(load.get(), error);
                break;
            }
            load->m_Progress = 0.5f;
            load->m_Stage = 1;
            break;
        }
        case 1: { // build the objects, not yet placed
            std::string error;
            const auto file = FileOf(load->m_Name);
            if (!SceneBuilder::BuildSceneText(m_World, staged.text, file.string(), staged.roots, error)) {
                Fail(load.get(), error);
                break;
            }
            staged.text.clear();
            load->m_Progress = 0.9f;
            load->m_Stage = 2;
            break;
        }
        case 2: // held at 0.9 until activation is allowed
            if (!load->allowSceneActivation) break;
            Activate(load->m_Name, staged);
            // Set after Activate returns, so code run during activation still reads 0.9 and not
            // done.
            load->m_Progress = 1;
            load->m_Done = true;
            load->m_Stage = 3;
            break;
        default:
            break;
        }
    }
    // Finished and failed loads leave after the loop, so no index shifts during it; callers
    // holding the pointer can still read the outcome.
    std::erase_if(m_Background,
                  [](const std::shared_ptr<SceneLoad>& l) { return l->m_Stage == 3 || l->m_Stage < 0; });
}

void SceneManager::UnloadAll() {
    // Objects built but not placed are in no scene's root list, so unloading scenes would miss
    // them.
    for (auto& load : m_Background)
        SceneBuilder::Discard(m_World, load->m_Staged->roots);
    m_Background.clear();
    UnloadAllExceptKept();
    // The kept scene's objects go last, after those of the other scenes; the scene itself stays.
    std::vector<GameObject*> kept = m_DontDestroy->rootObjects();
    for (auto r = kept.rbegin(); r != kept.rend(); ++r)
        m_World.DestroyNow(*r);
}

} // namespace engine
