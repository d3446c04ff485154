/*
 * Declares four controls that share the button and hint handling of HUDButtonControl and differ
 * mainly in what OnButtonClicked does. The crouch control must be given its player, while the
 * attack control finds one through the director.
 */
#pragma once
// The one-button controls of a round: crouch or stand, drop the held item, pause, attack.
#include "engine/core/Object.h"
#include "game/player/Player.h"
#include "game/ui/HUDControl.h"

namespace game {

class HUDCrouchControl final : public HUDButtonControl {
public:
    Player* GetPlayer() const { return m_Player.Get(); }
    void SetPlayer(Player* player) { m_Player = player; }

    void OnInitialize() override;
    void OnUpdate() override;
    void OnShow() override;
    void OnHide() override;

protected:
    void OnButtonClicked() override;

private:
    // While this is null, OnUpdate and the click handler do nothing.
    engine::Ref<Player> m_Player;
    engine::Ref<engine::ui::Image> m_ImageCrouch;
    engine::Ref<engine::ui::Image> m_ImageStand;
};

class HUDDropControl final : public HUDButtonControl {
public:
    void OnInitialize() override;
    void OnUpdate() override;
    void OnShow() override;
    void OnHide() override;

protected:
    void OnButtonClicked() override;

private:
    // Looked up by name once in OnInitialize, then polled by id on each update.
    engine::input::ButtonId m_DropButton;
};

class HUDPauseControl final : public HUDButtonControl {
public:
    void OnShow() override;
    void OnHide() override;

protected:
    void OnButtonClicked() override;
};

class HUDAttackControl final : public HUDButtonControl {
public:
    // Arming and disarming switch the whole control on and off, not just its hint.
    void ArmWeapon(engine::Object* weapon);
    void DisarmWeapon(engine::Object* weapon);

    void OnInitialize() override;
    void OnUpdate() override;
    void OnHide() override;
    void OnShow() override;

protected:
    void OnButtonClicked() override;

private:
    engine::input::ButtonId m_ShootButton;
};

} // namespace game
