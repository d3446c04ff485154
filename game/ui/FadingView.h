#pragma once
// A view whose background colour fades in when it opens and can fade out before it closes, and
// a fading view with one text line that closes itself after a while.
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "game/ui/View.h"

namespace game {

class FadingView : public View {
public:
    // Closes at once, or fades out first and closes when the fade-out ends.
    void Close(bool fadeOut);
    void FadeIn();
    void FadeOut();

    bool IsFadeOutClosing = false;
    float FadeInDuration() const { return m_FadeInDuration; }
    float FadeOutDuration() const { return m_FadeOutDuration; }
    bool IsFadingIn() const { return m_IsFadingIn; }
    bool IsFadingOut() const { return m_IsFadingOut; }
    engine::ui::Image* Background() const { return m_Background.Get(); }

    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnOpen() override;
    virtual void OnAlphaChanged(float alpha) {}

    engine::Ref<engine::ui::Image> m_Background;
    engine::Color m_FromColor{0, 0, 0, 0};
    engine::Color m_ToColor{0, 0, 0, 1};
    float m_FadeInDuration = 0.25f;
    float m_FadeOutDuration = 1.f;
    float m_CurrentTime = 0;
    bool m_IsFadingIn = false;
    bool m_IsFadingOut = false;

private:
    float RealDeltaTime() const;
    void SetBackground(const engine::Color& c);
    float BackgroundAlpha() const;
    bool BackgroundIs(const engine::Color& c) const;
    void FadeInStep();
    void FadeOutStep();
};

class FadingTextView : public FadingView {
public:
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

    // The text to show when the view opens; the base keeps what its text already holds.
    virtual std::string GetText();
    engine::ui::Text* TextElement() const { return m_Text.Get(); }

protected:
    void OnInitialize() override;
    void OnOpen() override;
    void OnAlphaChanged(float alpha) override;

    float m_AutoCloseAfter = 5.f;
    engine::AssetRef<engine::audio::AudioClip> m_OpenSound;
    engine::Ref<engine::ui::Text> m_Text;
    double m_CloseTime = 0;
};

} // namespace game
