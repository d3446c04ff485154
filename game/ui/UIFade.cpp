/*
 * Moves the alpha of the object's canvas group toward 1 or 0 according to two public flags, which
 * other code sets.
 */
#include "game/ui/UIFade.h"

#include <algorithm>

#include "engine/data/Fields.h"
#include "engine/world/World.h"

namespace game {

void UIFade::Awake() {
    m_Group = GetComponent<engine::ui::CanvasGroup>();
}

float UIFade::Alpha() const {
    const engine::ui::CanvasGroup* g = m_Group.Get();
    return g ? g->alpha : 0.f;
}

void UIFade::OnUpdate() {
    engine::ui::CanvasGroup* g = m_Group.Get();
    if (!g) return;
    // Real time: the overlay also runs over a paused game.
    const float step = kSpeed * world().time().unscaledDeltaTime;
    if (TextIn) g->alpha = std::min(1.f, g->alpha + step);
    if (TextOut) g->alpha = std::max(0.f, g->alpha - step);
}

void UIFade::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("TextIn", TextIn);
    f.Field("TextOut", TextOut);
}

void UIFade::State(engine::Fields& f) {
    BaseBehaviour::State(f);
    float alpha = Alpha();
    f.Field("Alpha", alpha);
}

} // namespace game
