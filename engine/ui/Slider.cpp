/*
 * Turns keys, pointer positions and calls from code into a value within the range. The methods
 * that change the value all end in Set, which limits it, moves the fill and handle, and only then
 * tells the listeners. Data loading and code can also write the fields directly, so OnEnable and
 * Start pass the value through Set again without an event.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/world/World.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

const EnumInfo& DescribeEnum(SliderDirection) {
    // The numbers must match the order of the enumerators in SliderDirection.
    static const EnumInfo info{
        "SliderDirection", {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}}};
    return info;
}

bool Slider::horizontal() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
}

bool Slider::reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    // std::clamp needs an upper bound no lower than the lower one, so a reversed range collapses
    // to minValue here.
    v = std::clamp(v, minValue, std::max(minValue, maxValue));
    if (wholeNumbers) v = std::round(v);
    if (v == value) {
        // The same value can still need new anchors, as when SetRange moves the limits around it.
        UpdateVisuals();
        return;
    }
    value = v;
    UpdateVisuals();
    if (!notify) return;
    onValueChanged.Invoke(value);
    // The value is read again here, so if a listener above moved the slider, the data calls get
    // the newer value.
    EventValue e;
    e.f = value;
    onValueChangedCalls.Invoke(e);
}

float Slider::normalizedValue() const {
    const float span = maxValue - minValue;
    return span > 0 ? std::clamp((value - minValue) / span, 0.f, 1.f) : 0.f;
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.f, 1.f));
}

// Going from 0..10 to 0..5 with the value at 8 sets it to 5 and fires the event; a value of 3
// stays, and only the visuals move. A max below min is raised to min.
void Slider::SetRange(float min, float max) {
    minValue = min;
    maxValue = std::max(min, max);
    Set(value, true);
}

float Slider::stepSize() const {
    return wholeNumbers ? 1.f : (maxValue - minValue) * 0.1f;
}

bool Slider::OnMove(MoveDirection dir) {
    const bool along = horizontal() ? dir == MoveDirection::Left || dir == MoveDirection::Right
                                    : dir == MoveDirection::Up || dir == MoveDirection::Down;
    if (!along) return false;
    // A neighbour named for that direction takes the focus instead.
    if (navigation == NavigationMode::Explicit && FindSelectable(dir)) return false;
    const bool up = dir == MoveDirection::Right || dir == MoveDirection::Up;
    // On a RightToLeft slider, Left gives up false and reversed true, so the value grows. At the
    // end of the range the move still counts as used, and the focus stays.
    SetValue(value + (up != reversed() ? stepSize() : -stepSize()));
    return true;
}

void Slider::OnPointerDown() {
    Selectable::OnPointerDown();
    FollowPointer();
}

void Slider::OnPointerDrag() {
    FollowPointer();
}

void Slider::FollowPointer() {
    // Needed although Selectable::OnPointerDown tests it too: that early return does not stop the
    // caller, and a drag may go on after the control is disabled.
    if (!IsInteractable()) return;
    UiSystem& ui = world().ui();
    Vec2 pixels, point, min, max;
    if (!ui.pointer(pixels) || !CanvasPointOf(gameObject(), ui.windowSize(), pixels, point) ||
        !RectOf(gameObject(), ui.windowSize(), min, max))
        return;
    const int axis = horizontal() ? 0 : 1;
    const float span = max[axis] - min[axis];
    if (span <= 0) return;
    // With the slider from 100 to 300 and the pointer at 250, t is 0.75, or 0.25 once reversed. A
    // pointer beyond either end gives that end.
    const float t = std::clamp((point[axis] - min[axis]) / span, 0.f, 1.f);
    SetNormalizedValue(reversed() ? 1 - t : t);
}

// Writes only the anchors along the slider's axis and leaves the other axis as laid out. Reversed
// at t = 0.3, the fill spans 0.7 to 1 and the handle sits at 0.7.
void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const int axis = horizontal() ? 0 : 1;
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin[axis] = reversed() ? 1 - t : 0;
        fill->anchorMax[axis] = reversed() ? 1 : t;
    }
    if (RectTransform* handle = handleRect.Get()) {
        const float at = reversed() ? 1 - t : t;
        handle->anchorMin[axis] = handle->anchorMax[axis] = at;
    }
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    Set(value, false); // a value loaded outside the range comes inside it
}

void Slider::Start() {
    Set(value, false); // fields set in code after it was enabled
}

bool Slider::Validate(std::string& problem) const {
    // Equal limits pass; normalizedValue then answers 0.
    if (minValue > maxValue) {
        problem = "minValue is above maxValue";
        return false;
    }
    return onValueChangedCalls.Resolve(problem);
}

void Slider::Reflect(Fields& f) {
    Selectable::Reflect(f);
    f.Field("minValue", minValue);
    f.Field("maxValue", maxValue);
    f.Field("wholeNumbers", wholeNumbers);
    f.Field("value", value);
    f.Field("direction", direction);
    f.Field("fillRect", fillRect);
    f.Field("handleRect", handleRect);
    // The data name fills the data calls; listeners added in code to the onValueChanged member are
    // not reflected.
    f.Field("onValueChanged", onValueChangedCalls.calls);
}

} // namespace engine::ui
