#include "game/scene/LoadingScreen.h"

#include "engine/data/ComponentRegistry.h"

static const bool registered = engine::RegisterComponent<LoadingScreen>("LoadingScreen");

void LoadingScreen::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("StartSceneName", StartSceneName);
}
