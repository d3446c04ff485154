/*
 * Draws the on-screen stick and look pad from the state of the touch controls and the input.
 * OnInitialize finds the three images and saves the layout they start with, which the later steps
 * fall back on. OnUpdate decides each frame whether stick and pad are to be seen, and hands the
 * answers to PlaceStick and ShowPad. These only change pictures: the readings come from the input
 * and the TouchPad, and nothing is written back to them.
 */
#include "game/ui/HUDTouchControls.h"

#include "engine/data/Fields.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/Prompts.h"
#include "game/ui/UiElements.h"

namespace game {

namespace {
constexpr float kPadIdleAlpha = 0.35f;

engine::ui::RectTransform* RectOfImage(engine::ui::Image* image) {
    return image ? image->GetComponent<engine::ui::RectTransform>() : nullptr;
}

// OnUpdate asks for this every frame, so SetEnabled is called only on a change; a null image is
// ignored.
void Enable(engine::ui::Image* image, bool on) {
    if (image && image->enabled() != on) image->SetEnabled(on);
}
} // namespace

void HUDTouchControls::Reflect(engine::Fields& f) {
    GUIBehaviour::Reflect(f);
    f.Field("Stick", m_Stick);
    f.Field("Pad", m_Pad);
}

void HUDTouchControls::State(engine::Fields& f) {
    GUIBehaviour::State(f);
    bool stick = IsStickDrawn(), pad = IsPadDrawn();
    f.Field("StickDrawn", stick);
    f.Field("StickHeld", m_StickHeld);
    f.Field("PadDrawn", pad);
}

void HUDTouchControls::OnInitialize() {
    m_Base = FindElement<engine::ui::Image>(*this, "HUDTouchControls", "StickBase");
    m_Knob = FindElement<engine::ui::Image>(*this, "HUDTouchControls", "StickKnob");
    m_PadMark = FindElement<engine::ui::Image>(*this, "HUDTouchControls", "LookPadMark");
    // Has to be read before the first PlaceStick, which overwrites these same fields while the
    // stick is held.
    if (const auto* rect = RectOfImage(m_Base.Get())) {
        m_RestAnchor = rect->anchorMin;
        m_RestPosition = rect->anchoredPosition;
        m_RestSize = rect->sizeDelta;
    }
    if (const engine::ui::Image* mark = m_PadMark.Get()) m_PadAlpha = mark->color.a;
}

bool HUDTouchControls::IsStickDrawn() const {
    const engine::ui::Image* base = m_Base.Get();
    return isActiveAndEnabled() && base && base->isActiveAndEnabled();
}

bool HUDTouchControls::IsPadDrawn() const {
    const engine::ui::Image* mark = m_PadMark.Get();
    return isActiveAndEnabled() && mark && mark->isActiveAndEnabled();
}

void HUDTouchControls::OnUpdate() {
    const bool touch = PromptDevice(world()) == engine::input::Device::Touch;
    engine::touch::Joystick* stick = m_Stick.Get();
    engine::touch::TouchPad* pad = m_Pad.Get();
    PlaceStick(touch && stick && stick->isActiveAndEnabled() && stick->activated() && stick->visible());
    ShowPad(touch && pad && pad->isActiveAndEnabled() && pad->activated() && pad->visible());
}

void HUDTouchControls::PlaceStick(bool shown) {
    engine::ui::Image* base = m_Base.Get();
    engine::ui::Image* knob = m_Knob.Get();
    Enable(base, shown);
    Enable(knob, shown);
    engine::ui::RectTransform* rect = RectOfImage(base);
    engine::ui::RectTransform* knobRect = RectOfImage(knob);
    if (!shown || !rect || !knobRect) return;
    const engine::input::Input& in = world().input();
    const engine::Vec2 window = world().ui().windowSize();
    engine::Vec2 origin, parentMin, parentMax, at;
    float radiusPixels = 0;
    const engine::GameObject* parent =
        base->transform().parent() ? &base->transform().parent()->gameObject() : nullptr;
    // Fills origin and radiusPixels in window pixels; both are used only when the stick is held.
    m_StickHeld = in.stickOrigin(engine::input::Stick::Move, origin, radiusPixels);
    float radius = m_RestSize.x * 0.5f; // canvas units
    // If any of these conversions fails, the base goes to its resting place as if the stick were
    // not held.
    if (m_StickHeld && parent && engine::ui::RectOf(*parent, window, parentMin, parentMax) &&
        engine::ui::CanvasPointOf(*parent, window, origin, at)) {
        // The base sits under the thumb, as large as the stick's full deflection.
        engine::Vec2 canvasMin, canvasMax;
        engine::ui::CanvasRect(*engine::ui::CanvasOf(*parent), window, canvasMin, canvasMax);
        // Turns window pixels into canvas units by the ratio of the heights: 200 pixels in a
        // window 1440 high, with canvasMax.y at 720, give 100. The lower limit of 1 avoids
        // dividing by zero.
        radius = radiusPixels * canvasMax.y / std::max(window.y, 1.f);
        rect->anchorMin = rect->anchorMax = engine::Vec2(0, 0);
        // With both anchors at (0, 0) the position counts from the parent's minimum corner, so
        // that corner is taken off the canvas point.
        rect->anchoredPosition = at - parentMin;
        rect->sizeDelta = engine::Vec2(radius * 2);
    } else {
        rect->anchorMin = rect->anchorMax = m_RestAnchor;
        rect->anchoredPosition = m_RestPosition;
        rect->sizeDelta = m_RestSize;
    }
    // Uses the radius chosen above, held or resting: a reading of (0.5, 0) with a radius of 100
    // puts the knob at (50, 0).
    knobRect->anchoredPosition = in.stick(engine::input::Stick::Move) * radius;
}

void HUDTouchControls::ShowPad(bool shown) {
    engine::ui::Image* mark = m_PadMark.Get();
    Enable(mark, shown);
    if (!shown || !mark) return;
    engine::touch::TouchPad* pad = m_Pad.Get();
    // Both cases start from the alpha saved at initialization, so the dimming does not build up
    // over frames: a saved 0.8 shows as 0.8 when touched and 0.28 when idle.
    mark->color.a = pad && pad->touched() ? m_PadAlpha : m_PadAlpha * kPadIdleAlpha;
}

} // namespace game
