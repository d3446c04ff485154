#include "game/flow/GameScene.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/trace/Trace.h"
#include "game/core/IRoundViews.h"
#include "game/core/bus/Messages.h"
#include "game/core/settings/UserSettings.h"
#include "game/core/text/LocalizationManager.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/PublisherServices.h"

namespace game {

void GameScene::OnStart() {
    // The bus comes first: nothing in the scene is initialized before it exists.
    Messages::Initialize(world());
    LoadingScreen* loading = world().FindObjectOfType<LoadingScreen>(false);
    if (!loading) {
        // Opened without the menu: the director falls back to its own initial difficulty, and the
        // texts the start scene would have loaded are loaded here.
        UserSettings::SetDifficulty(world(), EDifficulty::DEBUG);
        LocalizationManager::Of(world()).LoadSystemLanguage();
        StartRoutine(SceneStartRoutine());
        return;
    }
    m_StartScene = loading->StartSceneName;
}

void GameScene::OnDestroy() {
    Messages::Deinitialize(world());
}

engine::Routine GameScene::SceneStartRoutine() {
    Initialize();
    co_await engine::wait::NextFrame{};
    while (!IsReady())
        co_await engine::wait::NextFrame{};
    StartRoot();
}

void GameScene::Initialize() {
    // The input controller comes before everything else the scene holds.
    m_InputController = gameObject().GetComponentInChildren<InputController>(false);
    if (InputController* input = m_InputController.Get()) input->Initialize();
    m_SceneObjects.clear();
    gameObject().GetComponentsInChildren<ISceneObject>(m_SceneObjects, true);
    for (ISceneObject* o : m_SceneObjects) {
        o->Initialize(this);
        if (auto* views = dynamic_cast<IRoundViews*>(o)) m_Views = views;
    }
}

IRoundViews* GameScene::Views() const {
    return m_Views.Get();
}

bool GameScene::IsReady() const {
    for (const ISceneObject* o : m_SceneObjects)
        if (!o->IsReadyForActivation()) return false;
    return true;
}

void GameScene::StartRoot() {
    if (engine::Trace* t = world().trace()) t->SceneEvent("started", gameObject().scene()->name());
    for (ISceneObject* o : m_SceneObjects)
        o->Start(this);
}

void GameScene::FinishGame(bool isSuccess, bool immediately) {
    if (immediately) {
        ExitToMainMenu();
        return;
    }
    if (IRoundViews* views = m_Views.Get()) views->ShowGameResult(isSuccess);
    StartRoutine(ExitRoutine(4.f));
}

engine::Routine GameScene::ExitRoutine(float waitBeforeFinish) {
    co_await engine::wait::Seconds{2.f};
    if (PublisherServices* p = world().FindObjectOfType<PublisherServices>()) p->ShowAdvertisement("exit");
    co_await engine::wait::Seconds{waitBeforeFinish};
    ExitToMainMenu();
}

// The scene's input controller knows the type (the program's choice, else the level's); a scene
// without one follows the program's choice, and takes the touch start screen when there is none.
EControllerType GameScene::ControllerType() const {
    if (const InputController* input = m_InputController.Get()) return input->Type();
    const std::string& asked = world().platform().controller();
    return asked == "gamepad" ? EControllerType::Gamepad : EControllerType::Unknown;
}

void GameScene::ExitToMainMenu() {
    if (m_StartScene.empty())
        m_StartScene = ControllerType() == EControllerType::Gamepad ? "NintendoStartScene" : "StartScreen";
    world().scenes().LoadScene(m_StartScene);
}

} // namespace game
