#pragma once
// A world: every object, the clocks, the loaded scenes and the engine's services, stepped one
// frame at a time by Frame(), which is the only place the frame order is written down.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectHost.h"
#include "engine/core/WalkedList.h"
#include "engine/world/WorldServices.h"
#include "engine/physics/Layers.h"
#include "engine/platform/Random.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/time/Time.h"

namespace engine {

class Scene;
class SceneManager;
class Assets;
class Trace;
class Platform;
class Prefab;
namespace physics {
class PhysicsWorld;
}
namespace nav {
class NavWorld;
}
namespace anim {
class AnimationSystem;
class AnimatorHost;
}
namespace audio {
class AudioSystem;
}
namespace input {
class Input;
}
namespace ui {
class UiSystem;
}
namespace prefs {
class Preferences;
}
namespace render {
class RenderWorld;
}
namespace console {
class Console;
}

// Draws the world at the end of a frame, after LateUpdate and sound (play mode only).
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void RenderFrame(World& world) = 0;
};

struct WorldDef {
    std::filesystem::path contentDir = "content";
    uint64_t seed = 1;
    bool headless = true;
    Trace* trace = nullptr; // not owned; null for no trace
    // Search steps per frame for all navigation agents' paths together; a longer search goes on in
    // the next frames. [Limit: >= 1]
    int navSearchSteps = 1024;
};

class World : public ObjectHost {
public:
    explicit World(const WorldDef& def = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // One frame of realDeltaTime seconds of real time, in the engine's fixed order.
    void Frame(float realDeltaTime);

    // Objects. A new object without parent is a root of the active scene.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Takes effect at the end of the frame; a destroyed object's handles then read null.
    void Destroy(Object* objectOrComponent);
    void DontDestroyOnLoad(GameObject& root);
    // A fresh copy of a live tree: references inside the copy point into the copy.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);

    // Root objects of every loaded scene, scene by scene, the kept-alive ones last.
    void GetRootObjects(std::vector<GameObject*>& out) const;
    // First active object with that name, in hierarchy order over all loaded scenes.
    GameObject* Find(std::string_view name) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        std::vector<GameObject*> roots;
        GetRootObjects(roots);
        for (GameObject* r : roots)
            if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        std::vector<GameObject*> roots;
        GetRootObjects(roots);
        for (GameObject* r : roots)
            r->GetComponentsInChildren<T>(out, includeInactive);
    }

    Time& time() { return m_Time; }
    const Time& time() const { return m_Time; }
    Random& random() { return m_Random; }
    RoutineScheduler& routines() { return m_Routines; }
    SceneManager& scenes() { return *m_Scenes; }
    Assets& assets() { return *m_Assets; }
    Platform& platform() { return *m_Platform; }
    const std::filesystem::path& contentDir() const { return m_ContentDir; }
    bool headless() const { return m_Headless; }
    // The seed the world was made with; a run with the same seed plays the same.
    uint64_t seed() const { return m_Seed; }

    // What the game keeps per world (its message bus, its loading screen), by type.
    WorldServices& services() { return m_Services; }
    const WorldServices& services() const { return m_Services; }
    // The project's layer and tag names, read when the world was made.
    const physics::Layers& layers() const { return m_Layers; }
    // Changes reach a collider when it next enters the physics world.
    physics::Layers& layers() { return m_Layers; }
    const physics::Tags& tags() const { return m_Tags; }

    physics::PhysicsWorld& physics() { return *m_Physics; }
    nav::NavWorld& nav() { return *m_Nav; }
    anim::AnimationSystem& animation() { return *m_Animation; }
    anim::AnimatorHost& animatorHost();
    audio::AudioSystem& audio() { return *m_Audio; }
    input::Input& input() { return *m_Input; }
    ui::UiSystem& ui() { return *m_Ui; }
    prefs::Preferences& prefs() { return *m_Prefs; }
    render::RenderWorld& render() { return *m_Render; }
    console::Console& console() { return *m_Console; }
    // Not owned; null draws nothing (headless runs).
    void SetFrameRenderer(FrameRenderer* renderer) { m_FrameRenderer = renderer; }
    void SetPreferences(std::unique_ptr<prefs::Preferences> store);

    // Objects being built (scene load, instantiate) are made staged: in no scene and inactive,
    // then placed once their tree is complete, which runs Awake and OnEnable in hierarchy order.
    // For the data loader only.
    GameObject* CreateStaged(std::string name);
    void Place(GameObject& root, Scene* scene, Transform* parent);
    // Destroys at once, with callbacks; for scene unloading and failed builds.
    void DestroyNow(GameObject* go);
    void DestroyNow(Component* c);

    // Bad or missing content met while running (a scene, a settings file): the first message is
    // kept for the program, which prints it and exits with its content-error code.
    void ReportContentError(const std::string& message);
    const std::string& contentError() const { return m_ContentError; }

    // Watched transforms (Transform::Watch) that changed since the last ClearMovedTransforms, each
    // once, in the order they first moved; an entry is null where one stopped being watched.
    const std::vector<Transform*>& movedTransforms() const { return m_MovedTransforms; }
    // Empties the list, bringing the world poses on it up to date; the physics step does this.
    void ClearMovedTransforms();

    bool quitRequested() const { return m_QuitRequested; }
    void RequestQuit() { m_QuitRequested = true; }

private:
    friend class GameObject;
    friend class Behaviour;
    friend class SceneManager;
    friend class SceneBuilder;
    friend class Transform;

    void TagComponent(Component& c) const override;
    bool Accepts(const GameObject& go, const Component& c) const override;
    void AddRoot(Scene& scene, GameObject& root, size_t index) override;
    void RemoveRoot(Scene& scene, GameObject& root) override;
    size_t RootIndex(const Scene& scene, const GameObject& root) const override;

    void RunPendingStarts();
    void FlushDestroyed();
    void ForgetBehaviour(Behaviour* b);
    GameObject* Own(std::unique_ptr<GameObject> owned);

    std::filesystem::path m_ContentDir;
    bool m_Headless;
    uint64_t m_Seed;
    Time m_Time;
    Random m_Random;
    RoutineScheduler m_Routines;
    physics::Layers m_Layers;
    physics::Tags m_Tags;
    WorldServices m_Services;

    std::vector<std::unique_ptr<GameObject>> m_Objects; // null where one was destroyed
    std::vector<size_t> m_FreeObjectSlots;              // those nulls, reused last-freed first
    std::vector<ObjectId> m_DestroyQueue;   // ids: a queued object may go first with its scene
    std::vector<ObjectId> m_DestroyRound;   // the queue being flushed
    bool m_QuitRequested = false;
    std::string m_ContentError;

    std::unique_ptr<SceneManager> m_Scenes;
    std::unique_ptr<Assets> m_Assets;
    std::unique_ptr<Platform> m_Platform;
    std::unique_ptr<physics::PhysicsWorld> m_Physics;
    std::unique_ptr<nav::NavWorld> m_Nav;
    std::unique_ptr<anim::AnimationSystem> m_Animation;
    std::unique_ptr<audio::AudioSystem> m_Audio;
    std::unique_ptr<input::Input> m_Input;
    std::unique_ptr<ui::UiSystem> m_Ui;
    std::unique_ptr<prefs::Preferences> m_Prefs;
    std::unique_ptr<render::RenderWorld> m_Render;
    std::unique_ptr<console::Console> m_Console;
    FrameRenderer* m_FrameRenderer = nullptr;
};

} // namespace engine
