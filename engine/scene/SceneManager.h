#pragma once
// Loads scenes by name from content/Scenes/, at once or in the background.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class World;
class Scene;

// The handle of a background load. Progress runs 0..1; it stops at 0.9 while activation is
// held back and reaches 1, with isDone, once the scene is active.
class SceneLoad {
public:
    float progress() const { return m_Progress; }
    bool isDone() const { return m_Done; }
    bool failed() const { return !m_Error.empty(); }
    const std::string& error() const { return m_Error; }
    const std::string& sceneName() const { return m_Name; }
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    std::string m_Name;
    std::string m_Error;
    float m_Progress = 0;
    bool m_Done = false;
    int m_Stage = 0;
    struct Staged;
    std::shared_ptr<Staged> m_Staged;
};

class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();

    // Requests a scene change; it takes effect at the start of the next frame. The old scenes
    // are unloaded, kept-alive objects survive. False when the name is refused, which is bad
    // content: it becomes the world's content error.
    bool LoadScene(const std::string& name);
    // Starts a background load; null when the name is refused (a content error, as above).
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
    // Loads and activates at once (the program's first scene, tests). False with error on failure.
    bool LoadNow(const std::string& name, std::string* error = nullptr);

    Scene* activeScene() const { return m_Active; }
    // Loaded scenes in load order, without the kept-alive scene.
    const std::vector<Scene*>& loadedScenes() const { return m_LoadedView; }
    Scene& dontDestroyOnLoadScene() { return *m_DontDestroy; }
    Scene* FindLoaded(std::string_view name) const;

    // A scene name is a plain file name: no separator, no "..".
    static bool IsValidSceneName(std::string_view name, std::string* error = nullptr);
    // Every later load of `asked` reads the file of `loaded` instead, under the name asked for (a
    // harness points a menu's fixed level at a test level); an empty `loaded` ends it.
    void SetStandIn(const std::string& asked, const std::string& loaded);
    // A valid name whose file is under content/Scenes/, for data that names a scene to check
    // it when it loads.
    bool SceneExists(std::string_view name, std::string* error = nullptr) const;

    // Frame phase: requested changes take effect, background loads advance.
    void ApplyPending();

    // The destroyed-scene list is cleaned here; used by the world when it shuts down.
    void UnloadAll();

private:
    Scene* Activate(const std::string& name, SceneLoad::Staged& staged);
    const std::string& StandInFor(const std::string& name) const;
    std::filesystem::path FileOf(const std::string& name) const;
    void UnloadAllExceptKept();
    void Fail(SceneLoad* load, const std::string& error, bool logIt = true);

    World& m_World;
    std::vector<std::unique_ptr<Scene>> m_Scenes;
    std::vector<Scene*> m_LoadedView;
    Scene* m_Active = nullptr;
    Scene* m_DontDestroy = nullptr;
    std::string m_PendingLoad;
    std::vector<std::shared_ptr<SceneLoad>> m_Background;
    int m_NextHandle = 1;
    std::vector<std::pair<std::string, std::string>> m_StandIns;
};

} // namespace engine
