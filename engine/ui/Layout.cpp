#include "engine/ui/Layout.h"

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
}

} // namespace engine::ui
