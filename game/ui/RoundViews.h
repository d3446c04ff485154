#pragma once
// The views that frame a round: the banner at the start of every attempt and the tutorial card.
#include <string>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "game/core/IRoundViews.h"
#include "game/core/settings/GameSettings.h"
#include "game/ui/FadingView.h"

namespace game {

// Shows the attempt number in a sentence of the user's language.
class RespawnView final : public FadingTextView, public IClosingView {
public:
    std::string GetText() override;
    void FadeOutAndClose() override {
        IsFadeOutClosing = true;
        FadeOut();
    }
};

// A description with an optional button icon; each new card fades the old one out first.
class TutorialView final : public View {
public:
    const TutorialData* Data() const { return m_Data; }
    // Starts the cross-fade to the card, or to an empty card for none.
    void SetData(const TutorialData* data);
    float CardAlpha() const;

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnInitialize() override;
    void OnOpened() override;
    void OnClose() override;

private:
    engine::Routine FadeRoutine(const TutorialData* data, float speed);
    void SetCardAlpha(float alpha);

    float m_FadeSpeed = 2.f;
    const TutorialData* m_Data = nullptr;
    engine::Ref<engine::ui::Text> m_Text;
    engine::Ref<engine::ui::Image> m_Icon;
    engine::Ref<engine::ui::CanvasGroup> m_CardGroup;
    engine::RoutineHandle m_FadeRoutine;
};

} // namespace game
