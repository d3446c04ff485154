#pragma once
// Where widgets go on the canvas. Canvas units have their origin at the bottom left, y up; the
// canvas is scaled so that its reference height fills the window's height.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {
class GameObject;
}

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
    // Characters drawn on it in the last 2-D pass that its font has no glyph for.
    int missingGlyphs = 0;
    void Reflect(Fields& f) override;
    void State(Fields& f) override;
};

// Multiplies the alpha of everything below it; it can also make every control below it
// uninteractable, or let pointers pass through it to what lies beneath.
class CanvasGroup final : public Component {
public:
    float alpha = 1; // [0, 1]
    bool interactable = true;
    bool blocksPointer = true;
    void Reflect(Fields& f) override;
};

// The window shapes a layout is made for, as width over height: every layout fits a canvas of
// the reference height from the narrowest to the widest of these.
constexpr float kNarrowestAspect = 4.f / 3, kWidestAspect = 21.f / 9;
// The full rectangle of a canvas in its own units for a window of that size in pixels. The
// window's height is the reference height and its width what the shape gives; a window
// narrower than the narrowest shape (a phone held upright) keeps that width and grows taller
// instead, so edge-anchored controls stay at their edges; one wider than the widest shape puts
// the canvas in a band of that shape in the middle, and the pass draws bars beside it. The
// canvas always spans the window's height, so a canvas unit is windowHeight / max.y pixels and
// canvas x = 0 is the window's left edge.
void CanvasRect(const Canvas& canvas, Vec2 windowPixels, Vec2& min, Vec2& max);
// An object's rectangle in the units of the canvas above it (min, max corners); false when no
// canvas is above it.
bool RectOf(const GameObject& go, Vec2 windowPixels, Vec2& min, Vec2& max);
// A point in window pixels (top left origin) in the units of the canvas above an object; false
// when no canvas is above it.
bool CanvasPointOf(const GameObject& go, Vec2 windowPixels, Vec2 pixel, Vec2& point);
// The canvas an object is drawn on: the nearest one above it (or on it), or null.
const Canvas* CanvasOf(const GameObject& go);
// Alpha and flags of the groups above an object and on it, multiplied and combined.
struct GroupState {
    float alpha = 1;
    bool interactable = true, blocksPointer = true;
};
GroupState GroupStateOf(const GameObject& go);
// Both in one walk up the tree; the groups are those up to the canvas only.
bool RectAndGroupsOf(const GameObject& go, Vec2 windowPixels, Vec2& min, Vec2& max, GroupState& groups);

} // namespace engine::ui
