#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine::ui {

void RectTransform::Place(Vec2 parentMin, Vec2 parentMax, Vec2& min, Vec2& max) const {
    const Vec2 span = parentMax - parentMin;
    const Vec2 a = parentMin + span * anchorMin, b = parentMin + span * anchorMax;
    const Vec2 size = (b - a) + sizeDelta;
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

void CanvasGroup::Reflect(Fields& f) {
    f.Field("alpha", alpha);
    f.Field("interactable", interactable);
    f.Field("blocksPointer", blocksPointer);
}

void CanvasRect(const Canvas& canvas, Vec2 windowPixels, Vec2& min, Vec2& max) {
    const float h = std::max(canvas.referenceResolution.y, 1.f);
    const float aspect = windowPixels.y > 0 ? windowPixels.x / windowPixels.y : 16.f / 9;
    min = Vec2(0, 0);
    max = Vec2(h * aspect, h);
}

bool RectOf(const GameObject& go, Vec2 windowPixels, Vec2& min, Vec2& max) {
    if (const auto* canvas = go.GetComponent<Canvas>()) {
        CanvasRect(*canvas, windowPixels, min, max);
        return true;
    }
    const Transform* parent = go.transform().parent();
    if (!parent || !RectOf(parent->gameObject(), windowPixels, min, max)) return false;
    if (const auto* rect = go.GetComponent<RectTransform>()) rect->Place(min, max, min, max);
    return true;
}

GroupState GroupStateOf(const GameObject& go) {
    GroupState s;
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (const auto* group = t->gameObject().GetComponent<CanvasGroup>()) {
            s.alpha *= std::clamp(group->alpha, 0.f, 1.f);
            s.interactable &= group->interactable;
            s.blocksPointer &= group->blocksPointer;
        }
    return s;
}

} // namespace engine::ui
