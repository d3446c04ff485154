#include "game/RegisterTypes.h"
#include "engine/data/ComponentRegistry.h"
#include "game/ui/FadingView.h"
#include "game/ui/Frontend.h"
#include "game/ui/RoundViews.h"
#include "game/ui/View.h"

namespace game {

void RegisterGameUiTypes(engine::ComponentRegistry& registry) {
    registry.Add<Frontend>("Frontend");
    registry.Add<DummyView>("DummyView");
    registry.Add<MainMenuView>("MainMenuView");
    registry.Add<HintsView>("HintsView");
    registry.Add<GameFailedView>("GameFailedView");
    registry.Add<GameFinishedView>("GameFinishedView");
    registry.Add<FadingView>("FadingView");
    registry.Add<FadingTextView>("FadingTextView");
    registry.Add<RespawnView>("RespawnView");
    registry.Add<TutorialView>("TutorialView");
}

} // namespace game
