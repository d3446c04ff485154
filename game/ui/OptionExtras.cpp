/*
 * Carries settings from storage to a menu's optional controls and brings back only the
 * differences. Find must run first, then Show, which fills the controls and keeps what it showed
 * in m_Shown. Chosen lays the controls over that baseline, and Store or Apply compares the result
 * with it field by field. Both then make the chosen values the new baseline. Store writes to the
 * user settings directly, while Apply goes through the round's director; the sound settings take
 * one shared path in either case.
 */
#include "game/ui/OptionExtras.h"

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/data/Fields.h"
#include "engine/world/World.h"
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

// Sets the toggle silently, so that filling the menu does not reach listeners as if the user had
// clicked. Show treats the sliders the same way.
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
    hrtf = Named<engine::ui::Toggle>(menu, "ToggleHrtf");
    masterVolume = Named<engine::ui::Slider>(menu, "SliderMasterVolume");
    effectsVolume = Named<engine::ui::Slider>(menu, "SliderEffectsVolume");
    voicesVolume = Named<engine::ui::Slider>(menu, "SliderVoicesVolume");
    // The ranges have to be in place before Show, which writes values into the sliders and reads
    // the field of view back from one.
    for (auto* s : {masterVolume.Get(), effectsVolume.Get(), voicesVolume.Get()})
        if (s) s->SetRange(0, 1);
    if (auto* s = fieldOfView.Get()) s->SetRange(kMinFieldOfView, kMaxFieldOfView);
    if (auto* s = brightness.Get()) s->SetRange(kMinBrightness, kMaxBrightness);
}

OptionExtras::Values OptionExtras::Stored(engine::World& world) {
    Values v;
    // The flag picks the axis: false is horizontal and true is vertical. Store passes the same
    // flags when it writes.
    v.invertHorizontal = UserSettings::GetInvertLook(world, false);
    v.invertVertical = UserSettings::GetInvertLook(world, true);
    v.cameraShake = UserSettings::GetCameraShake(world);
    v.holdToCrouch = UserSettings::GetHoldToCrouch(world);
    v.subtitles = UserSettings::GetSubtitles(world);
    v.fieldOfView = UserSettings::GetFieldOfView(world);
    v.brightness = UserSettings::GetBrightness(world);
    v.masterVolume = UserSettings::GetMasterVolume(world);
    v.effectsVolume = UserSettings::GetEffectsVolume(world);
    v.voicesVolume = UserSettings::GetVoicesVolume(world);
    v.hrtf = UserSettings::GetHrtf(world);
    return v;
}

void OptionExtras::Show(engine::World& world, float cameraFieldOfView) {
    // The baseline is taken even for controls the layout lacks, so Chosen has a value to fall back
    // on for them.
    m_Shown = Stored(world);
    ShowToggle(invertLookHorizontal.Get(), m_Shown.invertHorizontal);
    ShowToggle(invertLookVertical.Get(), m_Shown.invertVertical);
    ShowToggle(cameraShake.Get(), m_Shown.cameraShake);
    ShowToggle(holdToCrouch.Get(), m_Shown.holdToCrouch);
    ShowToggle(subtitles.Get(), m_Shown.subtitles);
    // With 0 stored and a camera at 55, the slider shows 55 while m_Shown.fieldOfView stays 0.
    // With 70 stored, it shows 70 whatever the camera has.
    m_ShownFieldOfView = m_Shown.fieldOfView > 0 ? m_Shown.fieldOfView : cameraFieldOfView;
    if (auto* s = fieldOfView.Get()) {
        s->SetValueWithoutNotify(m_ShownFieldOfView);
        // Reads back what the slider really holds. Were a camera value of 30 held to the minimum
        // of 40, comparing with 30 would look like a move of 10 by the user and store a value
        // nobody chose.
        m_ShownFieldOfView = s->value;
    }
    if (auto* s = brightness.Get()) s->SetValueWithoutNotify(m_Shown.brightness);
    if (auto* s = masterVolume.Get()) s->SetValueWithoutNotify(m_Shown.masterVolume);
    if (auto* s = effectsVolume.Get()) s->SetValueWithoutNotify(m_Shown.effectsVolume);
    if (auto* s = voicesVolume.Get()) s->SetValueWithoutNotify(m_Shown.voicesVolume);
    // A stored 1 shows on and a stored 2 shows off. With 0 the toggle shows what the audio system
    // is doing now, but m_Shown.hrtf stays 0, so merely opening the menu does not turn the
    // driver's choice into a fixed one.
    m_ShownHrtfOn = m_Shown.hrtf == 1 || (m_Shown.hrtf == 0 && world.audio().hrtfOn());
    ShowToggle(hrtf.Get(), m_ShownHrtfOn);
}

OptionExtras::Values OptionExtras::Chosen() const {
    // Starting from the baseline keeps the value of each missing control and each unmoved slider
    // exactly, which the plain != tests in Store and Apply depend on.
    Values v = m_Shown;
    if (auto* t = invertLookHorizontal.Get()) v.invertHorizontal = t->isOn;
    if (auto* t = invertLookVertical.Get()) v.invertVertical = t->isOn;
    if (auto* t = cameraShake.Get()) v.cameraShake = t->isOn;
    if (auto* t = holdToCrouch.Get()) v.holdToCrouch = t->isOn;
    if (auto* t = subtitles.Get()) v.subtitles = t->isOn;
    // Compared with what the slider showed, not with the stored value, which may be 0. Shown at 60
    // with 0 stored, an untouched slider differs by 0 and the result stays 0; moved to 75 it
    // differs by 15 and the result is 75.
    if (auto* s = fieldOfView.Get(); s && std::abs(s->value - m_ShownFieldOfView) > kUnmoved)
        v.fieldOfView = s->value;
    // The tolerance absorbs rounding in the slider. If 1 was shown and the slider holds 1.00005,
    // the result is still exactly 1 and counts as unchanged.
    if (auto* s = brightness.Get(); s && std::abs(s->value - m_Shown.brightness) > kUnmoved)
        v.brightness = s->value;
    if (auto* s = masterVolume.Get(); s && std::abs(s->value - m_Shown.masterVolume) > kUnmoved)
        v.masterVolume = s->value;
    if (auto* s = effectsVolume.Get(); s && std::abs(s->value - m_Shown.effectsVolume) > kUnmoved)
        v.effectsVolume = s->value;
    if (auto* s = voicesVolume.Get(); s && std::abs(s->value - m_Shown.voicesVolume) > kUnmoved)
        v.voicesVolume = s->value;
    if (auto* t = hrtf.Get(); t && t->isOn != m_ShownHrtfOn) v.hrtf = t->isOn ? 1 : 2;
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
        // Moves the slider's own baseline along. Otherwise, after going from 60 to 75 and storing,
        // a return to 60 would look unmoved and 75 would be kept.
        m_ShownFieldOfView = v.fieldOfView;
    }
    if (v.brightness != m_Shown.brightness) UserSettings::SetBrightness(world, v.brightness);
    // Must come before m_Shown is replaced, because ApplySound finds the changes by comparing with
    // it.
    ApplySound(world, v);
    m_Shown = v;
}

// Stores each changed sound setting and also hands it to the audio system, so a change is heard at
// once even where there is no director. It leaves m_Shown for the caller to update.
void OptionExtras::ApplySound(engine::World& world, const Values& v) const {
    engine::audio::AudioSystem& audio = world.audio();
    if (v.masterVolume != m_Shown.masterVolume) {
        UserSettings::SetMasterVolume(world, v.masterVolume);
        audio.SetMasterVolume(v.masterVolume);
    }
    if (v.effectsVolume != m_Shown.effectsVolume) {
        UserSettings::SetEffectsVolume(world, v.effectsVolume);
        audio.SetEffectsVolume(v.effectsVolume);
    }
    if (v.voicesVolume != m_Shown.voicesVolume) {
        UserSettings::SetVoicesVolume(world, v.voicesVolume);
        audio.SetVoicesVolume(v.voicesVolume);
    }
    if (v.hrtf != m_Shown.hrtf) {
        UserSettings::SetHrtf(world, v.hrtf);
        // The cast passes the stored number straight on, so HrtfChoice has to number its choices
        // as Values::hrtf does: 0, 1 and 2.
        audio.SetHrtf(static_cast<engine::audio::HrtfChoice>(v.hrtf));
    }
}

void OptionExtras::Apply(GameplayDirector& director) {
    const Values v = Chosen();
    // The director takes both axes in one call, so a change to either sends both, the unchanged
    // one with its old value.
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
    ApplySound(director.world(), v);
    // With the new baseline in place, a second call without further changes sends nothing.
    m_Shown = v;
}

// Reports the choices on the controls, including ones not stored yet. An untouched field of view
// with none stored is reported as 0, not as the number on the slider.
void OptionExtras::State(engine::Fields& f) const {
    Values v = Chosen();
    f.Field("InvertLookHorizontal", v.invertHorizontal);
    f.Field("InvertLookVertical", v.invertVertical);
    f.Field("CameraShake", v.cameraShake);
    f.Field("HoldToCrouch", v.holdToCrouch);
    f.Field("Subtitles", v.subtitles);
    f.Field("FieldOfView", v.fieldOfView);
    f.Field("Brightness", v.brightness);
    f.Field("MasterVolume", v.masterVolume);
    f.Field("EffectsVolume", v.effectsVolume);
    f.Field("VoicesVolume", v.voicesVolume);
    f.Field("Hrtf", v.hrtf);
}

} // namespace game
