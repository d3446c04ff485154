#pragma once
// Where widgets go on the canvas. Canvas units have their origin at the bottom left, y up; the
// canvas is scaled so that its reference height fills the window's height.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine::ui {

// A widget's rectangle within its parent's: anchors are fractions of the parent's rectangle, the
// size adds to the anchors' span, the position moves the pivot off the anchors' centre point.
// An object without one fills its parent's rectangle.
class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0}; // canvas units
    Vec2 sizeDelta{100, 100};    // canvas units

    // The rectangle inside a parent rectangle (min, max corners in canvas units).
    void Place(Vec2 parentMin, Vec2 parentMax, Vec2& min, Vec2& max) const;
    void Reflect(Fields& f) override;
};

// The root of a user interface: its reference size in canvas units.
class Canvas final : public Component {
public:
    Vec2 referenceResolution{1280, 720};
    void Reflect(Fields& f) override;
};

// Multiplies the alpha of everything below it.
class CanvasGroup final : public Component {
public:
    float alpha = 1; // [0, 1]
    void Reflect(Fields& f) override;
};

} // namespace engine::ui
