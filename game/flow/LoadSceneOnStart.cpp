/*
 * Passes the scene named in the data to SceneLoadingScreen when the object starts, with its own
 * scene's name as the one to return to.
 */
#include "game/flow/LoadSceneOnStart.h"

#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/SceneLoadingScreen.h"

namespace game {

void LoadSceneOnStart::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("sceneName", sceneName);
    f.Field("loadingScreen", loadingScreen);
}

bool LoadSceneOnStart::Validate(std::string& problem) const {
    // Without a screen or a scene that can load, the start screen would wait forever.
    if (!loadingScreen) {
        problem = "field 'loadingScreen': a loading screen prefab is needed";
        return false;
    }
    if (world().scenes().SceneExists(sceneName, &problem)) return true;
    // SceneExists was given problem to fill with its reason; the field's name goes in front of it.
    problem = "field 'sceneName': " + problem;
    return false;
}

void LoadSceneOnStart::OnStart() {
    // Tested again here because the prefab is dereferenced below.
    if (!loadingScreen) {
        engine::log::Error(world(), gameObject().GetPath() + ": LoadSceneOnStart has no loading screen");
        return;
    }
    SceneLoadingScreen::LoadScene(world(), sceneName, *loadingScreen.Get(), gameObject().scene()->name());
}

} // namespace game
