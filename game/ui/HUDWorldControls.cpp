/*
 * Runs two HUD controls that act on an object in the world, each holding a reference to it while
 * it is of use. The hiding control gets its place through Show, turns a click or the mapped button
 * into entering or leaving, and follows the place's CanLeave each frame. The trap control gets its
 * trap through TrapTriggered and runs a timer that falls while the button is held and rises again
 * when it is not. Both drop their running state in OnHide.
 */
#include "game/ui/HUDWorldControls.h"

#include <algorithm>

#include "game/player/Player.h"
#include "game/ui/UiElements.h"

namespace game {

namespace {
// Compares with activeSelf first, so repeated calls with the same state do nothing; a null image
// is ignored.
void SetImageActive(engine::ui::Image* image, bool active) {
    if (image && image->gameObject().activeSelf() != active) image->gameObject().SetActive(active);
}
} // namespace

void HUDHideControl::OnInitialize() {
    HUDButtonControl::OnInitialize();
    m_HideButton = InputButton("Hide");
    // A gamepad gets a hint instead of pictures, so both image references stay empty there.
    if (IsGamepad()) return;
    m_ImageHide = FindElement<engine::ui::Image>(*this, "HUDHideControl", "ImageHide");
    m_ImageUnhide = FindElement<engine::ui::Image>(*this, "HUDHideControl", "ImageUnhide");
    SwapImageContent(false);
}

void HUDHideControl::SwapImageContent(bool isHidden) {
    if (IsGamepad()) {
        ShowHint(!isHidden);
        return;
    }
    SetImageActive(m_ImageHide.Get(), !isHidden);
    SetImageActive(m_ImageUnhide.Get(), isHidden);
}

void HUDHideControl::Show(HidingPlace* hidingPlace) {
    GUIBehaviour::Show();
    m_HidingPlace = hidingPlace;
    if (IsGamepad()) {
        ShowHint(true);
        return;
    }
    SetButtonActive(true);
    // The player may have stopped hiding without this control (a death): it shows what it is.
    const Player* p = DirectorPlayer();
    SwapImageContent(p && p->IsHidden);
}

void HUDHideControl::ShowControl(bool show) {
    // Without a place there is nothing to offer, so neither button nor hint is changed.
    if (!m_HidingPlace) return;
    if (!IsGamepad()) {
        SetButtonActive(show);
        return;
    }
    if (!show) {
        HideHint();
        return;
    }
    const Player* p = DirectorPlayer();
    ShowHint(!(p && p->IsHidden));
}

void HUDHideControl::ActivateHidingPlace() {
    HidingPlace* place = m_HidingPlace.Get();
    auto* player = place ? dynamic_cast<Player*>(place->GetPlayer()) : nullptr;
    // CanLeave guards both directions: while it is false the player can neither enter nor leave
    // through this control.
    if (!player || !place->CanLeave()) return;
    if (player->IsHidden)
        player->LeaveHidingPlace(place);
    else
        player->UseHidingPlace(place);
    // IsHidden is read again after the call, so the picture shows the state the player ended up
    // in.
    SwapImageContent(player->IsHidden);
    ShowControl(false);
}

void HUDHideControl::OnUpdate() {
    const HidingPlace* place = m_HidingPlace.Get();
    const auto* player = place ? dynamic_cast<const Player*>(place->GetPlayer()) : nullptr;
    if (!player || player->IsInsideTrap) {
        HideHint();
        SetButtonActive(false);
        return;
    }
    if (IsInputButtonDown(m_HideButton)) ActivateHidingPlace();
    // Tested again because the activation above may have led to OnHide, which clears the
    // reference.
    if (m_HidingPlace) ShowControl(m_HidingPlace->CanLeave());
}

void HUDHideControl::OnHide() {
    HideHint();
    m_HidingPlace = nullptr;
}

void HUDTrapEscapeControl::OnInitialize() {
    HUDControl::OnInitialize();
    m_Progress = FindElement<engine::ui::Image>(*this, "HUDTrapEscapeControl", "Progress");
    m_DisarmButton = InputButton("Disarm");
}

void HUDTrapEscapeControl::TrapTriggered(Trap* trap) {
    GUIBehaviour::Show();
    m_Trap = trap;
}

void HUDTrapEscapeControl::OnShow() {
    ShowHint(true);
    if (engine::ui::Image* p = m_Progress.Get()) p->fillAmount = 0;
}

void HUDTrapEscapeControl::OnHide() {
    HideHint();
    m_RemainingDisarmTime = kNotStarted;
    m_IsPressed = false;
}

float HUDTrapEscapeControl::Progress() const {
    const engine::ui::Image* p = m_Progress.Get();
    return p ? p->fillAmount : 0.f;
}

void HUDTrapEscapeControl::StartPress() {
    // The pointer and the mapped button share this flag, so a release of either one ends the
    // press.
    m_IsPressed = true;
    // A press while some progress remains goes on from there.
    if (m_RemainingDisarmTime <= 0 && m_Trap) m_RemainingDisarmTime = m_Trap->DisarmDuration();
}

void HUDTrapEscapeControl::OnUpdate() {
    Trap* trap = m_Trap.Get();
    if (!trap || !trap->IsActive()) {
        Hide();
        return;
    }
    if (IsInputButtonDown(m_DisarmButton)) StartPress();
    if (IsInputButtonUp(m_DisarmButton)) m_IsPressed = false;
    // Negative means no press has started the timer yet, as kNotStarted does.
    if (m_RemainingDisarmTime < 0) return;
    const float duration = trap->DisarmDuration();
    const float dt = DeltaTime();
    // With a duration of 4 s, holding for 1 s leaves 3 s and fills 0.25; letting go for 0.5 s
    // raises it to 3.5 s and the fill drops to 0.125.
    m_RemainingDisarmTime = std::clamp(m_RemainingDisarmTime + (m_IsPressed ? -dt : dt), 0.f, duration);
    if (engine::ui::Image* p = m_Progress.Get())
        p->fillAmount = duration > 0 ? 1.f - m_RemainingDisarmTime / duration : 1.f;
    // The clamp returns exactly 0 at the end, so the equality test holds; a duration of 0 finishes
    // in the first frame after a press.
    if (m_RemainingDisarmTime == 0) {
        trap->Despawn();
        Hide();
    }
}

void HUDTrapEscapeControl::State(engine::Fields& f) {
    HUDControl::State(f);
    f.Field("m_IsPressed", m_IsPressed);
    f.Field("m_RemainingDisarmTime", m_RemainingDisarmTime);
}

} // namespace game
