/*
 * Works out where a widget lies in canvas units and what the groups around it do to it. Locate
 * climbs from the object to the nearest canvas, takes that canvas's rectangle from CanvasRect,
 * then places each RectTransform inside its parent's rectangle as the recursion returns. Nothing
 * is cached, so each query walks the tree again and sees changed anchors at once.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/data/Fields.h"

namespace engine::ui {

// With both anchors at the centre of a 200 by 100 parent, pivot (0, 0), position (10, 0) and size
// (100, 40), a and b are (100, 50) and the rectangle runs from (110, 50) to (210, 90).
void RectTransform::Place(Vec2 parentMin, Vec2 parentMax, Vec2& min, Vec2& max) const {
    const Vec2 span = parentMax - parentMin;
    const Vec2 a = parentMin + span * anchorMin, b = parentMin + span * anchorMax;
    const Vec2 size = (b - a) + sizeDelta;
    // When the anchors are apart, the pivot starts at its own fraction of the span between them,
    // so a pivot of (0, 0) is measured from anchorMin.
    const Vec2 pivotAt = (a + b) * 0.5f + anchoredPosition + (pivot - Vec2(0.5f)) * (b - a);
    min = pivotAt - size * pivot;
    max = min + size;
}

void RectTransform::Reflect(Fields& f) {
    f.Field("anchorMin", anchorMin);
    f.Field("anchorMax", anchorMax);
    f.Field("pivot", pivot);
    f.Field("anchoredPosition", anchoredPosition);
    f.Field("sizeDelta", sizeDelta);
}

void Canvas::Reflect(Fields& f) {
    f.Field("referenceResolution", referenceResolution);
}

void Canvas::State(Fields& f) {
    f.Field("MissingGlyphs", missingGlyphs);
}

void CanvasGroup::Reflect(Fields& f) {
    f.Field("alpha", alpha);
    f.Field("interactable", interactable);
    f.Field("blocksPointer", blocksPointer);
}

void CanvasRect(const Canvas& canvas, Vec2 windowPixels, Vec2& min, Vec2& max) {
    // A reference height below 1 becomes 1, which keeps max.y above zero for CanvasPointOf to
    // divide by.
    const float h = std::max(canvas.referenceResolution.y, 1.f);
    const float aspect = windowPixels.x > 0 && windowPixels.y > 0 ? windowPixels.x / windowPixels.y : 16.f / 9;
    if (aspect < kNarrowestAspect) {
        min = Vec2(0, 0);
        max = Vec2(h * kNarrowestAspect, h * kNarrowestAspect / aspect);
        return;
    }
    // At reference height 720 a 3440 by 1440 window is 1720 units wide and the widest shape allows
    // 1680, so the band is 20 on either side; within the limits it is 0.
    const float band = (h * aspect - h * std::min(aspect, kWidestAspect)) * 0.5f;
    min = Vec2(band, 0);
    max = Vec2(h * aspect - band, h);
}

namespace {

// The layout components on one object, in one pass over its components; the three types are
// final, so an exact type test finds them without a cast per component.
struct UiParts {
    const Canvas* canvas = nullptr;
    const RectTransform* rect = nullptr;
    const CanvasGroup* group = nullptr;
};

UiParts PartsOf(const GameObject& go) {
    UiParts p;
    for (const auto& c : go.components()) {
        const Component* component = c.get();
        if (component->isDestroying()) continue;
        const std::type_info& type = typeid(*component);
        if (type == typeid(RectTransform))
            p.rect = static_cast<const RectTransform*>(c.get());
        else if (type == typeid(Canvas))
            p.canvas = static_cast<const Canvas*>(c.get());
        else if (type == typeid(CanvasGroup))
            p.group = static_cast<const CanvasGroup*>(c.get());
    }
    return p;
}

// The group is read before the canvas test so that one on the canvas object still counts. On
// false, min and max stay unwritten, but groups may already hold part of the product.
bool Locate(const GameObject& go, Vec2 windowPixels, Vec2& min, Vec2& max, GroupState* groups) {
    const UiParts p = PartsOf(go);
    if (groups && p.group) {
        groups->alpha *= std::clamp(p.group->alpha, 0.f, 1.f);
        groups->interactable &= p.group->interactable;
        groups->blocksPointer &= p.group->blocksPointer;
    }
    if (p.canvas) {
        CanvasRect(*p.canvas, windowPixels, min, max);
    } else {
        const Transform* parent = go.transform().parent();
        if (!parent || !Locate(parent->gameObject(), windowPixels, min, max, groups)) return false;
    }
    // Place takes the parent's corners by value, so the same variables can be input and output.
    if (p.rect) p.rect->Place(min, max, min, max);
    return true;
}

} // namespace

bool RectOf(const GameObject& go, Vec2 windowPixels, Vec2& min, Vec2& max) {
    return Locate(go, windowPixels, min, max, nullptr);
}

bool RectAndGroupsOf(const GameObject& go, Vec2 windowPixels, Vec2& min, Vec2& max, GroupState& groups) {
    groups = GroupState{};
    return Locate(go, windowPixels, min, max, &groups);
}

const Canvas* CanvasOf(const GameObject& go) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (const Canvas* canvas = PartsOf(t->gameObject()).canvas) return canvas;
    return nullptr;
}

bool CanvasPointOf(const GameObject& go, Vec2 windowPixels, Vec2 pixel, Vec2& point) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (const Canvas* canvas = PartsOf(t->gameObject()).canvas) {
            Vec2 min, max;
            CanvasRect(*canvas, windowPixels, min, max);
            // In a window 1440 pixels high with reference height 720 the scale is 2, so pixel
            // (200, 100) becomes point (100, 670).
            const float scale = windowPixels.y > 0 ? windowPixels.y / max.y : 1.f; // min.y is 0
            point = Vec2(pixel.x / scale, max.y - pixel.y / scale);
            return true;
        }
    return false;
}

// Climbs past the canvas to the root, so a group above the canvas counts here but not in
// RectAndGroupsOf.
GroupState GroupStateOf(const GameObject& go) {
    GroupState s;
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (const CanvasGroup* group = PartsOf(t->gameObject()).group) {
            s.alpha *= std::clamp(group->alpha, 0.f, 1.f);
            s.interactable &= group->interactable;
            s.blocksPointer &= group->blocksPointer;
        }
    return s;
}

} // namespace engine::ui
