/*
 * Joins the round's events to the HUD: it listens on the message bus and shows, hides or feeds the
 * controls in answer. Initialize finds the controls, hides them and then subscribes; a spawn
 * message brings up the default set. Hiding places and a catch go through HideActiveControls,
 * which records in m_ItemsToHide what it hid, so that ShowHiddenControls can bring back just that.
 * What no message tells is checked every frame in OnUpdate: an open menu, the pause button and
 * crouching. Deinitialize ends the subscriptions.
 */
#include "game/ui/InGameScreen.h"

#include <algorithm>
#include <string>

#include "engine/platform/Platform.h"
#include "engine/ui/Layout.h"
#include "game/core/Extensions.h"
#include "game/core/bus/Messages.h"
#include "game/core/settings/GameSettings.h"
#include "game/core/text/LocalizationManager.h"
#include "game/player/Player.h"
#include "game/round/GameplayDirector.h"
#include "game/ui/Frontend.h"
#include "game/ui/HUDActionControls.h"
#include "game/ui/HUDInteractionControl.h"
#include "game/ui/HUDMessageControl.h"
#include "game/ui/HUDTouchControls.h"
#include "game/ui/HUDWorldControls.h"
#include "game/ui/PauseViews.h"
#include "game/ui/View.h"
#include "game/world/IPlayerItem.h"
#include "game/world/InteractiveObject.h"
#include "game/world/Zones.h"

namespace game {

namespace {
// Compared with a HintZone's HintType cast to int; 0 stands for no request.
constexpr int kHintCrouch = 1;
constexpr float kActivationTextSeconds = 3.f;
constexpr float kKnockedDownSeconds = 5.f;

// Gives null when the screen has no such control. A scene may leave controls out, so each use
// tests the reference first.
template <class T>
T* FindControl(const engine::Component& screen) {
    return screen.GetComponentInChildren<T>(true);
}
} // namespace

InGameScreen::InGameScreen() {
    m_ItemsToHide.reserve(8);
    // Room for the three controls that OnHidingPlaceEnter keeps, so filling the list does not
    // allocate.
    m_IgnoredBehaviours.reserve(4);
}

void InGameScreen::Initialize(Frontend* frontend) {
    m_Frontend = frontend;
    // Room for every HUD piece at once, so hiding them all at a catch does not allocate.
    if (frontend) m_ItemsToHide.reserve(frontend->Behaviours().size());
    m_HUDHideControl = FindControl<HUDHideControl>(*this);
    m_HUDTrapEscapeControl = FindControl<HUDTrapEscapeControl>(*this);
    m_HUDMessageControl = FindControl<HUDMessageControl>(*this);
    m_HUDPauseControl = FindControl<HUDPauseControl>(*this);
    m_HUDInteractionControl = FindControl<HUDInteractionControl>(*this);
    m_HUDDropControl = FindControl<HUDDropControl>(*this);
    m_HUDAttackControl = FindControl<HUDAttackControl>(*this);
    m_HUDCrouchControl = FindControl<HUDCrouchControl>(*this);
    m_HUDCrosshairControl = FindControl<HUDCrosshairControl>(*this);
    m_HUDTouchControls = FindControl<HUDTouchControls>(*this);
    // The ids are looked up once here and used by the per-frame checks.
    m_PauseButton = world().input().FindButton("PauseMenu");
    m_CrouchButton = world().input().FindButton("Crouch");

    // The controls start hidden until a message or a spawn asks for them. The crosshair is not in
    // this list; ShowDefaultHUD sets its basic form.
    if (auto* c = m_HUDPauseControl.Get()) c->Hide();
    if (auto* c = m_HUDHideControl.Get()) c->GUIBehaviour::Hide();
    if (auto* c = m_HUDMessageControl.Get()) c->Hide();
    if (auto* c = m_HUDInteractionControl.Get()) c->Hide();
    if (auto* c = m_HUDDropControl.Get()) c->Hide();
    if (auto* c = m_HUDAttackControl.Get()) c->Hide();
    if (auto* c = m_HUDTrapEscapeControl.Get()) c->Hide();
    if (auto* c = m_HUDCrouchControl.Get()) c->Hide();
    if (auto* c = m_HUDTouchControls.Get()) c->Hide();
    // Comes last, so that a message finds the control references already set and the hiding above
    // cannot undo what a handler showed.
    Subscribe(true);
}

void InGameScreen::Deinitialize() {
    Subscribe(false);
}

// One list serves both directions, so a handler added here is also removed. The flag makes a
// repeated call do nothing, and without a bus it stays as it was, so a later call can still
// subscribe.
void InGameScreen::Subscribe(bool subscribe) {
    Messages* bus = Messages::In(world());
    if (!bus || subscribe == m_Subscribed) return;
    m_Subscribed = subscribe;
    auto on = [&](MessageKey key, MessageCallback callback) {
        if (subscribe)
            bus->Subscribe(key, this, callback);
        else
            bus->Unsubscribe(key, this, callback);
    };
    using S = InGameScreen;
    // A respawn uses the spawn handler, which is how the HUD returns after OnPlayerParalyzed has
    // hidden it.
    on(MessageID::Player::Spawned, MessageCallback::Of<&S::OnPlayerSpawned>(this));
    on(MessageID::Player::Respawned, MessageCallback::Of<&S::OnPlayerSpawned>(this));
    on(MessageID::Player::Paralyzed, MessageCallback::Of<&S::OnPlayerParalyzed>(this));
    on(MessageID::HidingPlace::AreaEnter, MessageCallback::Of<&S::OnHidingPlaceAreaEnter>(this));
    on(MessageID::HidingPlace::AreaLeave, MessageCallback::Of<&S::OnHidingPlaceAreaLeave>(this));
    on(MessageID::HidingPlace::Enter, MessageCallback::Of<&S::OnHidingPlaceEnter>(this));
    on(MessageID::HidingPlace::Leave, MessageCallback::Of<&S::OnHidingPlaceLeave>(this));
    on(MessageID::Game::Message, MessageCallback::Of<&S::OnGameMessage>(this));
    on(MessageID::HUD::PauseMenuRequest, MessageCallback::Of<&S::OnPauseMenuRequest>(this));
    on(MessageID::HUD::DropItemRequest, MessageCallback::Of<&S::OnDropItemRequest>(this));
    on(MessageID::InteractiveObject::Enter, MessageCallback::Of<&S::OnInteractiveObjectEnter>(this));
    on(MessageID::InteractiveObject::Activated, MessageCallback::Of<&S::OnInteractiveObjectActivated>(this));
    on(MessageID::InteractiveObject::Leave, MessageCallback::Of<&S::OnInteractiveObjectLeave>(this));
    on(MessageID::Player::ItemTaken, MessageCallback::Of<&S::OnItemTaken>(this));
    on(MessageID::Player::ItemDropped, MessageCallback::Of<&S::OnItemDropped>(this));
    on(MessageID::Enemy::KnockedDown, MessageCallback::Of<&S::OnEnemyKnockedDown>(this));
    on(MessageID::Weapon::Armed, MessageCallback::Of<&S::OnWeaponArmed>(this));
    on(MessageID::Weapon::Disarmed, MessageCallback::Of<&S::OnWeaponDisarmed>(this));
    on(MessageID::Trap::Triggered, MessageCallback::Of<&S::OnTrapTriggered>(this));
    on(MessageID::Hint::ZoneEnter, MessageCallback::Of<&S::OnHintZoneEnter>(this));
    on(MessageID::Hint::ZoneExit, MessageCallback::Of<&S::OnHintZoneExit>(this));
}

bool InGameScreen::IsGamepad() const {
    return m_Frontend && m_Frontend->ControllerType() == EControllerType::Gamepad;
}

// Tells whether mapped buttons count at all. On touch this is false, and crouching and pausing
// come from the on-screen controls; without a frontend it is false too.
bool InGameScreen::ReadsButtons() const {
    return IsGamepad() || (m_Frontend && m_Frontend->IsKeyboardAndMouse());
}

void InGameScreen::ShowDefaultHUD(Player* player) {
    // Set before the gamepad case returns, because UpdateCrouchState can show this control on a
    // gamepad as well.
    if (auto* c = m_HUDCrouchControl.Get()) c->SetPlayer(player);
    if (auto* c = m_HUDCrosshairControl.Get()) c->ShowBasic(true);
    // A gamepad gets no pause, crouch or touch controls here; its crouch control appears only in a
    // hint zone.
    if (IsGamepad()) return;
    // Keyboard and mouse look with the cursor held; the pause menu frees it.
    if (m_Frontend && m_Frontend->IsKeyboardAndMouse()) {
        world().input().SetCursorLocked(true);
        world().input().SetCursorVisible(false);
    }
    if (auto* c = m_HUDCrouchControl.Get()) c->Show();
    if (auto* c = m_HUDPauseControl.Get()) c->Show();
    if (auto* c = m_HUDTouchControls.Get()) c->Show();
}

// Hides each active behaviour that is not in the ignored list and appends it to m_ItemsToHide.
// Those already inactive are not recorded, so ShowHiddenControls does not bring up something that
// was hidden for another reason. The list is not cleared here; the callers decide what becomes of
// it.
void InGameScreen::HideActiveControls(const std::vector<GUIBehaviour*>& ignored) {
    if (!m_Frontend) return;
    for (GUIBehaviour* b : m_Frontend->Behaviours()) {
        if (!b || !b->isActiveAndEnabled()) continue;
        if (std::find(ignored.begin(), ignored.end(), b) != ignored.end()) continue;
        m_ItemsToHide.push_back(b);
        b->Hide();
    }
}

void InGameScreen::ShowHiddenControls() {
    for (GUIBehaviour* b : m_ItemsToHide)
        b->Show();
    // Emptied so that a second call shows nothing. The list holds plain pointers, so its entries
    // must stay alive until this point.
    m_ItemsToHide.clear();
}

// A desktop with keyboard and mouse (a window, and no touch screen asked for) gets the menu that
// frees the cursor, when the scene holds one; every other device the touch or gamepad menu.
void InGameScreen::ShowPauseMenu() {
    if (!m_Frontend) return;
    if (IsGamepad()) {
        m_Frontend->Show<GamepadPauseView>();
        return;
    }
    // Show gives a false result when it has no such view to show, and the call below then takes
    // over.
    if (m_Frontend->IsKeyboardAndMouse() && m_Frontend->Show<StandalonePauseView>()) return;
    m_Frontend->Show<PauseView>();
}

void InGameScreen::OnDestroy() {
    // The cursor a keyboard round held goes back to the menus that come after it.
    if (world().input().cursorLocked()) {
        world().input().SetCursorLocked(false);
        world().input().SetCursorVisible(true);
    }
}

// The cover is set first, so a menu opened by UpdateOptionsButton covers the HUD from the next
// frame on.
void InGameScreen::OnUpdate() {
    UpdateCovered();
    UpdateOptionsButton();
    UpdateCrouchState();
}

void InGameScreen::UpdateCovered() {
    // A menu or a round's result takes the screen: the HUD under it would show through its
    // backdrop and answer taps meant for it.
    const bool covered = m_Frontend && (m_Frontend->IsDisplayed<BasePauseView>() ||
                                        m_Frontend->IsDisplayed<GameFinishedView>() ||
                                        m_Frontend->IsDisplayed<GameFailedView>());
    engine::ui::CanvasGroup* group = m_Cover.Get();
    // The group is looked up or added only when the reference is empty, so later frames reuse it.
    if (!group) {
        group = gameObject().GetComponent<engine::ui::CanvasGroup>();
        if (!group) group = gameObject().AddComponent<engine::ui::CanvasGroup>();
        m_Cover = group;
    }
    // Only the group's alpha and pointer blocking change. Each control keeps its own shown or
    // hidden state and m_ItemsToHide is untouched, so nothing has to be restored when the menu
    // closes.
    group->alpha = covered ? 0.f : 1.f;
    group->blocksPointer = !covered;
}

void InGameScreen::UpdateOptionsButton() {
    const GameplayDirector* d = m_Frontend->GetGameplayDirector();
    if (!d || !d->IsGameRunning) return;
    // The open menu takes the key itself (Escape is its Cancel too): it must not open again.
    if (m_Frontend->IsDisplayed<BasePauseView>()) return;
    // A player who turns to another window finds the round paused when they come back.
    const bool focusLost = world().input().focusLost();
    // Losing the focus pauses on each device, while the button counts only where mapped buttons
    // are read.
    if (!focusLost && !ReadsButtons()) return;
    const Player* p = d->GetPlayer();
    // A caught player cannot pause, neither by button nor by losing the focus.
    if (!p || p->IsParalyzed) return;
    const auto* place = dynamic_cast<const HidingPlace*>(p->HidingPlace());
    // While a hidden player cannot leave the place, the menu stays shut. The cast gives null for
    // no place or another type, and the check is then passed over.
    if (p->IsHidden && place && !place->CanLeave()) return;
    if (focusLost || world().input().GetButtonDown(m_PauseButton)) ShowPauseMenu();
}

void InGameScreen::UpdateCrouchState() {
    const GameplayDirector* d = m_Frontend ? m_Frontend->GetGameplayDirector() : nullptr;
    if (!d || !d->IsGameRunning) return;
    Player* p = d->GetPlayer();
    HUDCrouchControl* crouch = m_HUDCrouchControl.Get();
    // While the player is hidden or caught, the crouch control is left as the message handlers set
    // it.
    if (!p || p->IsHidden || p->IsParalyzed || !crouch) return;
    // A held button keeps its control: hiding it would let go of the press.
    const bool held = d->HoldToCrouch() && FollowCrouchHold(*p, *crouch);
    // A standing player sees the control, as they can crouch; a crouching one sees it only with
    // room to stand, unless the button is held.
    bool visible = held || (p->IsCrouching ? p->CanStand : true);
    // In press mode each press calls Crouch once. A time scale of 0 blocks it, so a press while
    // time stands still changes nothing. Whether the control shows was decided above, so it
    // follows the new pose in the next frame.
    if (ReadsButtons() && !d->HoldToCrouch() && world().input().GetButtonDown(m_CrouchButton) &&
        world().time().timeScale > 0)
        p->Crouch(false);
    if (IsGamepad()) {
        // On a gamepad the control serves as a hint and needs a crouch hint zone around the player
        // as well.
        visible = visible && m_HintRequest == kHintCrouch;
        if (visible)
            crouch->Show();
        else
            crouch->Hide();
        return;
    }
    // Elsewhere Show and Hide are called only when the state changes, not every frame.
    if (visible == crouch->isActiveAndEnabled()) return;
    if (visible)
        crouch->Show();
    else
        crouch->Hide();
}

// The player crouches while the button is held and stands once it is let go and there is room.
bool InGameScreen::FollowCrouchHold(Player& player, const HUDCrouchControl& control) {
    const engine::ui::Button* button = control.Button();
    const bool pressed = button && button->isActiveAndEnabled() && button->isPressed();
    // A gamepad counts only its mapped button. Otherwise the on-screen button works on its own,
    // and the key adds to it where buttons are read; on touch only the on-screen button is left.
    const bool held = IsGamepad() ? world().input().GetButton(m_CrouchButton)
                                  : pressed || (ReadsButtons() && world().input().GetButton(m_CrouchButton));
    // Acts only while the pose differs from the button: held and standing calls Crouch, held and
    // crouching does not. If the player stays down after the release, the call is repeated each
    // frame. The return value reports the button even while time stands still.
    if (world().time().timeScale > 0 && held != player.IsCrouching) player.Crouch(false);
    return held;
}

void InGameScreen::OnPlayerSpawned(engine::Object*, const MessagePayload& payload) {
    ShowDefaultHUD(payload.As<Player>());
}

void InGameScreen::OnPlayerParalyzed(engine::Object*, const MessagePayload&) {
    // An empty list, so a catch spares no control, not even the hide and pause controls kept in a
    // hiding place.
    m_IgnoredBehaviours.clear();
    HideActiveControls(m_IgnoredBehaviours);
    // Forgets what was hidden now and what a hiding place hid before, so a later Leave message
    // cannot bring the HUD back for a caught player.
    m_ItemsToHide.clear();
}

void InGameScreen::OnHidingPlaceAreaEnter(engine::Object* sender, const MessagePayload&) {
    if (auto* c = m_HUDHideControl.Get()) c->Show(dynamic_cast<HidingPlace*>(sender));
}

void InGameScreen::OnHidingPlaceAreaLeave(engine::Object*, const MessagePayload&) {
    if (auto* c = m_HUDHideControl.Get()) c->GUIBehaviour::Hide();
}

void InGameScreen::OnTrapTriggered(engine::Object* sender, const MessagePayload&) {
    if (auto* c = m_HUDTrapEscapeControl.Get()) c->TrapTriggered(dynamic_cast<Trap*>(sender));
}

void InGameScreen::OnHintZoneEnter(engine::Object* sender, const MessagePayload&) {
    const auto* zone = dynamic_cast<HintZone*>(sender);
    // Kept until a zone exit sets it to 0, and read by UpdateCrouchState each frame; a sender that
    // is no HintZone also gives 0.
    m_HintRequest = zone ? static_cast<int>(zone->HintType()) : 0;
}

void InGameScreen::OnHintZoneExit(engine::Object*, const MessagePayload&) {
    m_HintRequest = 0;
}

// Keeps the hide control, which the player needs to get out, along with messages and pause. What
// else was active is recorded for OnHidingPlaceLeave.
void InGameScreen::OnHidingPlaceEnter(engine::Object*, const MessagePayload&) {
    m_IgnoredBehaviours.clear();
    if (auto* c = m_HUDHideControl.Get()) m_IgnoredBehaviours.push_back(c);
    if (auto* c = m_HUDMessageControl.Get()) m_IgnoredBehaviours.push_back(c);
    if (auto* c = m_HUDPauseControl.Get()) m_IgnoredBehaviours.push_back(c);
    HideActiveControls(m_IgnoredBehaviours);
}

// After a catch the list is empty, so this shows nothing.
void InGameScreen::OnHidingPlaceLeave(engine::Object*, const MessagePayload&) {
    ShowHiddenControls();
}

void InGameScreen::OnGameMessage(engine::Object*, const MessagePayload& payload) {
    // The record carries the whole message settings, unlike the calls below that pass a text and a
    // time.
    if (auto* c = m_HUDMessageControl.Get()) c->Show(payload.AsRecord<MessageSettings>());
}

void InGameScreen::OnPauseMenuRequest(engine::Object*, const MessagePayload&) {
    ShowPauseMenu();
}

void InGameScreen::OnDropItemRequest(engine::Object*, const MessagePayload&) {
    const GameplayDirector* d = m_Frontend ? m_Frontend->GetGameplayDirector() : nullptr;
    // Without a frontend, director or player the request is dropped.
    if (Player* p = d ? d->GetPlayer() : nullptr) p->DropItem();
}

void InGameScreen::OnInteractiveObjectEnter(engine::Object* sender, const MessagePayload& payload) {
    const GameplayDirector* d = m_Frontend ? m_Frontend->GetGameplayDirector() : nullptr;
    const Player* directorPlayer = d ? d->GetPlayer() : nullptr;
    // From inside a hiding place nothing can be used, so neither the interaction control nor the
    // crosshair reacts.
    if (directorPlayer && directorPlayer->IsHidden) return;
    if (auto* c = m_HUDInteractionControl.Get())
        c->Show(dynamic_cast<InteractiveObject*>(sender), payload.As<Player>());
    if (auto* c = m_HUDCrosshairControl.Get()) c->ShowInteraction(true);
}

void InGameScreen::OnInteractiveObjectActivated(engine::Object* sender, const MessagePayload&) {
    const auto* o = dynamic_cast<InteractiveObject*>(sender);
    // What a use did is said once: when its item unlocked the object or the use finished it, not
    // on every later swing of a door.
    if (!o || !(o->IsFinished || o->LastUseUnlocked())) return;
    std::string text = o->ActivationText();
    // An object without an activation text leaves the message control as it is, rather than
    // showing an empty message.
    if (auto* c = m_HUDMessageControl.Get(); c && !text.empty()) c->Show(text, kActivationTextSeconds);
}

void InGameScreen::OnInteractiveObjectLeave(engine::Object*, const MessagePayload&) {
    // Undoes both halves of the enter handler. It does not ask whether the player is hidden, so
    // the crosshair is reset in that case too.
    if (auto* c = m_HUDInteractionControl.Get()) c->Hide();
    if (auto* c = m_HUDCrosshairControl.Get()) c->ShowInteraction(false);
}

void InGameScreen::OnItemTaken(engine::Object*, const MessagePayload& payload) {
    // A storable item does not bring up the drop control; other items do.
    if (payload.As<IStorableItem>()) return;
    if (auto* c = m_HUDDropControl.Get()) c->Show();
}

void InGameScreen::OnItemDropped(engine::Object*, const MessagePayload&) {
    if (auto* c = m_HUDDropControl.Get()) c->Hide();
    // The interaction control is told as well, since an object may still be in reach when the item
    // leaves the player's hands.
    if (auto* c = m_HUDInteractionControl.Get()) c->OnPlayerItemDropped();
}

void InGameScreen::OnEnemyKnockedDown(engine::Object*, const MessagePayload& payload) {
    const GameplayDirector* d = m_Frontend ? m_Frontend->GetGameplayDirector() : nullptr;
    const GameSettings* settings = d ? d->GameSettings() : nullptr;
    HUDMessageControl* c = m_HUDMessageControl.Get();
    // Both are needed: the settings hold the id of the text and the control shows it.
    if (!settings || !c) return;
    const std::string& format =
        LocalizationManager::Of(world()).GetText(settings->Texts.EnemyKnockedDownTextID);
    // The number in the payload is put into the localized pattern, so a pattern such as "Down:
    // {0}" with 3 reads "Down: 3".
    c->Show(StringExtensions::FormatWith(format, {payload.AsInt()}), kKnockedDownSeconds);
}

void InGameScreen::OnWeaponArmed(engine::Object* sender, const MessagePayload&) {
    // The sender is the weapon; the attack control gets the same object here and in the disarm
    // handler, so it can tell which one is meant.
    if (auto* c = m_HUDAttackControl.Get()) c->ArmWeapon(sender);
}

void InGameScreen::OnWeaponDisarmed(engine::Object* sender, const MessagePayload&) {
    if (auto* c = m_HUDAttackControl.Get()) c->DisarmWeapon(sender);
}

void InGameScreen::State(engine::Fields& f) {
    BaseBehaviour::State(f);
    // Reports only how many controls wait to be shown again: above 0 after entering a hiding
    // place, and 0 after leaving it or after a catch.
    int hidden = static_cast<int>(m_ItemsToHide.size());
    f.Field("m_HintRequest", m_HintRequest);
    f.Field("ItemsToHide", hidden);
}

} // namespace game
