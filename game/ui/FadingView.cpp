#include "game/ui/FadingView.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/world/World.h"

namespace game {

namespace {

// Does not limit t itself, so the callers clamp it to 0..1 first. From alpha 0 to alpha 1, a t of
// 0.25 gives 0.25.
engine::Color Lerp(const engine::Color& a, const engine::Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Equal up to a rounding error.
bool Near(const engine::Color& a, const engine::Color& b) {
    // Compares the squared distance, so the limit of 1e-10 means colours less than 0.00001 apart.
    // An exact comparison could miss the end of a fade, since the blend at t = 1 may be off by a
    // rounding error.
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

} // namespace

// This overload hides View::Close() for callers that hold a FadingView. Frontend closes through
// View pointers and so gets the immediate close without a fade.
void FadingView::Close(bool fadeOut) {
    if (!fadeOut) {
        View::Close();
        return;
    }
    // Set before the fade starts, because FadeOutStep closes the view only when it finds this
    // flag; a plain FadeOut() leaves the view open.
    IsFadeOutClosing = true;
    FadeOut();
}

void FadingView::OnOpen() {
    IsFadeOutClosing = false;
    // A fade-out begun on a closed view, or cut short by a close, must not hide it again.
    m_IsFadingOut = false;
    // Painting the start colour now keeps the colour of an earlier opening from showing before the
    // first step.
    SetBackground(m_FadeInDuration <= 0 ? m_ToColor : m_FromColor);
    FadeIn();
}

void FadingView::FadeIn() {
    m_CurrentTime = 0;
    m_IsFadingIn = true;
    // Without a duration the fade ends inside this call, so the alpha has to be reported here: no
    // step will run to do it.
    if (m_FadeInDuration <= 0) {
        SetBackground(m_ToColor);
        OnAlphaChanged(BackgroundAlpha());
        m_IsFadingIn = false;
    }
}

void FadingView::FadeOut() {
    m_CurrentTime = 0;
    m_IsFadingOut = true;
    // The flag stays set even without a duration, because finishing and closing are left to
    // FadeOutStep. The close therefore comes in a later update, not within this call.
    if (m_FadeOutDuration <= 0) SetBackground(m_FromColor);
}

void FadingView::OnUpdate() {
    if (m_IsFadingIn) FadeInStep();
    if (m_IsFadingOut) FadeOutStep();
}

void FadingView::FadeInStep() {
    SetBackground(Lerp(m_FromColor, m_ToColor, std::clamp(m_CurrentTime, 0.f, 1.f)));
    // Real time: a view opened over a paused game must still appear.
    m_CurrentTime += m_FadeInDuration > 0 ? RealDeltaTime() / m_FadeInDuration : 1000.f;
    OnAlphaChanged(BackgroundAlpha());
    if (BackgroundIs(m_ToColor)) m_IsFadingIn = false;
}

void FadingView::FadeOutStep() {
    SetBackground(Lerp(m_ToColor, m_FromColor, std::clamp(m_CurrentTime, 0.f, 1.f)));
    m_CurrentTime += m_FadeOutDuration > 0 ? RealDeltaTime() / m_FadeOutDuration : 10.f;
    // The drawn tint follows in real time, so the panel fades even when the game stands still.
    if (engine::ui::Image* bg = m_Background.Get())
        bg->CrossFadeColor(m_FromColor, m_FadeOutDuration, true, true);
    OnAlphaChanged(BackgroundAlpha());
    if (BackgroundIs(m_FromColor)) {
        m_IsFadingOut = false;
        if (IsFadeOutClosing) View::Close();
    }
}

float FadingView::RealDeltaTime() const {
    return world().time().unscaledDeltaTime;
}

void FadingView::SetBackground(const engine::Color& c) {
    if (engine::ui::Image* bg = m_Background.Get()) bg->color = c;
}

// Gives 0 without a background, and a FadingTextView then sets its text to alpha 0 too.
float FadingView::BackgroundAlpha() const {
    const engine::ui::Image* bg = m_Background.Get();
    return bg ? bg->color.a : 0.f;
}

// Without a background the fade counts as done once its parameter has passed the end.
bool FadingView::BackgroundIs(const engine::Color& c) const {
    const engine::ui::Image* bg = m_Background.Get();
    return bg ? Near(bg->color, c) : m_CurrentTime > 1.f;
}

void FadingView::Reflect(engine::Fields& f) {
    View::Reflect(f);
    f.Field("m_Background", m_Background);
    f.Field("m_FromColor", m_FromColor);
    f.Field("m_ToColor", m_ToColor);
    f.Field("m_FadeInDuration", m_FadeInDuration);
    f.Field("m_FadeOutDuration", m_FadeOutDuration);
}

void FadingView::State(engine::Fields& f) {
    View::State(f);
    f.Field("IsFadeOutClosing", IsFadeOutClosing);
    f.Field("m_CurrentTime", m_CurrentTime);
    f.Field("m_IsFadingIn", m_IsFadingIn);
    f.Field("m_IsFadingOut", m_IsFadingOut);
}

void FadingTextView::OnInitialize() {
    FadingView::OnInitialize();
    m_Text = GetComponentInChildren<engine::ui::Text>(true);
    if (!m_Text)
        engine::log::Warning(world(), std::string(ViewName()) + " '" + gameObject().GetName() +
                                          "': no UI text beneath the view; it shows no text");
}

void FadingTextView::OnOpen() {
    FadingView::OnOpen();
    // A close time left from an earlier opening must not close a view that stays open now.
    m_CloseTime = m_AutoCloseAfter > 0 ? SceneTime() + m_AutoCloseAfter : 0;
    // GetText is virtual, so a derived view supplies its line here, once per opening.
    if (engine::ui::Text* text = m_Text.Get()) text->text = GetText();
    AudioPlayOneShot(m_OpenSound);
}

void FadingTextView::OnUpdate() {
    FadingView::OnUpdate();
    // The base update may just have closed the view. A running fade-out must also be left alone,
    // since calling FadeOut every frame would reset its time to 0 and it would not end.
    if (IsFadeOutClosing || !IsOpened()) return;
    // Zero means no automatic close. Opened at 12 seconds with the default 5, the view starts to
    // fade at 17.
    if (m_CloseTime > 0 && m_CloseTime <= SceneTime()) {
        IsFadeOutClosing = true;
        FadeOut();
    }
}

std::string FadingTextView::GetText() {
    const engine::ui::Text* text = m_Text.Get();
    return text ? text->text : std::string();
}

void FadingTextView::OnAlphaChanged(float alpha) {
    // The text follows the fade, but reaches full strength with it: a half-dark backdrop must
    // not leave the words half seen.
    const float end = std::max(m_FromColor.a, m_ToColor.a);
    if (engine::ui::Text* text = m_Text.Get()) text->color.a = end > 0 ? std::clamp(alpha / end, 0.f, 1.f) : 1.f;
}

void FadingTextView::Reflect(engine::Fields& f) {
    FadingView::Reflect(f);
    f.Field("m_AutoCloseAfter", m_AutoCloseAfter);
    f.Field("m_OpenSound", m_OpenSound);
}

void FadingTextView::State(engine::Fields& f) {
    FadingView::State(f);
    // A copy for reporting only; the comparison in OnUpdate uses the double.
    float closeTime = static_cast<float>(m_CloseTime);
    f.Field("m_CloseTime", closeTime);
}

} // namespace game
