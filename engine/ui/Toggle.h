#pragma once
// A toggle, on or off, and the group that keeps at most one of its toggles on.
#include <vector>

#include "engine/ui/DataCall.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class ToggleGroup;

class Toggle final : public Selectable {
public:
    bool isOn = false;
    Ref<Graphic> graphic; // the check mark: shown while on
    Ref<ToggleGroup> group;
    UiEvent<bool> onValueChanged;
    DataCalls onValueChangedCalls; // "onValueChanged" in data

    // Turning the group's only toggle off is refused unless the group allows all off; turning
    // one on turns the others of its group off (each with its own event).
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void SetGroup(ToggleGroup* g);

    bool TakesPointerClick() const override { return true; }
    void OnPointerClick() override;
    void OnSubmit() override;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    bool Validate(std::string& problem) const override { return onValueChangedCalls.Resolve(problem); }
    void Reflect(Fields& f) override;

private:
    friend class ToggleGroup;
    void Notify();
    void Set(bool on, bool notify);
    void ShowCheck(bool instant);
    ToggleGroup* m_Joined = nullptr; // the group this toggle is listed in
};

class ToggleGroup final : public Behaviour {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    // The first toggle of the group that is on, or null.
    Toggle* ActiveToggle() const;
    // Only when the group allows all off.
    void SetAllTogglesOff(bool notify = true);
    const std::vector<Toggle*>& toggles() const { return m_Toggles; }

    void Start() override;
    void Reflect(Fields& f) override;

protected:
    void OnDestroying() override;

private:
    friend class Toggle;
    void Join(Toggle& t);
    void Leave(Toggle& t);
    void TurnOthersOff(Toggle& on, bool notify);
    void EnsureValidState();
    std::vector<Toggle*> m_Toggles;
};

} // namespace engine::ui
