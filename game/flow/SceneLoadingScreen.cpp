/*
 * Fades a cover over the old scene, loads the next one behind it and uncovers that once it is
 * ready. LoadScene makes the kept screen when there is none, and Begin resets its state for each
 * load. From then on OnUpdate drives the work: it fades in, allows activation, initializes the
 * scene's root, waits for it to be ready, fades out and starts it. The status graphic's alpha
 * decides when either fade is over.
 */
#include "game/flow/SceneLoadingScreen.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Prefab.h"
#include "engine/scene/Scene.h"

namespace game {

void SceneLoadingScreen::Reflect(engine::Fields& f) {
    LoadingScreen::Reflect(f);
    f.Field("background", background);
    f.Field("topPanel", topPanel);
    f.Field("downPanel", downPanel);
    f.Field("status", status);
    f.Field("animationSpeed", animationSpeed);
}

bool SceneLoadingScreen::Validate(std::string& problem) const {
    if (!LoadingScreen::Validate(problem)) return false;
    // At 0 or below the screen never covers the old scene and the load never finishes.
    if (animationSpeed > 0 && std::isfinite(animationSpeed)) return true;
    problem = "field 'animationSpeed': must be above 0 (alpha per second)";
    return false;
}

void SceneLoadingScreen::Awake() {
    for (engine::ui::Graphic* g : Graphics())
        if (g) g->SetAlpha(0);
}

std::array<engine::ui::Graphic*, 4> SceneLoadingScreen::Graphics() const {
    return {background.Get(), topPanel.Get(), downPanel.Get(), status.Get()};
}

SceneLoadingScreen* SceneLoadingScreen::instance(const engine::World& world) {
    return Kept<SceneLoadingScreen>(world);
}

void SceneLoadingScreen::Adopt(engine::World& world, engine::GameObject* copy, const std::string& source) {
    // A null copy is passed over without a report; Keep reports a copy that lacks the component.
    if (copy) Keep<SceneLoadingScreen>(world, copy, source, "VRN_LoadingScreen");
}

void SceneLoadingScreen::LoadScene(const std::string& sceneName, const engine::GameObject& templateObject,
                                  const std::string& fromScene) {
    engine::World& world = templateObject.world();
    // The template matters only while no screen is kept; later loads reuse the kept one, whatever
    // template they bring.
    if (!instance(world))
        Adopt(world, world.Instantiate(templateObject), "template " + templateObject.GetPath());
    // Asked for again because Adopt may have rejected the copy, in which case no load begins.
    if (SceneLoadingScreen* screen = instance(world)) Begin(*screen, sceneName, fromScene);
}

void SceneLoadingScreen::LoadScene(engine::World& world, const std::string& sceneName,
                                  const engine::Prefab& templatePrefab, const std::string& fromScene) {
    if (!instance(world)) Adopt(world, world.Instantiate(templatePrefab), "prefab " + templatePrefab.path);
    if (SceneLoadingScreen* screen = instance(world)) Begin(*screen, sceneName, fromScene);
}

void SceneLoadingScreen::Begin(SceneLoadingScreen& screen, const std::string& sceneName,
                              const std::string& fromScene) {
    // The previous load ended by switching this object off.
    screen.gameObject().SetActive(true);
    screen.loadingProcess = screen.world().scenes().LoadSceneAsync(sceneName);
    // Held from the start, so the new scene cannot appear before OnUpdate has covered the old one.
    if (screen.loadingProcess) screen.loadingProcess->allowSceneActivation = false;
    screen.sceneName = sceneName;
    screen.StartSceneName = fromScene;
    screen.isSceneInitialized = false;
    screen.loadedScene = nullptr;
    screen.m_WarnedNoRoot = false;
    screen.m_ShownProgress = -1;
    // Not the end of the last load: the screen says where this one starts.
    screen.ShowProgress(screen.status.Get(), 0);
}

void SceneLoadingScreen::ChangeAlpha(float delta) {
    for (engine::ui::Graphic* g : Graphics())
        if (g) g->SetAlpha(g->alpha() + delta);
}

void SceneLoadingScreen::FindAndInitializeScene() {
    for (engine::Scene* scene : world().scenes().loadedScenes()) {
        if (scene->name() != sceneName) continue;
        engine::GameObject* root = SceneRootOf(*scene);
        if (IScene* iscene = root ? root->GetComponent<IScene>() : nullptr) {
            iscene->Initialize();
            isSceneInitialized = true;
            loadedScene = iscene;
            return;
        }
        // Only the first loaded scene with this name is looked at.
        break;
    }
    // Nothing to start: keep the screen covered and say why, once.
    if (!m_WarnedNoRoot) {
        m_WarnedNoRoot = true;
        engine::log::Warning(world(),
                             "scene '" + sceneName + "' has no root object \"scene\" with a scene component");
    }
}

void SceneLoadingScreen::OnUpdate() {
    if (!loadingProcess) return;
    // The speed is alpha per second: at 2, a frame of 0.1 s changes alpha by 0.2, so a full fade
    // takes about half a second.
    const float step = animationSpeed * DeltaTime();
    if (!loadingProcess->isDone()) {
        ShowProgress(status.Get(), LoadShare(*loadingProcess, false));
        ChangeAlpha(step);
        // Never show the new scene before the screen is fully covered.
        if (status && status->alpha() >= 1) loadingProcess->allowSceneActivation = true;
        // Without a status graphic there is no alpha to wait for, so activation is allowed at
        // once.
        if (!status) loadingProcess->allowSceneActivation = true;
        return;
    }
    // Tried again on each update until a root with a scene component turns up; the flag then keeps
    // Initialize from running twice for one load.
    if (!isSceneInitialized) FindAndInitializeScene();
    IScene* scene = loadedScene.Get();
    const bool ready = scene && scene->IsReady();
    ShowProgress(status.Get(), LoadShare(*loadingProcess, ready));
    // Also checked during the fade-out, which pauses if the scene stops being ready.
    if (!ready) return;
    ChangeAlpha(-step);
    // The scene starts only after the cover has cleared, or at once when there is no status
    // graphic to judge by.
    if (!status || status->alpha() <= 0) {
        gameObject().SetActive(false);
        scene->Start();
    }
}

} // namespace game
