/*
 * Supplies the steps that loading screens share, whatever they look like. A derived screen turns
 * its load into a share with LoadShare, passes that to ShowProgress, and finds the object to
 * initialize with SceneRootOf once the scene is loaded. Reject handles a copy that lacks the
 * wanted screen component.
 */
#include "game/flow/LoadingScreen.h"

#include <algorithm>
#include <cctype>

#include "engine/world/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "game/core/Extensions.h"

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

void LoadingScreen::Reject(engine::World& world, engine::GameObject* copy, const std::string& source,
                           std::string_view typeName) {
    world.ReportContentError("loading screen " + source + " has no " + std::string(typeName));
    if (copy) world.DestroyNow(copy);
}

void LoadingScreen::ShowProgress(engine::ui::Text* status, float progress) {
    // The initial -1 matches no real progress, so the first call writes the text.
    if (progress == m_ShownProgress) return;
    m_ShownProgress = progress;
    if (status) status->text = StringExtensions::FormatWith("{0:P0}", {progress});
}

float LoadingScreen::LoadShare(const engine::SceneLoad& load, bool sceneReady) {
    constexpr float kHeld = 0.9f; // where a load waits until its activation is allowed
    if (sceneReady) return 1.f;
    if (load.isDone()) return 0.9f;
    // Scales 0 to 0.9 onto 0 to 0.8: a progress of 0.45 shows as 0.4. The min keeps a higher
    // progress at 0.8, below the 0.9 of a finished load.
    return 0.8f * std::min(load.progress(), kHeld) / kHeld;
}

engine::GameObject* LoadingScreen::SceneRootOf(const engine::Scene& scene) {
    for (engine::GameObject* root : scene.rootObjects()) {
        std::string lower = root->GetName();
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower == "scene") return root;
    }
    return nullptr;
}

} // namespace game
