#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/data/Fields.h"
#include "engine/world/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

namespace {
Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
} // namespace

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    StartFade(target, duration, ignoreTimeScale, true, useAlpha);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    StartFade(Color{tint.r, tint.g, tint.b, alpha}, duration, ignoreTimeScale, false, true);
}

void Graphic::StartFade(Color target, float duration, bool ignoreTimeScale, bool useColor, bool useAlpha) {
    Color to = tint;
    if (useColor) to.r = target.r, to.g = target.g, to.b = target.b;
    if (useAlpha) to.a = target.a;
    // An inactive widget has no frames to fade in: it takes the end at once.
    if (duration <= 0 || to == tint || !isActiveAndEnabled() || isDestroying()) {
        tint = to;
        // Running means listed with the UI, so a fade cut short leaves the list too.
        if (m_Fade.running) world().ui().RemoveFading(*this);
        m_Fade.running = false;
        return;
    }
    const bool listed = m_Fade.running;
    m_Fade = Fade{tint, to, 0, duration, ignoreTimeScale, useColor, useAlpha, true};
    if (!listed) world().ui().AddFading(*this);
}

bool Graphic::AdvanceFade(float gameDelta, float realDelta) {
    if (!m_Fade.running) return false;
    if (!isActiveAndEnabled()) return m_Fade.running = false; // stops where it was, as on deactivation
    m_Fade.elapsed += m_Fade.realTime ? realDelta : gameDelta;
    float t = m_Fade.elapsed / m_Fade.duration;
    if (t >= 1 - 1e-5f) t = 1; // frame times summed in floats fall just short of the duration
    tint = Lerp(m_Fade.from, m_Fade.to, t);
    if (t >= 1) {
        tint = m_Fade.to;
        m_Fade.running = false;
    }
    return m_Fade.running;
}

void Graphic::OnDestroying() {
    if (m_Fade.running) world().ui().RemoveFading(*this);
    m_Fade.running = false;
    Behaviour::OnDestroying();
}

void Graphic::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f.Field("color", color);
    f.Field("tint", tint);
    f.Field("raycastTarget", raycastTarget);
}

void Image::Reflect(Fields& f) {
    Graphic::Reflect(f);
    f.Field("sprite", sprite);
    f.Field("fillAmount", fillAmount);
}

void Text::Reflect(Fields& f) {
    Graphic::Reflect(f);
    f.Field("text", text);
    f.Field("fontSize", fontSize);
    f.Field("align", align);
    f.Field("backdrop", backdrop);
}

void Text::State(Fields& f) {
    Graphic::State(f);
    f.Field("missingGlyphs", missingGlyphs);
}

} // namespace engine::ui
