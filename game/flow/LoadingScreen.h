#pragma once
// The base of every loading screen: it remembers the scene that was active when a load began,
// and holds what the touch and the gamepad screens share: the one screen of a kind a world keeps
// across scene loads, the progress text, and the lookup of the loaded scene's root.
#include <memory>
#include <string>
#include <string_view>

#include "game/core/BaseBehaviour.h"

namespace engine {
class Scene;
class SceneLoad;
namespace ui {
class Text;
}
} // namespace engine

namespace game {

class LoadingScreen : public BaseBehaviour {
public:
    std::string StartSceneName;

    void Reflect(engine::Fields& f) override;
    bool Validate(std::string& problem) const override;

protected:
    // The world's screen of that kind, null before the first is kept or once it is gone.
    template <class Screen>
    static Screen* Kept(const engine::World& world) {
        const Held<Screen>* held = world.services().Get<Held<Screen>>();
        return held ? held->screen.Get() : nullptr;
    }
    // Keeps copy as the world's screen of that kind across scene loads. A copy without one is bad
    // content: reported, and gone at once so that what it holds never starts.
    template <class Screen>
    static void Keep(engine::World& world, engine::GameObject* copy, const std::string& source,
                     std::string_view typeName) {
        Screen* screen = copy ? copy->GetComponent<Screen>() : nullptr;
        if (!screen) {
            Reject(world, copy, source, typeName);
            return;
        }
        world.DontDestroyOnLoad(*copy);
        world.services().Set(std::make_shared<Held<Screen>>(Held<Screen>{screen}));
    }

    // Writes the progress as a percentage; formatted only when it moves, a few times a load.
    void ShowProgress(engine::ui::Text* status, float progress);
    // How far a load has come, as the screen tells it: reading and building the scene take the
    // first 80 %, its initialization the next 10 %, and 100 % comes only once it can start.
    static float LoadShare(const engine::SceneLoad& load, bool sceneReady);
    // The loaded scene's root object, named "scene" in any case; null when it has none.
    static engine::GameObject* SceneRootOf(const engine::Scene& scene);

    float m_ShownProgress = -1; // the progress the status text shows

private:
    // A handle: it reads null once the object is gone.
    template <class Screen>
    struct Held {
        engine::Ref<Screen> screen;
    };
    static void Reject(engine::World& world, engine::GameObject* copy, const std::string& source,
                       std::string_view typeName);
};

} // namespace game
