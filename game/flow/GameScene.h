#pragma once
// The root of the game scene: owns the message bus for the scene's life, initializes the input
// controller and then every participant, starts them once all are ready, and leaves to the
// start scene when the round ends.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/core/BaseBehaviour.h"
#include "game/core/Enums.h"
#include "game/player/InputController.h"
#include "game/core/IScene.h"

namespace game {

class IRoundViews;

class GameScene : public BaseBehaviour, public SceneRoot {
public:
    GameScene() { m_SceneObjects.reserve(32); }

    InputController* GetInputController() const { return m_InputController.Get(); }
    // The views of the scene's interface, found while the participants initialize; the last one
    // wins. Null without one.
    IRoundViews* Views() const;

    bool IsReady() const override;
    void Initialize() override;

    // Success or the last failure shows the result view and leaves after 6 s; immediately leaves now.
    void FinishGame(bool isSuccess, bool immediately);
    // Loads the start scene at once (no loading screen).
    void ExitToMainMenu();

    const std::string& startSceneName() const { return m_StartScene; }
    const std::vector<ISceneObject*>& sceneObjects() const { return m_SceneObjects; }

    void OnStart() override;
    void OnDestroy() override;

protected:
    void StartRoot() override;

private:
    engine::Routine SceneStartRoutine();
    engine::Routine ExitRoutine(float waitBeforeFinish);
    EControllerType ControllerType() const;

    engine::Ref<InputController> m_InputController;
    engine::Ref<IRoundViews> m_Views;
    std::vector<ISceneObject*> m_SceneObjects;
    std::string m_StartScene;
};

} // namespace game
