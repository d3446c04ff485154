/*
 * Turns button presses in a round into player actions or bus messages. An on-screen click reaches
 * OnButtonClicked through the base class, and the drop and attack controls also poll a named input
 * button and call the same method. Crouch and attack act on a Player directly, while drop and
 * pause send a request with the control as its sender. The crouch control also follows the
 * player's state on each update.
 */
#include "game/ui/HUDActionControls.h"

#include "game/core/bus/Messages.h"
#include "game/player/Player.h"
#include "game/round/GameplayDirector.h"
#include "game/ui/UiElements.h"

namespace game {

namespace {
// Touches the object only when its state differs, because the crouch control calls this for both
// pictures on each update.
void SetImageActive(engine::ui::Image* image, bool active) {
    if (image && image->gameObject().activeSelf() != active) image->gameObject().SetActive(active);
}
} // namespace

void HUDCrouchControl::OnInitialize() {
    HUDButtonControl::OnInitialize();
    m_ImageCrouch = FindElement<engine::ui::Image>(*this, "HUDCrouchControl", "ImageCrouch");
    m_ImageStand = FindElement<engine::ui::Image>(*this, "HUDCrouchControl", "ImageStand");
}

void HUDCrouchControl::OnUpdate() {
    const Player* p = m_Player.Get();
    if (!p) return;
    if (IsGamepad()) {
        // Standing gives the positive text and crouching the negative one. The two pictures are
        // left alone with a gamepad.
        ShowHint(!p->IsCrouching);
        return;
    }
    SetImageActive(m_ImageCrouch.Get(), !p->IsCrouching);
    SetImageActive(m_ImageStand.Get(), p->IsCrouching);
}

void HUDCrouchControl::OnShow() {
    HUDButtonControl::OnShow();
    // Starts with the positive text; if the player is already crouching, the next OnUpdate
    // switches it.
    ShowHint(true);
}

void HUDCrouchControl::OnHide() {
    HideHint();
}

// Held crouching follows the button's press in the in-game screen; a click would undo it.
void HUDCrouchControl::OnButtonClicked() {
    if (const GameplayDirector* d = Director(); d && d->HoldToCrouch()) return;
    if (Player* p = m_Player.Get()) p->Crouch(false);
}

void HUDDropControl::OnInitialize() {
    HUDButtonControl::OnInitialize();
    m_DropButton = InputButton("Drop");
}

void HUDDropControl::OnUpdate() {
    if (IsInputButtonDown(m_DropButton)) OnButtonClicked();
}

void HUDDropControl::OnShow() {
    HUDButtonControl::OnShow();
    ShowHint(true);
}

void HUDDropControl::OnHide() {
    HideHint();
}

void HUDDropControl::OnButtonClicked() {
    // Without a bus in this world the request is simply dropped.
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::HUD::DropItemRequest, this);
}

void HUDPauseControl::OnShow() {
    HUDButtonControl::OnShow();
    ShowHint(true);
}

void HUDPauseControl::OnHide() {
    HideHint();
}

void HUDPauseControl::OnButtonClicked() {
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::HUD::PauseMenuRequest, this);
}

void HUDAttackControl::OnInitialize() {
    HUDButtonControl::OnInitialize();
    m_ShootButton = InputButton("WeaponShoot");
}

// The weapon argument is ignored: being armed is enough to switch the control on and show its
// hint.
void HUDAttackControl::ArmWeapon(engine::Object*) {
    SetActive(true);
    OnShow();
}

void HUDAttackControl::DisarmWeapon(engine::Object*) {
    SetActive(false);
    OnHide();
}

void HUDAttackControl::OnShow() {
    HUDButtonControl::OnShow();
    ShowHint(true);
}

void HUDAttackControl::OnHide() {
    HideHint();
}

void HUDAttackControl::OnUpdate() {
    if (IsInputButtonDown(m_ShootButton)) OnButtonClicked();
}

void HUDAttackControl::OnButtonClicked() {
    // The player is looked up anew for each press, so nothing goes stale between rounds. A missing
    // frontend, director or player makes the press do nothing.
    if (Player* p = DirectorPlayer()) p->Attack();
}

} // namespace game
