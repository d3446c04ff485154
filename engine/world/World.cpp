#include "engine/world/World.h"

#include <algorithm>

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/console/Console.h"
#include "engine/console/EngineCommands.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/SceneBuilder.h"
#include "engine/input/Input.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/trace/Trace.h"
#include "engine/ui/UiSystem.h"

namespace engine {

World::World(const WorldDef& def)
    : ObjectHost(def.trace, m_Routines), m_ContentDir(def.contentDir), m_Headless(def.headless), m_Seed(def.seed), m_Random(def.seed),
      m_Routines(m_Time), m_Layers(def.trace) {
    m_Objects.reserve(1024);
    m_FreeObjectSlots.reserve(1024);
    m_FixedUpdates.Reserve(1024);
    m_Updates.Reserve(1024);
    m_LateUpdates.Reserve(1024);
    m_PendingStart.reserve(256);
    m_DestroyQueue.reserve(64);
    m_DestroyRound.reserve(64);
    m_MovedTransforms.reserve(256);
    if (m_Trace) m_Trace->Bind(&m_Time);
    m_Assets = std::make_unique<Assets>(m_ContentDir);
    std::string error;
    const std::filesystem::path project = m_ContentDir / "Project";
    // Broken project tables are bad content like any other: the run stops with the reason.
    if (!m_Layers.Load(project, error)) ReportContentError(error);
    error.clear();
    if (!m_Tags.Load(project, error)) ReportContentError(error);
    m_Platform = std::make_unique<Platform>(*this);
    SetPreferences(std::make_unique<prefs::Preferences>());
    m_Input = std::make_unique<input::Input>(*this);
    m_Ui = std::make_unique<ui::UiSystem>(*this);
    m_Physics = std::make_unique<physics::PhysicsWorld>(*this);
    m_Nav = std::make_unique<nav::NavWorld>(*this);
    m_Nav->SetSearchBudget(def.navSearchSteps);
    m_Animation = std::make_unique<anim::AnimationSystem>(*this);
    m_Audio = std::make_unique<audio::AudioSystem>(*this);
    m_Render = std::make_unique<render::RenderWorld>(*this);
    m_Console = std::make_unique<console::Console>();
    console::RegisterEngineCommands(*this);
    m_Scenes = std::make_unique<SceneManager>(*this);
}

World::~World() {
    if (m_Prefs) m_Prefs->Save();
    m_Ui->Shutdown();
    m_Scenes->UnloadAll();
    FlushDestroyed();
    // Whatever is left (objects never placed) goes without callbacks.
    m_Objects.clear();
}

void World::ReportContentError(const std::string& message) {
    if (!m_ContentError.empty()) return;
    m_ContentError = message;
}

anim::AnimatorHost& World::animatorHost() {
    return *m_Animation;
}

void World::SetPreferences(std::unique_ptr<prefs::Preferences> store) {
    m_Prefs = std::move(store);
    if (m_Prefs) m_Prefs->SetTrace(m_Trace);
}

void World::Frame(float realDeltaTime) {
    // 1. Platform events: this frame's input state.
    m_Input->BeginFrame(realDeltaTime);

    // 2. Time.
    ++m_Time.frameCount;
    m_Time.unscaledDeltaTime = std::min(std::max(realDeltaTime, 0.f), Time::kMaxFrameTime);
    m_Time.deltaTime = m_Time.unscaledDeltaTime * m_Time.timeScale;
    m_Time.time += m_Time.deltaTime;
    m_Time.sceneTime += m_Time.deltaTime;
    m_Time.realTime += std::max(realDeltaTime, 0.f);

    // 3. Scene changes requested last frame.
    m_Scenes->ApplyPending();

    // 4. Start for behaviours active for the first time (Awake and OnEnable ran on activation).
    RunPendingStarts();

    // 5. UI events, then the console lines of this frame, each answered in the trace.
    m_Ui->ProcessEvents();
    // By index and by copy: a command may queue another line while this one runs.
    for (size_t i = 0; i < m_Input->consoleLines().size(); ++i) {
        const std::string line = m_Input->consoleLines()[i];
        std::string out;
        const bool ok = m_Console->Run(line, out);
        if (m_Trace)
            m_Trace->Line("console", "\"line\":" + Trace::Quote(line) + ",\"ok\":" + (ok ? "true" : "false") +
                                         ",\"text\":" + Trace::Quote(out));
    }
    m_Input->ClearConsoleLines();

    // 6. Physics steps.
    if (m_Time.timeScale > 0) {
        m_Time.fixedAccumulator += m_Time.deltaTime;
        const float step = m_Time.fixedDeltaTime;
        while (m_Time.fixedAccumulator >= step - 1e-7) {
            m_Time.fixedAccumulator -= step;
            m_FixedUpdates.Walk([](Behaviour* b) {
                if (b->m_Started && b->m_Live) b->FixedUpdate();
            });
            m_Physics->Step(step);
            m_Physics->DispatchEvents();
        }
    }

    // 7. Update, in creation order.
    m_Updates.Walk([](Behaviour* b) {
        if (b->m_Started && b->m_Live) b->Update();
    });

    // 8. Routines.
    m_Routines.Resume();

    // 9. Navigation agents, then animation (states, root motion, IK).
    m_Nav->Update(m_Time.deltaTime);
    m_Animation->Evaluate(m_Time.deltaTime);

    // 10. After animation.
    m_LateUpdates.Walk([](Behaviour* b) {
        if (b->m_Started && b->m_Live) b->LateUpdate();
    });

    // 11. Sound, then the picture (play mode only), then destroyed objects go.
    m_Audio->Update(m_Time.deltaTime);
    if (m_FrameRenderer) m_FrameRenderer->RenderFrame(*this);
    FlushDestroyed();
    m_Prefs->EndFrame(m_Time.realTime);
}

void World::TagComponent(Component& c) const {
    ComponentRegistry::Program().Tag(c);
}

bool World::Accepts(const GameObject& go, const Component& c) const {
    if (!c.GetType() || !ComponentRegistry::FirstOfKind(go, *c.GetType())) return true;
    log::Error(*this, go.GetPath() + ": a second component '" + std::string(c.GetType()->name) +
                          "' not added: an object holds one at most");
    return false;
}

void World::AddRoot(Scene& scene, GameObject& root, size_t index) {
    scene.AddRoot(&root, index);
}

void World::RemoveRoot(Scene& scene, GameObject& root) {
    scene.RemoveRoot(&root);
}

size_t World::RootIndex(const Scene& scene, const GameObject& root) const {
    return scene.RootIndex(&root);
}

void World::ForgetBehaviour(Behaviour* b) {
    // Remove ignores a walk the behaviour already left.
    m_FixedUpdates.Remove(b);
    m_Updates.Remove(b);
    m_LateUpdates.Remove(b);
    if (b->m_StartQueued) m_PendingStart[b->m_StartPlace] = nullptr;
}

void World::RunPendingStarts() {
    // Starts may activate more objects; those start in this pass too, before any Update.
    for (size_t i = 0; i < m_PendingStart.size(); ++i) {
        Behaviour* b = m_PendingStart[i];
        if (!b) continue;
        b->m_StartQueued = false;
        if (b->m_Started || !b->m_Live) continue; // disabled again before its start: waits
        b->m_Started = true;
        b->Start();
    }
    m_PendingStart.clear();
}

void World::Destroy(Object* target) {
    if (!target) return;
    if (target->isGameObject()) {
        auto* go = static_cast<GameObject*>(target);
        if (go->m_Destroying) return;
        go->m_Destroying = true;
    } else {
        auto* c = static_cast<Component*>(target);
        if (c->m_Destroying || c->isTransform()) return; // a transform goes with its object
        c->m_Destroying = true;
    }
    m_DestroyQueue.push_back(target->GetId());
}

void World::FlushDestroyed() {
    // Destroying may queue more; those go in the next round. Both buffers keep their capacity.
    while (!m_DestroyQueue.empty()) {
        std::vector<ObjectId>& ids = m_DestroyRound;
        ids.swap(m_DestroyQueue);
        for (ObjectId id : ids) {
            Object* o = Object::Resolve(id);
            if (!o) continue; // went with its parent
            if (o->isGameObject())
                DestroyNow(static_cast<GameObject*>(o));
            else
                DestroyNow(static_cast<Component*>(o));
        }
        ids.clear();
    }
}

void World::DestroyNow(Component* c) {
    GameObject& go = c->gameObject();
    if (go.m_ActiveInHierarchy) c->OnDeactivated();
    c->OnDestroying();
    if (Behaviour* b = Behaviour::Of(c)) ForgetBehaviour(b);
    auto& list = go.m_Components;
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void World::DestroyNow(GameObject* go) {
    go->m_Destroying = true;
    if (go->m_ActiveInHierarchy) go->PropagateActive(false);
    // Children first, last child first, so parents outlive what hangs on them.
    while (!go->transform().m_Children.empty())
        DestroyNow(&go->transform().m_Children.back()->gameObject());
    for (auto it = go->m_Components.rbegin(); it != go->m_Components.rend(); ++it) {
        Component* c = it->get();
        c->m_Destroying = true;
        c->OnDestroying();
        if (Behaviour* b = Behaviour::Of(c)) ForgetBehaviour(b);
    }
    Transform& t = go->transform();
    if (t.m_Parent) {
        t.m_Parent->m_Children.Remove(&t);
        t.m_Parent = nullptr;
    } else if (go->m_Scene) {
        go->m_Scene->RemoveRoot(go);
    }
    // The slot is left for the next new object: no other object is touched or moved.
    const size_t index = go->m_WorldIndex;
    if (index < m_Objects.size() && m_Objects[index].get() == go) {
        std::unique_ptr<GameObject> doomed = std::move(m_Objects[index]);
        m_FreeObjectSlots.push_back(index);
    }
}

GameObject* World::Own(std::unique_ptr<GameObject> owned) {
    GameObject* go = owned.get();
    if (!m_FreeObjectSlots.empty()) {
        go->m_WorldIndex = m_FreeObjectSlots.back();
        m_FreeObjectSlots.pop_back();
        m_Objects[go->m_WorldIndex] = std::move(owned);
    } else {
        go->m_WorldIndex = m_Objects.size();
        m_Objects.push_back(std::move(owned));
    }
    return go;
}

void World::ClearMovedTransforms() {
    for (Transform* t : m_MovedTransforms)
        if (t) {
            t->m_MovedIndex = -1;
            t->Cached(); // clean again, so its next change puts it back on the list
        }
    m_MovedTransforms.clear();
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
    GameObject* go = Own(std::make_unique<GameObject>(*this, *this, std::move(name)));
    if (parent) {
        go->transform().SetParent(parent, false);
    } else if (Scene* s = m_Scenes->activeScene()) {
        go->SetScene(s);
        s->AddRoot(go);
        go->PropagateActive(true);
    }
    return go;
}

GameObject* World::CreateStaged(std::string name) {
    return Own(std::make_unique<GameObject>(*this, *this, std::move(name)));
}

void World::Place(GameObject& root, Scene* scene, Transform* parent) {
    if (parent) {
        root.transform().SetParent(parent, false);
        return;
    }
    if (!scene) scene = m_Scenes->activeScene();
    root.SetScene(scene);
    if (scene) {
        scene->AddRoot(&root);
        root.PropagateActive(true);
    }
}

void World::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object.transform().root().gameObject();
    Scene& kept = m_Scenes->dontDestroyOnLoadScene();
    if (root->m_Scene == &kept) return;
    if (root->m_Scene) root->m_Scene->RemoveRoot(root);
    root->SetScene(&kept);
    kept.AddRoot(root);
}

void World::GetRootObjects(std::vector<GameObject*>& out) const {
    for (Scene* s : m_Scenes->loadedScenes())
        for (GameObject* r : s->rootObjects())
            out.push_back(r);
    for (GameObject* r : m_Scenes->dontDestroyOnLoadScene().rootObjects())
        out.push_back(r);
}

static GameObject* FindByName(GameObject& go, std::string_view name) {
    if (!go.activeInHierarchy()) return nullptr;
    if (go.GetName() == name) return &go;
    for (Transform* c : go.transform().children())
        if (GameObject* f = FindByName(c->gameObject(), name)) return f;
    return nullptr;
}

GameObject* World::Find(std::string_view name) const {
    // Walked in place, in GetRootObjects' order: a search in play must not build a list.
    for (Scene* s : m_Scenes->loadedScenes())
        for (GameObject* r : s->rootObjects())
            if (GameObject* f = FindByName(*r, name)) return f;
    for (GameObject* r : m_Scenes->dontDestroyOnLoadScene().rootObjects())
        if (GameObject* f = FindByName(*r, name)) return f;
    return nullptr;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    return SceneBuilder::Copy(*this, original, parent);
}

GameObject* World::Instantiate(const Prefab& prefab, Transform* parent) {
    return SceneBuilder::Instantiate(*this, prefab, parent);
}

// The log's world overloads: the ground floor declares them but cannot see the world.
namespace log {
void Info(const World& world, std::string_view text) {
    Info(world.trace(), text);
}
void Warning(const World& world, std::string_view text) {
    Warning(world.trace(), text);
}
void Error(const World& world, std::string_view text) {
    Error(world.trace(), text);
}
} // namespace log

} // namespace engine
