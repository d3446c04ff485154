/*
 * Declares two controls that differ in how they take input: the hiding control acts once per click
 * through its button base class, while the trap control is a pointer handler itself, because it
 * needs both the press and the release.
 */
#pragma once
// The controls for the world's hiding places and traps: enter or leave a hiding place, and hold
// to break free of a trap.
#include <limits>

#include "engine/core/Object.h"
#include "engine/ui/Pointer.h"
#include "game/ui/HUDControl.h"
#include "game/world/HidingPlace.h"
#include "game/world/Traps.h"

namespace game {

class HUDHideControl final : public HUDButtonControl {
public:
    void Show(HidingPlace* hidingPlace);
    void SwapImageContent(bool isHidden);
    void ShowControl(bool show);
    HidingPlace* GetHidingPlace() const { return m_HidingPlace.Get(); }

    void OnInitialize() override;
    void OnUpdate() override;
    void OnHide() override;

protected:
    void OnButtonClicked() override { ActivateHidingPlace(); }

private:
    void ActivateHidingPlace();

    engine::Ref<engine::ui::Image> m_ImageHide;
    engine::Ref<engine::ui::Image> m_ImageUnhide;
    // Set by Show and cleared by OnHide; while it is empty, ShowControl and the activation do
    // nothing.
    engine::Ref<HidingPlace> m_HidingPlace;
    engine::input::ButtonId m_HideButton;
};

class HUDTrapEscapeControl final : public HUDControl, public engine::ui::PointerHandler {
public:
    // The lowest float is below any time the clamp can give, so "not started" cannot be mistaken
    // for 0, which means the trap is done.
    static constexpr float kNotStarted = std::numeric_limits<float>::lowest();

    void TrapTriggered(Trap* trap);
    void SetTrap(Trap* trap) { m_Trap = trap; }
    float Progress() const;
    bool IsPressed() const { return m_IsPressed; }

    void OnInitialize() override;
    void OnUpdate() override;
    void OnShow() override;
    void OnHide() override;
    void OnPointerDown() override { StartPress(); }
    void OnPointerUp() override { m_IsPressed = false; }
    void State(engine::Fields& f) override;

private:
    void StartPress();

    engine::Ref<Trap> m_Trap;
    engine::Ref<engine::ui::Image> m_Progress;
    bool m_IsPressed = false;
    // Seconds of holding still needed, between 0 and the trap's duration once started.
    float m_RemainingDisarmTime = kNotStarted;
    engine::input::ButtonId m_DisarmButton;
};

} // namespace game
