/*
 * Carries out the start menu's button actions and decides when to ask for a rating. Menu actions
 * push views on the frontend or pop them, and starting a level passes through the base class's
 * hand-over before the scene is loaded. The rating prompt is driven by a stored state and an
 * attempts limit: the screen reads them when it is initialized, and RateUsView writes them when
 * the user answers.
 */
#include "game/ui/StartScreen.h"

#include "engine/platform/Platform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/core/settings/SettingsManager.h"
#include "game/core/settings/UserSettings.h"
#include "game/flow/SceneLoadingScreen.h"
#include "game/ui/Frontend.h"
#include "game/ui/GameOptionsView.h"
#include "game/ui/HintsView.h"
#include "game/ui/UiElements.h"

namespace game {

namespace {
// Where the rate button sends the user: the store page of this game.
constexpr const char* kStorePage = "market://details?id=com.studio.horror";
} // namespace

void StartScreen::Initialize(Frontend* frontend) {
    // The base call comes first because it sets m_Frontend, which the check below needs to push
    // the prompt.
    StartScreenBase::Initialize(frontend);
    CheckRateUsDialogStatus();
}

void StartScreen::CheckRateUsDialogStatus() {
    using State = UserSettings::ERateUsState;
    engine::World& w = world();
    const int attempts = UserSettings::GetAttempts(w);
    switch (UserSettings::GetRateUsState(w)) {
    case State::NotSet:
        // With no state stored yet, this visit only records the first limit and shows nothing.
        UserSettings::SetRateUsAttemptsLimit(w, SettingsManager::Of(w).GameSettings().RateUs.DisplayAfter);
        break;
    case State::Set:
    case State::Postponed:
        // The limit is inclusive: with a limit of 3, two attempts show nothing and the third
        // brings up the prompt.
        if (attempts >= UserSettings::GetRateUsAttemptsLimit(w) && m_Frontend) m_Frontend->Push<RateUsView>();
        break;
    case State::Completed:
        break;
    }
}

void StartScreen::StartNormalMode() {
    // The mode is stored before the options view is pushed, so it is already in place when that
    // view opens.
    UserSettings::SetGameMode(world(), EGameMode::Normal);
    OpenGameOptions();
}

void StartScreen::StartDarkMode() {
    UserSettings::SetGameMode(world(), EGameMode::Dark);
    OpenGameOptions();
}

void StartScreen::OpenGameOptions() {
    if (m_Frontend) m_Frontend->Push<GameOptionsView>();
}

void StartScreen::OpenHint() {
    if (m_Frontend) m_Frontend->Push<HintsView>();
}

void StartScreen::Back() {
    if (m_Frontend) m_Frontend->Pop();
}

void StartScreen::StartGame() {
    StartGame(m_LevelToPlay);
}

void StartScreen::StartGame(const std::string& levelToPlay) {
    // A false result means there is no loading prefab, and the line below dereferences it, so this
    // check must stay ahead of it.
    if (!BeginHandOver("StartScreen")) return;
    SceneLoadingScreen::LoadScene(world(), levelToPlay, *m_LoadingPrefab.Get(), gameObject().scene()->name());
}

void StartScreen::Reflect(engine::Fields& f) {
    StartScreenBase::Reflect(f);
    f.Field("m_LevelToPlay", m_LevelToPlay);
}

void StartScreen::State(engine::Fields& f) {
    BaseBehaviour::State(f);
    f.Field("m_FadeInMusic", m_FadeInMusic);
    f.Field("m_FadeOutMusic", m_FadeOutMusic);
    f.Field("m_IsInitialized", m_IsInitialized);
}

void RateUsView::OnInitialize() {
    m_ButtonLater = FindElement<engine::ui::Button>(*this, ViewName(), "ButtonLater");
    m_Cancel = world().input().FindButton("Cancel");
}

void RateUsView::OnOpen() {
    // Postponing is offered once.
    if (engine::ui::Button* b = m_ButtonLater.Get())
        b->gameObject().SetActive(UserSettings::GetRateUsState(world()) != UserSettings::ERateUsState::Postponed);
}

void RateUsView::OnUpdate() {
    if (IsOpened() && world().input().GetButtonDown(m_Cancel)) Dismiss();
}

void RateUsView::Dismiss() {
    // Unless the state is already Postponed, closing counts as choosing Later. Postpone closes the
    // view itself, hence the return; falling through would mark the prompt Completed and close it
    // twice.
    if (UserSettings::GetRateUsState(world()) != UserSettings::ERateUsState::Postponed) {
        Postpone();
        return;
    }
    UserSettings::SetRateUsState(world(), UserSettings::ERateUsState::Completed);
    Close();
}

void RateUsView::Postpone() {
    UserSettings::SetRateUsAttemptsLimit(world(),
                                         SettingsManager::Of(world()).GameSettings().RateUs.PostponeDays);
    Close();
}

void RateUsView::RateUs() {
    // Completed is stored before the page is opened and does not depend on whether it opens, so
    // CheckRateUsDialogStatus will not push the prompt again.
    UserSettings::SetRateUsState(world(), UserSettings::ERateUsState::Completed);
    world().platform().OpenURL(kStorePage);
    Close();
}

} // namespace game
