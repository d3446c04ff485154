/*
 * Starts loading the scene named in the data as soon as its object starts, by way of a loading
 * screen.
 */
#include "game/scene/LoadSceneOnStart.h"

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "game/scene/VRN_LoadingScreen.h"

void LoadSceneOnStart::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("sceneName", sceneName);
    f.Field("loadingScreen", loadingScreen);
}

void LoadSceneOnStart::OnStart() {
    // The screen is dereferenced below, so without one the load is skipped.
    if (!loadingScreen) {
        engine::log::Error(world(), gameObject().GetPath() + ": LoadSceneOnStart has no loading screen");
        return;
    }
    VRN_LoadingScreen::LoadScene(world(), sceneName, *loadingScreen.Get(), gameObject().scene()->name());
}
