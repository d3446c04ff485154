/*
 * Makes the UI classes known to the engine by name. Two tables are filled: the registry passed in
 * ties a string to a component type, and the program-wide operation table ties a type string and a
 * method string to a member function. The operation entries reuse the type strings of the registry
 * entries, so a class registered under a string other than its C++ name appears under that string
 * in both. Level data refers to these strings, so changing one here needs the same change in the
 * data.
 */
#include "game/RegisterTypes.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/DataCall.h"
#include "game/ui/Captions.h"
#include "game/ui/GamepadLoadingScreen.h"
#include "game/ui/GamepadStartScreen.h"
#include "game/ui/GamepadViews.h"
#include "game/ui/FadingView.h"
#include "game/ui/Frontend.h"
#include "game/ui/GameOptionsView.h"
#include "game/ui/HintsView.h"
#include "game/ui/HUDActionControls.h"
#include "game/ui/HUDInteractionControl.h"
#include "game/ui/HUDMessageControl.h"
#include "game/ui/HUDPrompt.h"
#include "game/ui/HUDTouchControls.h"
#include "game/ui/HUDWorldControls.h"
#include "game/ui/InGameScreen.h"
#include "game/ui/PauseViews.h"
#include "game/ui/RoundViews.h"
#include "game/ui/StartScreen.h"
#include "game/ui/UIFade.h"
#include "game/ui/View.h"

namespace game {

// Component types go into the caller's registry on each call, unlike the operations further down.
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
    registry.Add<PauseView>("PauseView");
    registry.Add<StandalonePauseView>("StandalonePauseView");
    // The string differs from the class name here. View::ViewName prefers the registered type
    // name, so traces and missing-element warnings show this string and not GamepadPauseView.
    registry.Add<GamepadPauseView>("NintendoPauseView");
    registry.Add<InGameScreen>("InGameScreen");
    registry.Add<HUDHintControl>("HUDHintControl");
    registry.Add<HUDInteractionControl>("HUDInteractionControl");
    registry.Add<HUDCrouchControl>("HUDCrouchControl");
    registry.Add<HUDDropControl>("HUDDropControl");
    registry.Add<HUDPauseControl>("HUDPauseControl");
    registry.Add<HUDAttackControl>("HUDAttackControl");
    registry.Add<HUDMessageControl>("HUDMessageControl");
    registry.Add<HUDCrosshairControl>("HUDCrosshairControl");
    registry.Add<HUDHideControl>("HUDHideControl");
    registry.Add<HUDTrapEscapeControl>("HUDTrapEscapeControl");
    registry.Add<HUDPrompt>("HUDPrompt");
    registry.Add<HUDTouchControls>("HUDTouchControls");
    registry.Add<Captions>("Captions");
    registry.Add<GameOptionsView>("GameOptionsView");
    registry.Add<RateUsView>("RateUsView");
    registry.Add<StartScreen>("StartScreen");
    registry.Add<UIFade>("VRN_UIFade");
    registry.Add<GamepadMainMenuView>("NintendoMainMenuView");
    registry.Add<GamepadModeSelectionView>("NintendoModeSelectionView");
    registry.Add<GamepadDifficultyView>("NintendoDifficultyView");
    registry.Add<GamepadStartScreen>("NintendoStartScreen");
    registry.Add<GamepadLoadingScreen>("NintendoLoadingScreen");

    // What buttons of the level data may call.
    static const bool operations = [] {
        // The operation table is shared by the whole program, so it is filled in the initializer
        // of a function-local static, which runs on the first call only. A second call with
        // another registry adds its component types and skips this block.
        auto& ops = engine::ui::Operations::Program();
        ops.Add<&Frontend::CloseAllViews>("Frontend", "CloseAllViews");
        ops.Add<&Frontend::ExitGame>("Frontend", "ExitGame");
        ops.Add<&Frontend::Pop>("Frontend", "Pop");
        // PlayClickSound is inherited, so this member pointer belongs to StartScreenBase; the type
        // string is what ties the entry to StartScreen.
        ops.Add<&StartScreen::PlayClickSound>("StartScreen", "PlayClickSound");
        ops.Add<&StartScreen::StartNormalMode>("StartScreen", "StartNormalMode");
        ops.Add<&StartScreen::StartDarkMode>("StartScreen", "StartDarkMode");
        ops.Add<&StartScreen::OpenGameOptions>("StartScreen", "OpenGameOptions");
        ops.Add<&StartScreen::OpenHint>("StartScreen", "OpenHint");
        ops.Add<&StartScreen::Back>("StartScreen", "Back");
        // StartGame is overloaded, so its bare address would be ambiguous. The cast picks the
        // version without arguments, which starts m_LevelToPlay.
        ops.Add<static_cast<void (StartScreen::*)()>(&StartScreen::StartGame)>("StartScreen", "StartGame");
        ops.Add<&RateUsView::Postpone>("RateUsView", "Postpone");
        ops.Add<&RateUsView::RateUs>("RateUsView", "RateUs");
        ops.Add<&RateUsView::Dismiss>("RateUsView", "Dismiss");
        ops.Add<&GamepadStartScreen::StartGame>("NintendoStartScreen", "StartGame");
        ops.Add<&GamepadStartScreen::ExitGame>("NintendoStartScreen", "ExitGame");
        ops.Add<&GamepadStartScreen::PlaySelectSound>("NintendoStartScreen", "PlaySelectSound");
        ops.Add<&GamepadLoadingScreen::BtnApp>("NintendoLoadingScreen", "BtnApp");
        // Next and Back belong to GamepadBaseView, and an entry covers one type string, so the
        // pair is added under each of the three names, six entries in all.
        for (const char* view :
             {"NintendoMainMenuView", "NintendoModeSelectionView", "NintendoDifficultyView"}) {
            ops.Add<&GamepadBaseView::Next>(view, "Next");
            ops.Add<&GamepadBaseView::Back>(view, "Back");
        }
        // The value carries no meaning; it only gives the static something to be initialized with.
        return true;
    }();
    (void)operations;
}

} // namespace game
