#pragma once
// The root of a start scene (start screen and main menu): loads the texts, initializes its
// participants, and is always ready.
#include <vector>

#include "game/core/BaseBehaviour.h"
#include "game/core/IScene.h"

namespace game {

class InputController;

class StartScene : public BaseBehaviour, public SceneRoot {
public:
    StartScene() { m_SceneObjects.reserve(32); }

    InputController* m_InputController = nullptr; // declared for the views; a start scene assigns none

    bool IsReady() const override { return true; }
    void Initialize() override;
    void OnStart() override;

    const std::vector<ISceneObject*>& sceneObjects() const { return m_SceneObjects; }

protected:
    void StartRoot() override {}

private:
    std::vector<ISceneObject*> m_SceneObjects;
};

} // namespace game
