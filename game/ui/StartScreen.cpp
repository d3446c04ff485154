#include "game/ui/StartScreen.h"

#include <algorithm>

#include "engine/platform/Platform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/core/settings/SettingsManager.h"
#include "game/core/settings/UserSettings.h"
#include "game/flow/SceneLoadingScreen.h"
#include "game/ui/Frontend.h"
#include "game/ui/GameOptionsView.h"
#include "game/ui/UiElements.h"

namespace game {

namespace {
// Where the rate button sends the user: the store page of this game.
constexpr const char* kStorePage = "market://details?id=com.studio.horror";
} // namespace

void UIFade::Awake() {
    m_Group = GetComponent<engine::ui::CanvasGroup>();
}

float UIFade::Alpha() const {
    const engine::ui::CanvasGroup* g = m_Group.Get();
    return g ? g->alpha : 0.f;
}

void UIFade::OnUpdate() {
    engine::ui::CanvasGroup* g = m_Group.Get();
    if (!g) return;
    // Real time: the overlay also runs over a paused game.
    const float step = kSpeed * world().time().unscaledDeltaTime;
    if (TextIn) g->alpha = std::min(1.f, g->alpha + step);
    if (TextOut) g->alpha = std::max(0.f, g->alpha - step);
}

void UIFade::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("TextIn", TextIn);
    f.Field("TextOut", TextOut);
}

void UIFade::State(engine::Fields& f) {
    BaseBehaviour::State(f);
    float alpha = Alpha();
    f.Field("Alpha", alpha);
}

void StartScreen::Initialize(Frontend* frontend) {
    m_Frontend = frontend;
    m_Audio = GetComponent<engine::audio::AudioSource>();
    m_BlackGUI = GetComponentInChildren<UIFade>(true);
    m_FadeOutMusic = false;
    m_FadeInMusic = true;
    UserSettings::ResetDifficulties(world());
    if (engine::audio::AudioSource* a = m_Audio.Get()) a->Play();
    m_IsInitialized = true;
    CheckRateUsDialogStatus();
}

void StartScreen::OnUpdate() {
    if (!m_IsInitialized) return;
    m_FadeOutMusic = !m_FadeInMusic;
    engine::audio::AudioSource* a = m_Audio.Get();
    if (!a) return;
    const float dt = DeltaTime();
    if (m_FadeOutMusic && a->volume > 0) a->volume = std::clamp(a->volume - dt, 0.f, 1.f);
    if (m_FadeInMusic && a->volume < 1) a->volume = std::clamp(a->volume + dt, 0.f, 1.f);
}

void StartScreen::CheckRateUsDialogStatus() {
    using State = UserSettings::ERateUsState;
    engine::World& w = world();
    const int attempts = UserSettings::GetAttempts(w);
    switch (UserSettings::GetRateUsState(w)) {
    case State::NotSet:
        UserSettings::SetRateUsAttemptsLimit(w, SettingsManager::Of(w).GameSettings().RateUs.DisplayAfter);
        break;
    case State::Set:
    case State::Postponed:
        if (attempts >= UserSettings::GetRateUsAttemptsLimit(w) && m_Frontend) m_Frontend->Push<RateUsView>();
        break;
    case State::Completed:
        break;
    }
}

void StartScreen::PlayClickSound() {
    if (engine::audio::AudioSource* a = m_Audio.Get(); a && m_ClickSound) a->PlayOneShot(m_ClickSound);
}

void StartScreen::StartNormalMode() {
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
    m_FadeInMusic = false;
    if (UIFade* fade = m_BlackGUI.Get()) {
        fade->TextOut = false;
        fade->TextIn = true;
    }
    if (!m_LoadingPrefab) {
        engine::log::Error(world(), gameObject().GetPath() + ": StartScreen has no loading screen");
        return;
    }
    SceneLoadingScreen::LoadScene(world(), levelToPlay, *m_LoadingPrefab.Get(), gameObject().scene()->name());
}

void StartScreen::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("m_LoadingPrefab", m_LoadingPrefab);
    f.Field("m_ClickSound", m_ClickSound);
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
    // Postponing is offered once.
    if (UserSettings::GetRateUsState(world()) == UserSettings::ERateUsState::Postponed)
        if (engine::ui::Button* b = m_ButtonLater.Get()) b->gameObject().SetActive(false);
}

void RateUsView::Postpone() {
    UserSettings::SetRateUsAttemptsLimit(world(),
                                         SettingsManager::Of(world()).GameSettings().RateUs.PostponeDays);
    Close();
}

void RateUsView::RateUs() {
    UserSettings::SetRateUsState(world(), UserSettings::ERateUsState::Completed);
    world().platform().OpenURL(kStorePage);
    Close();
}

} // namespace game
