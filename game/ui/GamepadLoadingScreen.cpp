/*
 * Loads a scene behind a progress display and starts it on a button press, one stage at a time
 * from OnUpdate. The load first runs with activation held back, then the scene is activated, found
 * by name and initialized, and once it reports ready the screen waits for the button. LoadScene
 * reuses the kept instance if there is one, so Begin has to reset all that an earlier load left
 * behind.
 */
#include "game/ui/GamepadLoadingScreen.h"

#include "engine/scene/Scene.h"

namespace game {

GamepadLoadingScreen* GamepadLoadingScreen::instance(const engine::World& world) {
    return Kept<GamepadLoadingScreen>(world);
}

void GamepadLoadingScreen::LoadScene(engine::World& world, const std::string& sceneName,
                                      const engine::Prefab& templatePrefab,
                                      const std::string& startSceneName) {
    if (!instance(world))
        Keep<GamepadLoadingScreen>(world, world.Instantiate(templatePrefab), "prefab " + templatePrefab.path,
                                   "NintendoLoadingScreen");
    if (GamepadLoadingScreen* screen = instance(world)) screen->Begin(sceneName, startSceneName);
}

void GamepadLoadingScreen::Begin(const std::string& sceneName, const std::string& startSceneName) {
    m_LoadedScene = nullptr;
    m_IsWaitingForStart = false;
    m_IsSceneInitialized = false;
    ShowProgress(m_Status.Get(), 0);
    if (engine::ui::Image* bar = m_ImageProgress.Get()) bar->fillAmount = 0;
    // A finished load fades the bar and the text out, so they are brought back here with a fade of
    // zero length.
    for (engine::ui::Graphic* g : {static_cast<engine::ui::Graphic*>(m_ImageProgress.Get()),
                                   static_cast<engine::ui::Graphic*>(m_Status.Get())})
        if (g) g->CrossFadeAlpha(1.f, 0.f, true);
    if (engine::GameObject* b = StartBtn.Get()) b->SetActive(false);
    gameObject().SetActive(true);
    m_LoadingProcess = world().scenes().LoadSceneAsync(sceneName);
    // The scene must not activate by itself: OnUpdate lets it through once progress reaches 0.9.
    if (m_LoadingProcess) m_LoadingProcess->allowSceneActivation = false;
    m_SceneName = sceneName;
    StartSceneName = startSceneName;
}

void GamepadLoadingScreen::FindAndInitializeScene() {
    for (engine::Scene* scene : world().scenes().loadedScenes()) {
        if (scene->name() != m_SceneName) continue;
        engine::GameObject* root = SceneRootOf(*scene);
        // A scene without its root leaves m_IsSceneInitialized false, so the next update searches
        // again.
        if (!root) continue;
        if (IScene* iscene = root->GetComponent<IScene>()) {
            iscene->Initialize();
            m_LoadedScene = iscene;
        }
        m_IsSceneInitialized = true;
        return;
    }
}

void GamepadLoadingScreen::OnUpdate() {
    if (m_IsWaitingForStart) {
        // The screen asks for any button, so any button starts the round.
        if (world().input().anyButtonDown()) {
            gameObject().SetActive(false);
            m_IsWaitingForStart = false;
            if (m_LoadedScene) m_LoadedScene->Start();
        }
        return;
    }
    if (!m_LoadingProcess) return;
    const float progress = m_LoadingProcess->progress();
    if (m_LoadingProcess->isDone()) {
        // Initialize runs once, while the readiness check below repeats each update until the
        // scene has finished its own preparation.
        if (!m_IsSceneInitialized) FindAndInitializeScene();
        const bool ready = m_LoadedScene && m_LoadedScene->IsReady();
        ShowLoad(ready);
        if (!ready) return;
        m_IsWaitingForStart = true;
        for (engine::ui::Graphic* g : {static_cast<engine::ui::Graphic*>(m_ImageProgress.Get()),
                                       static_cast<engine::ui::Graphic*>(m_Status.Get())})
            if (g) g->CrossFadeAlpha(0.f, 1.f, true);
    } else {
        ShowLoad(false);
        // At 0.85 the update ends here; at 0.9 activation is allowed, but the start button stays
        // hidden because it needs a progress of exactly 1.
        if (progress < 0.9f) return;
        m_LoadingProcess->allowSceneActivation = true;
    }
    if (progress == 1.f)
        if (engine::GameObject* b = StartBtn.Get()) b->SetActive(true);
}

void GamepadLoadingScreen::ShowLoad(bool ready) {
    // Reads the load without a check, so callers must have made sure that m_LoadingProcess is set.
    // The share depends on readiness too, not on the load's progress alone.
    const float share = LoadShare(*m_LoadingProcess, ready);
    ShowProgress(m_Status.Get(), share);
    if (engine::ui::Image* bar = m_ImageProgress.Get()) bar->fillAmount = share;
}

void GamepadLoadingScreen::BtnApp() {
    if (engine::GameObject* b = StartBtn.Get()) b->SetActive(true);
}

void GamepadLoadingScreen::Reflect(engine::Fields& f) {
    LoadingScreen::Reflect(f);
    f.Field("StartBtn", StartBtn);
    f.Field("m_Status", m_Status);
    f.Field("m_ImageProgress", m_ImageProgress);
}

void GamepadLoadingScreen::State(engine::Fields& f) {
    LoadingScreen::State(f);
    f.Field("m_IsWaitingForStart", m_IsWaitingForStart);
    f.Field("m_IsSceneInitialized", m_IsSceneInitialized);
}

} // namespace game
