#pragma once
// The desktop and accessibility extras a menu may offer beside its own controls: inverted look
// per axis, camera shake, field of view, hold-or-toggle crouch, brightness, subtitles, the master,
// effects and voices volumes and 3-D sound for headphones (HRTF). Each
// control is optional in a layout, and only what the user changed is ever stored, so a menu
// opened and closed leaves the settings as they were.
#include "engine/core/Object.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace engine {
class Component;
class Fields;
class World;
} // namespace engine

namespace game {

class GameplayDirector;

class OptionExtras {
public:
    static constexpr float kMinFieldOfView = 40, kMaxFieldOfView = 100; // vertical degrees
    static constexpr float kMinBrightness = 0.5f, kMaxBrightness = 2;
    static constexpr float kDefaultFieldOfView = 60; // an engine camera's own

    struct Values {
        bool invertHorizontal = false;
        bool invertVertical = false;
        bool cameraShake = true;
        bool holdToCrouch = false;
        bool subtitles = false;
        float fieldOfView = 0; // 0: the camera's own
        float brightness = 1;
        float masterVolume = 1, effectsVolume = 1, voicesVolume = 1;
        int hrtf = 0; // 0 the driver's choice, 1 on, 2 off
        bool operator==(const Values&) const = default;
    };

    // Finds the controls beneath a menu by name and gives the sliders their ranges.
    void Find(const engine::Component& menu);
    // The stored values; fieldOfView stays 0 while none is stored.
    static Values Stored(engine::World& world);
    // Puts the stored values on the controls; the field-of-view slider shows cameraFieldOfView
    // while none is stored.
    void Show(engine::World& world, float cameraFieldOfView);
    // The values on the controls, with what was shown kept for every control left untouched.
    Values Chosen() const;
    // Writes what changed since Show (the start scene, with no round to apply it to).
    void Store(engine::World& world);
    // Applies and stores what changed since Show through the round's director.
    void Apply(GameplayDirector& director);

    // What the controls hold now, for the console's dump of the menu.
    void State(engine::Fields& f) const;

    // Calls the member on every change of any extra control.
    template <auto OnToggle, auto OnSlider, class T>
    void Listen(T* owner, bool listen);

    engine::Ref<engine::ui::Toggle> invertLookHorizontal, invertLookVertical, cameraShake, holdToCrouch,
        subtitles, hrtf;
    engine::Ref<engine::ui::Slider> fieldOfView, brightness, masterVolume, effectsVolume, voicesVolume;

private:
    void ApplySound(engine::World& world, const Values& v) const;

    Values m_Shown;
    bool m_ShownHrtfOn = false; // what the toggle showed: the device's own answer while none is stored
    float m_ShownFieldOfView = 0; // what the slider showed, which may be the camera's own
};

template <auto OnToggle, auto OnSlider, class T>
void OptionExtras::Listen(T* owner, bool listen) {
    for (engine::ui::Toggle* t : {invertLookHorizontal.Get(), invertLookVertical.Get(), cameraShake.Get(),
                                  holdToCrouch.Get(), subtitles.Get(), hrtf.Get()}) {
        if (!t) continue;
        if (listen)
            t->onValueChanged.template Add<OnToggle>(owner);
        else
            t->onValueChanged.template Remove<OnToggle>(owner);
    }
    for (engine::ui::Slider* s :
         {fieldOfView.Get(), brightness.Get(), masterVolume.Get(), effectsVolume.Get(), voicesVolume.Get()}) {
        if (!s) continue;
        if (listen)
            s->onValueChanged.template Add<OnSlider>(owner);
        else
            s->onValueChanged.template Remove<OnSlider>(owner);
    }
}

} // namespace game
