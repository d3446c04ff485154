#pragma once
// A control that can hold the focus: it shows normal, highlighted (focused), pressed and disabled
// states in its target graphic's tint, and knows its neighbours for the direction keys.
#include "engine/core/Behaviour.h"
#include "engine/data/Enum.h"
#include "engine/math/Math.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Graphic;

enum class NavigationMode : uint8_t {
    None,      // the direction keys never bring the focus here or take it away
    Automatic, // the nearest control in that direction
    Explicit   // only the neighbours named below
};
const EnumInfo& DescribeEnum(NavigationMode);

class Selectable : public Behaviour, public PointerHandler, public FocusHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float fadeDuration = 0.1f; // seconds of real time for a state change
    NavigationMode navigation = NavigationMode::Automatic;
    Ref<Selectable> selectOnLeft, selectOnRight, selectOnUp, selectOnDown;

    // Interactable itself, active and enabled, and no group above it says otherwise.
    bool IsInteractable() const override;
    // Also shows the disabled state (or leaves it) at once.
    void SetInteractable(bool on);
    bool isPressed() const { return m_Pressed; }
    bool isSelected() const;
    void Select();

    // The control the focus goes to from here in a direction, or null: the explicit neighbour
    // (in explicit mode), else the interactable control whose centre lies most squarely and
    // nearest in that direction from this one's edge.
    Selectable* FindSelectable(MoveDirection dir) const;
    // The object of the one FindSelectable finds, for the frame.
    GameObject* NextFocus(MoveDirection dir) const override;

    // The focus events. OnMove answers whether the control used the move itself (a slider's
    // left and right) rather than letting the focus go on.
    void OnSelect() override { UpdateState(false); }
    void OnDeselect() override { UpdateState(false); }
    bool OnMove(MoveDirection dir) override { return false; }
    void OnSubmit() override {}
    void OnCancel() override {}

    void OnPointerDown() override;
    void OnPointerUp() override;

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Fields& f) override;

    // Shows the state in the target graphic's tint; instant skips the fade.
    void UpdateState(bool instant);

private:
    bool m_Pressed = false;
};

} // namespace engine::ui
