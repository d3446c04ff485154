/*
 * Ties the start scene's name to its data field.
 */
#include "game/scene/LoadingScreen.h"

#include "engine/data/ComponentRegistry.h"

void LoadingScreen::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("StartSceneName", StartSceneName);
}
