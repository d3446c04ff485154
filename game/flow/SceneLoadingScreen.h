#pragma once
// The loading screen that covers a scene change: it fades in over the old scene, loads the new
// one in the background, initializes it, waits until it is ready, fades out and starts it.
#include <array>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "game/core/IScene.h"
#include "game/flow/LoadingScreen.h"

namespace engine {
class Prefab;
}

namespace game {

class SceneLoadingScreen : public LoadingScreen {
public:
    // The world's single loading screen: made from the template on first use, kept across scene
    // loads; null before the first use.
    static SceneLoadingScreen* instance(const engine::World& world);

    // Starts loading sceneName behind the loading screen of the template's world; fromScene is
    // the scene active now.
    static void LoadScene(const std::string& sceneName, const engine::GameObject& templateObject,
                          const std::string& fromScene);
    static void LoadScene(engine::World& world, const std::string& sceneName,
                          const engine::Prefab& templatePrefab, const std::string& fromScene);

    engine::Ref<engine::ui::Image> background;
    engine::Ref<engine::ui::Image> topPanel;
    engine::Ref<engine::ui::Image> downPanel;
    engine::Ref<engine::ui::Text> status;
    float animationSpeed = 1.25f; // alpha per second

    std::shared_ptr<engine::SceneLoad> loadingProcess;
    std::string sceneName;
    bool isSceneInitialized = false;
    engine::Ref<IScene> loadedScene;

    void Awake() override;
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    bool Validate(std::string& problem) const override;

private:
    static void Adopt(engine::World& world, engine::GameObject* copy, const std::string& source);
    static void Begin(SceneLoadingScreen& screen, const std::string& sceneName, const std::string& fromScene);
    void FindAndInitializeScene();
    void ChangeAlpha(float delta);
    // The four graphics that fade together.
    std::array<engine::ui::Graphic*, 4> Graphics() const;

    bool m_WarnedNoRoot = false;
};

} // namespace game
