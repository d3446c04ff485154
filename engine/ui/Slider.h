#pragma once
// A slider: a value between a minimum and a maximum, optionally whole numbers, shown by a fill
// and a handle; the direction keys along its direction move it while it has the focus.
#include "engine/ui/DataCall.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class RectTransform;

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
const EnumInfo& DescribeEnum(SliderDirection);

class Slider final : public Selectable {
public:
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    float value = 0; // [minValue, maxValue]
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;   // stretched from the start to the value
    Ref<RectTransform> handleRect; // placed at the value
    UiEvent<float> onValueChanged;
    DataCalls onValueChangedCalls; // "onValueChanged" in data

    // Clamped to the range (and rounded for whole numbers); the event fires only on a change.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // The value as a fraction of the range, 0 when the range is empty.
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    // Keeps the value inside the new range, telling listeners when that moves it.
    void SetRange(float min, float max);
    // One press of a direction key: 1 for whole numbers, else a tenth of the range.
    float stepSize() const;

    bool OnMove(MoveDirection dir) override;
    // A press or a drag puts the value where the pointer is along the slider.
    void OnPointerDown() override;
    void OnPointerDrag() override;

    void OnEnable() override;
    void Start() override;
    bool Validate(std::string& problem) const override;
    void Reflect(Fields& f) override;

private:
    void Set(float v, bool notify);
    void FollowPointer();
    void UpdateVisuals();
    bool horizontal() const;
    bool reversed() const;
};

} // namespace engine::ui
