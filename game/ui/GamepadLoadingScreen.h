#pragma once
// The gamepad start scene's loading screen.
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/data/Prefab.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "game/core/IScene.h"
#include "game/flow/LoadingScreen.h"

namespace game {

// Loads the game scene behind a progress display and starts the round on any button.
class GamepadLoadingScreen final : public LoadingScreen {
public:
    static GamepadLoadingScreen* instance(const engine::World& world);
    static void LoadScene(engine::World& world, const std::string& sceneName,
                          const engine::Prefab& templatePrefab, const std::string& startSceneName);
    void BtnApp();
    bool IsWaitingForStart() const { return m_IsWaitingForStart; }

    engine::Ref<engine::GameObject> StartBtn;

    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    void Begin(const std::string& sceneName, const std::string& startSceneName);
    void FindAndInitializeScene();
    // The load's share in the status text and the bar.
    void ShowLoad(bool ready);

    engine::Ref<engine::ui::Text> m_Status;
    engine::Ref<engine::ui::Image> m_ImageProgress;
    std::shared_ptr<engine::SceneLoad> m_LoadingProcess;
    std::string m_SceneName;
    bool m_IsSceneInitialized = false;
    IScene* m_LoadedScene = nullptr;
    bool m_IsWaitingForStart = false;
};

} // namespace game
