#include "game/ui/OptionExtras.h"

#include <cmath>

#include "engine/data/Fields.h"
#include "game/core/Extensions.h"
#include "game/core/settings/UserSettings.h"
#include "game/round/GameplayDirector.h"

namespace game {

namespace {
// A slider set to what it showed has not been moved.
constexpr float kUnmoved = 1e-4f;

template <class T>
T* Named(const engine::Component& menu, const char* name) {
    return ComponentLookupExtensions::FindNamedInChildren<T>(&menu, name, true);
}

void ShowToggle(engine::ui::Toggle* t, bool on) {
    if (t) t->SetIsOnWithoutNotify(on);
}
} // namespace

void OptionExtras::Find(const engine::Component& menu) {
    invertLookHorizontal = Named<engine::ui::Toggle>(menu, "ToggleInvertLookHorizontal");
    invertLookVertical = Named<engine::ui::Toggle>(menu, "ToggleInvertLookVertical");
    cameraShake = Named<engine::ui::Toggle>(menu, "ToggleCameraShake");
    holdToCrouch = Named<engine::ui::Toggle>(menu, "ToggleHoldToCrouch");
    subtitles = Named<engine::ui::Toggle>(menu, "ToggleSubtitles");
    fieldOfView = Named<engine::ui::Slider>(menu, "SliderFieldOfView");
    brightness = Named<engine::ui::Slider>(menu, "SliderBrightness");
    if (auto* s = fieldOfView.Get()) s->SetRange(kMinFieldOfView, kMaxFieldOfView);
    if (auto* s = brightness.Get()) s->SetRange(kMinBrightness, kMaxBrightness);
}

OptionExtras::Values OptionExtras::Stored(engine::World& world) {
    Values v;
    v.invertHorizontal = UserSettings::GetInvertLook(world, false);
    v.invertVertical = UserSettings::GetInvertLook(world, true);
    v.cameraShake = UserSettings::GetCameraShake(world);
    v.holdToCrouch = UserSettings::GetHoldToCrouch(world);
    v.subtitles = UserSettings::GetSubtitles(world);
    v.fieldOfView = UserSettings::GetFieldOfView(world);
    v.brightness = UserSettings::GetBrightness(world);
    return v;
}

void OptionExtras::Show(engine::World& world, float cameraFieldOfView) {
    m_Shown = Stored(world);
    ShowToggle(invertLookHorizontal.Get(), m_Shown.invertHorizontal);
    ShowToggle(invertLookVertical.Get(), m_Shown.invertVertical);
    ShowToggle(cameraShake.Get(), m_Shown.cameraShake);
    ShowToggle(holdToCrouch.Get(), m_Shown.holdToCrouch);
    ShowToggle(subtitles.Get(), m_Shown.subtitles);
    m_ShownFieldOfView = m_Shown.fieldOfView > 0 ? m_Shown.fieldOfView : cameraFieldOfView;
    if (auto* s = fieldOfView.Get()) {
        s->SetValueWithoutNotify(m_ShownFieldOfView);
        m_ShownFieldOfView = s->value;
    }
    if (auto* s = brightness.Get()) s->SetValueWithoutNotify(m_Shown.brightness);
}

OptionExtras::Values OptionExtras::Chosen() const {
    Values v = m_Shown;
    if (auto* t = invertLookHorizontal.Get()) v.invertHorizontal = t->isOn;
    if (auto* t = invertLookVertical.Get()) v.invertVertical = t->isOn;
    if (auto* t = cameraShake.Get()) v.cameraShake = t->isOn;
    if (auto* t = holdToCrouch.Get()) v.holdToCrouch = t->isOn;
    if (auto* t = subtitles.Get()) v.subtitles = t->isOn;
    if (auto* s = fieldOfView.Get(); s && std::abs(s->value - m_ShownFieldOfView) > kUnmoved)
        v.fieldOfView = s->value;
    if (auto* s = brightness.Get(); s && std::abs(s->value - m_Shown.brightness) > kUnmoved)
        v.brightness = s->value;
    return v;
}

void OptionExtras::Store(engine::World& world) {
    const Values v = Chosen();
    if (v.invertHorizontal != m_Shown.invertHorizontal)
        UserSettings::SetInvertLook(world, false, v.invertHorizontal);
    if (v.invertVertical != m_Shown.invertVertical)
        UserSettings::SetInvertLook(world, true, v.invertVertical);
    if (v.cameraShake != m_Shown.cameraShake) UserSettings::SetCameraShake(world, v.cameraShake);
    if (v.holdToCrouch != m_Shown.holdToCrouch) UserSettings::SetHoldToCrouch(world, v.holdToCrouch);
    if (v.subtitles != m_Shown.subtitles) UserSettings::SetSubtitles(world, v.subtitles);
    if (v.fieldOfView != m_Shown.fieldOfView) {
        UserSettings::SetFieldOfView(world, v.fieldOfView);
        m_ShownFieldOfView = v.fieldOfView;
    }
    if (v.brightness != m_Shown.brightness) UserSettings::SetBrightness(world, v.brightness);
    m_Shown = v;
}

void OptionExtras::Apply(GameplayDirector& director) {
    const Values v = Chosen();
    if (v.invertHorizontal != m_Shown.invertHorizontal || v.invertVertical != m_Shown.invertVertical)
        director.SetLookInversion(v.invertHorizontal, v.invertVertical);
    if (v.cameraShake != m_Shown.cameraShake) director.SetCameraShake(v.cameraShake);
    if (v.holdToCrouch != m_Shown.holdToCrouch) director.SetHoldToCrouch(v.holdToCrouch);
    if (v.subtitles != m_Shown.subtitles) director.SetSubtitles(v.subtitles);
    if (v.fieldOfView != m_Shown.fieldOfView) {
        director.SetFieldOfView(v.fieldOfView);
        m_ShownFieldOfView = v.fieldOfView;
    }
    if (v.brightness != m_Shown.brightness) director.SetBrightness(v.brightness);
    m_Shown = v;
}

void OptionExtras::State(engine::Fields& f) const {
    Values v = Chosen();
    f.Field("InvertLookHorizontal", v.invertHorizontal);
    f.Field("InvertLookVertical", v.invertVertical);
    f.Field("CameraShake", v.cameraShake);
    f.Field("HoldToCrouch", v.holdToCrouch);
    f.Field("Subtitles", v.subtitles);
    f.Field("FieldOfView", v.fieldOfView);
    f.Field("Brightness", v.brightness);
}

} // namespace game
