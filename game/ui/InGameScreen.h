/*
 * Declares one object with two ways in: the screen-controller calls Initialize and Deinitialize,
 * and the behaviour calls OnUpdate and OnDestroy. Events of the round come through handlers that
 * share one signature, a sender and a payload. The handlers and the per-frame code meet in the
 * members: the handles to the controls, the hint request, the two control lists and the
 * subscription flag.
 */
#pragma once
// The game scene's screen controller: shows, hides and feeds the heads-up display as the round
// goes, opens the pause menu, and reads the pause and crouch buttons of a gamepad or keyboard.
#include <vector>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "game/core/BaseBehaviour.h"
#include "game/core/bus/MessagePayload.h"
#include "game/ui/IScreenController.h"

namespace engine::ui {
class CanvasGroup;
}

namespace game {

// Forward declarations are enough, because the header uses these classes only as pointers,
// references or Ref arguments. Code that calls into them needs their full headers.
class Frontend;
class GUIBehaviour;
class HUDAttackControl;
class HUDCrosshairControl;
class HUDCrouchControl;
class HUDDropControl;
class HUDHideControl;
class HUDTrapEscapeControl;
class HUDInteractionControl;
class HUDMessageControl;
class HUDPauseControl;
class HUDTouchControls;
class Player;

class InGameScreen final : public BaseBehaviour, public IScreenController {
public:
    InGameScreen();

    void Initialize(Frontend* frontend) override;
    void Deinitialize() override;
    // Null until a frontend has been set, so callers must allow for that.
    Frontend* GetFrontend() const { return m_Frontend; }
    void ShowPauseMenu();
    // 0 outside any hint zone, 1 in a crouch hint zone.
    int HintRequest() const { return m_HintRequest; }

    void OnUpdate() override;
    void OnDestroy() override;
    void State(engine::Fields& f) override;

private:
    void Subscribe(bool subscribe);
    void ShowDefaultHUD(Player* player);
    // The exceptions come in as a list the call cannot change. ShowHiddenControls takes no list,
    // so it has to work from what the object itself remembers.
    void HideActiveControls(const std::vector<GUIBehaviour*>& ignored);
    void ShowHiddenControls();
    void UpdateOptionsButton();
    void UpdateCrouchState();
    // Whether the crouch button is held.
    bool FollowCrouchHold(Player& player, const HUDCrouchControl& control);
    bool IsGamepad() const;
    // The gamepad and the keyboard read the pause and crouch buttons; touch has only its controls.
    bool ReadsButtons() const;

    // The payload is only borrowed for the call. A handler that needs something from it later must
    // copy it, not keep the reference.
    void OnPlayerSpawned(engine::Object* sender, const MessagePayload& payload);
    void OnPlayerParalyzed(engine::Object* sender, const MessagePayload& payload);
    void OnHidingPlaceAreaEnter(engine::Object* sender, const MessagePayload& payload);
    void OnHidingPlaceAreaLeave(engine::Object* sender, const MessagePayload& payload);
    void OnTrapTriggered(engine::Object* sender, const MessagePayload& payload);
    void OnHintZoneEnter(engine::Object* sender, const MessagePayload& payload);
    void OnHintZoneExit(engine::Object* sender, const MessagePayload& payload);
    void OnHidingPlaceEnter(engine::Object* sender, const MessagePayload& payload);
    void OnHidingPlaceLeave(engine::Object* sender, const MessagePayload& payload);
    void OnGameMessage(engine::Object* sender, const MessagePayload& payload);
    void OnPauseMenuRequest(engine::Object* sender, const MessagePayload& payload);
    void UpdateCovered();
    void OnDropItemRequest(engine::Object* sender, const MessagePayload& payload);
    void OnInteractiveObjectEnter(engine::Object* sender, const MessagePayload& payload);
    void OnInteractiveObjectActivated(engine::Object* sender, const MessagePayload& payload);
    void OnInteractiveObjectLeave(engine::Object* sender, const MessagePayload& payload);
    void OnItemTaken(engine::Object* sender, const MessagePayload& payload);
    void OnItemDropped(engine::Object* sender, const MessagePayload& payload);
    void OnEnemyKnockedDown(engine::Object* sender, const MessagePayload& payload);
    void OnWeaponArmed(engine::Object* sender, const MessagePayload& payload);
    void OnWeaponDisarmed(engine::Object* sender, const MessagePayload& payload);

    // A bare pointer, unlike the handles below: it neither owns the frontend nor notices its
    // destruction, so it must not be used once the frontend is gone.
    Frontend* m_Frontend = nullptr;
    engine::Ref<HUDHideControl> m_HUDHideControl;
    engine::Ref<HUDTrapEscapeControl> m_HUDTrapEscapeControl;
    engine::Ref<HUDMessageControl> m_HUDMessageControl;
    engine::Ref<HUDPauseControl> m_HUDPauseControl;
    engine::Ref<engine::ui::CanvasGroup> m_Cover; // hides the HUD under a menu or a result
    engine::Ref<HUDInteractionControl> m_HUDInteractionControl;
    engine::Ref<HUDDropControl> m_HUDDropControl;
    engine::Ref<HUDAttackControl> m_HUDAttackControl;
    engine::Ref<HUDCrouchControl> m_HUDCrouchControl;
    engine::Ref<HUDCrosshairControl> m_HUDCrosshairControl;
    engine::Ref<HUDTouchControls> m_HUDTouchControls;
    int m_HintRequest = 0;
    // These lists hold bare pointers too. An entry does not learn that its control was destroyed,
    // so it must be dropped before the control goes.
    std::vector<GUIBehaviour*> m_ItemsToHide;
    std::vector<GUIBehaviour*> m_IgnoredBehaviours;
    // Ids are kept so that a button can be polled each frame without a lookup by name.
    engine::input::ButtonId m_PauseButton;
    engine::input::ButtonId m_CrouchButton;
    bool m_Subscribed = false;
};

} // namespace game
