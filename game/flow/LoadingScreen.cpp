#include "game/flow/LoadingScreen.h"

#include "engine/world/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"

namespace game {

void LoadingScreen::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("StartSceneName", StartSceneName);
}

bool LoadingScreen::Validate(std::string& problem) const {
    // Empty until a load begins; a name given in data is where the game returns to.
    if (StartSceneName.empty() || world().scenes().SceneExists(StartSceneName, &problem)) return true;
    problem = "field 'StartSceneName': " + problem;
    return false;
}

} // namespace game
