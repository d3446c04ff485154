/*
 * Supplies the text of the attempt banner and runs the tutorial card's cross-fade. The banner
 * reads the round's director through the view's host each time its text is asked for. The card
 * keeps one routine at a time: SetData replaces it, and the routine fades out, swaps text and icon
 * while the card is invisible, then fades in.
 */
#include "game/ui/RoundViews.h"

#include <algorithm>

#include "game/core/Extensions.h"
#include "game/core/text/LocalizationManager.h"
#include "game/round/GameplayDirector.h"
#include "game/ui/UiElements.h"

namespace game {

std::string RespawnView::GetText() {
    const GameplayDirector* director = Host() ? Host()->GetGameplayDirector() : nullptr;
    const GameSettings* settings = director ? director->GameSettings() : nullptr;
    // Without a host, director or settings there are no attempt numbers to fill in, so the base
    // class's text is used.
    if (!settings) return FadingTextView::GetText();
    const std::string& format = LocalizationManager::Of(world()).GetText(settings->Texts.RespawnTextID);
    // The attempt and how many there are in all, so the player knows how many are left.
    return StringExtensions::FormatWith(format, {director->Attempt, settings->Attempts});
}

void TutorialView::OnInitialize() {
    m_Text = FindElement<engine::ui::Text>(*this, ViewName(), "TextDescription");
    m_Icon = FindElement<engine::ui::Image>(*this, ViewName(), "ImageButton");
    m_CardGroup = GetComponentInChildren<engine::ui::CanvasGroup>(true);
    // The result is dropped because this call only logs the missing group; m_CardGroup stays null
    // and cards then change without a fade.
    if (!m_CardGroup) FindElement<engine::ui::CanvasGroup>(*this, ViewName(), "CanvasGroup");
}

void TutorialView::OnOpened() {
    SetCardAlpha(0);
}

void TutorialView::OnClose() {
    SetCardAlpha(0);
}

void TutorialView::SetData(const TutorialData* data) {
    m_Data = data;
    // Two routines would pull the alpha in opposite directions, so the old one is stopped first.
    // The new one starts from the alpha it left: stopped at 0.4 with speed 2, fading out takes 0.2
    // seconds.
    StopRoutine(m_FadeRoutine);
    m_FadeRoutine = StartRoutine(FadeRoutine(data, m_FadeSpeed));
}

float TutorialView::CardAlpha() const {
    const engine::ui::CanvasGroup* g = m_CardGroup.Get();
    return g ? g->alpha : 0.f;
}

void TutorialView::SetCardAlpha(float alpha) {
    if (engine::ui::CanvasGroup* g = m_CardGroup.Get()) g->alpha = alpha;
}

engine::Routine TutorialView::FadeRoutine(const TutorialData* data, float speed) {
    // Without a group there is nothing to fade; the card still changes.
    while (m_CardGroup && CardAlpha() > 0) {
        SetCardAlpha(std::max(0.f, CardAlpha() - DeltaTime() * speed));
        co_await engine::wait::NextFrame{};
    }
    // No data means the card stays faded out, with the old text and icon still set but invisible.
    if (!data) {
        m_FadeRoutine = {};
        co_return;
    }
    if (engine::ui::Text* text = m_Text.Get())
        text->text = LocalizationManager::Of(world()).GetText(data->DescriptionID);
    if (engine::ui::Image* icon = m_Icon.Get()) {
        icon->sprite = data->IconButton;
        icon->gameObject().SetActive(!data->IconButton.empty());
    }
    while (m_CardGroup && CardAlpha() < 1) {
        SetCardAlpha(std::min(1.f, CardAlpha() + DeltaTime() * speed));
        co_await engine::wait::NextFrame{};
    }
    // Clearing the handle is what makes IsFading in State read false once the card is fully shown.
    m_FadeRoutine = {};
}

void TutorialView::Reflect(engine::Fields& f) {
    View::Reflect(f);
    f.Field("m_FadeSpeed", m_FadeSpeed);
}

void TutorialView::State(engine::Fields& f) {
    View::State(f);
    float alpha = CardAlpha();
    int description = m_Data ? m_Data->DescriptionID : 0;
    bool fading = static_cast<bool>(m_FadeRoutine);
    f.Field("CardAlpha", alpha);
    f.Field("DescriptionID", description);
    f.Field("IsFading", fading);
}

} // namespace game
