/*
 * Keeps a control's look in step with its state and finds where the focus goes next. Events only
 * change the press or the focus and then call UpdateState, which works the colour out afresh and
 * hands it to the target graphic as a tint fade. Enabling puts the control on the UiSystem's list,
 * the one FindSelectable searches, and disabling takes it off.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/data/Fields.h"
#include "engine/world/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

const EnumInfo& DescribeEnum(NavigationMode) {
    // The numbers follow the order of the enumerators in NavigationMode, so a change to one must
    // be made in both.
    static const EnumInfo info{"NavigationMode", {{"None", 0}, {"Automatic", 1}, {"Explicit", 2}}};
    return info;
}

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && GroupStateOf(gameObject()).interactable;
}

void Selectable::SetInteractable(bool on) {
    if (interactable == on) return;
    interactable = on;
    // Without this a control disabled in mid-press would show as pressed when enabled again; the
    // later OnPointerUp then finds nothing to undo.
    if (!on) m_Pressed = false;
    UpdateState(true);
}

bool Selectable::isSelected() const {
    return world().ui().selected() == &gameObject();
}

void Selectable::Select() {
    world().ui().SetSelected(&gameObject());
}

namespace {
Vec2 DirectionVector(MoveDirection dir) {
    switch (dir) {
    case MoveDirection::Left:
        return {-1, 0};
    case MoveDirection::Right:
        return {1, 0};
    case MoveDirection::Up:
        return {0, 1};
    case MoveDirection::Down:
        return {0, -1};
    }
    return {0, 0};
}
} // namespace

Selectable* Selectable::FindSelectable(MoveDirection dir) const {
    if (navigation == NavigationMode::None) return nullptr;
    if (navigation == NavigationMode::Explicit) {
        const Ref<Selectable>* next = dir == MoveDirection::Left    ? &selectOnLeft
                                      : dir == MoveDirection::Right ? &selectOnRight
                                      : dir == MoveDirection::Up    ? &selectOnUp
                                                                    : &selectOnDown;
        // An explicit neighbour that is unset or not interactable gives null; there is no fall
        // back to the automatic search.
        Selectable* s = next->Get();
        return s && s->IsInteractable() ? s : nullptr;
    }
    UiSystem& ui = world().ui();
    Vec2 min, max;
    if (!RectOf(gameObject(), ui.windowSize(), min, max)) return nullptr;
    const Vec2 d = DirectionVector(dir);
    // From the middle of the edge facing that way, so a wide neighbour just below still counts.
    const Vec2 from = (min + max) * 0.5f + d * (max - min) * 0.5f;
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : ui.selectables()) {
        // The control's own flags are tested first because they are cheap; the walk up the tree
        // below then yields the rectangle and the group flags together.
        if (s == this || s->navigation == NavigationMode::None || !s->interactable ||
            !s->isActiveAndEnabled())
            continue;
        Vec2 smin, smax;
        GroupState groups;
        if (!RectAndGroupsOf(s->gameObject(), ui.windowSize(), smin, smax, groups) || !groups.interactable)
            continue;
        const Vec2 v = (smin + smax) * 0.5f - from;
        const float along = glm::dot(d, v);
        // Drops what lies behind or exactly level with the edge, and so also keeps v from being
        // zero in the division below.
        if (along <= 0) continue;
        // Straight ahead and near scores high; far or off to the side scores low.
        const float score = along / glm::dot(v, v);
        // Going right, a centre at offset (100, 0) scores 0.01, while (200, 0) and (100, 100) both
        // score 0.005. On a tie the control earlier in the list stays.
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

GameObject* Selectable::NextFocus(MoveDirection dir) const {
    Selectable* next = FindSelectable(dir);
    return next ? &next->gameObject() : nullptr;
}

void Selectable::OnPointerDown() {
    if (!IsInteractable()) return;
    // Set before Select, so that an OnSelect it brings about already sees the press and picks
    // pressedColor, not highlightedColor.
    m_Pressed = true;
    if (navigation != NavigationMode::None) Select();
    UpdateState(false);
}

void Selectable::OnPointerUp() {
    // The press may have been refused, or cleared since by SetInteractable or OnDisable.
    if (!m_Pressed) return;
    m_Pressed = false;
    UpdateState(false);
}

void Selectable::UpdateState(bool instant) {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    // The first match wins: disabled hides a press, and a press hides the focus.
    const Color c = !IsInteractable() ? disabledColor
                    : m_Pressed       ? pressedColor
                    : isSelected()    ? highlightedColor
                                      : normalColor;
    // Runs on real time, so controls in a pause menu still respond, and includes alpha, which
    // disabledColor uses by default.
    g->CrossFadeColor(c, instant ? 0 : fadeDuration, true, true);
}

void Selectable::OnEnable() {
    world().ui().AddSelectable(*this);
    UpdateState(true);
}

void Selectable::OnDisable() {
    m_Pressed = false;
    UiSystem& ui = world().ui();
    ui.RemoveSelectable(*this);
    if (ui.selected() == &gameObject()) ui.SetSelected(nullptr);
    // Comes last and at once, so it replaces a fade that losing the focus may have started.
    UpdateState(true);
}

void Selectable::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f.Field("interactable", interactable);
    f.Field("targetGraphic", targetGraphic);
    f.Field("normalColor", normalColor);
    f.Field("highlightedColor", highlightedColor);
    f.Field("pressedColor", pressedColor);
    f.Field("disabledColor", disabledColor);
    f.Field("fadeDuration", fadeDuration);
    f.Field("navigation", navigation);
    f.Field("selectOnLeft", selectOnLeft);
    f.Field("selectOnRight", selectOnRight);
    f.Field("selectOnUp", selectOnUp);
    f.Field("selectOnDown", selectOnDown);
}

} // namespace engine::ui
