#pragma once
// The control for the object the player faces: its name, a use or place button on touch (or a
// hint label with a gamepad), and why it cannot be used yet when an attempt fails.
#include "game/player/Player.h"
#include "game/ui/HUDControl.h"
#include "game/world/InteractiveObject.h"

namespace game {

class HUDInteractionControl final : public HUDButtonControl {
public:
    void Show(InteractiveObject* interaction, Player* player);
    void Hide();
    void OnPlayerItemDropped();

    InteractiveObject* Interaction() const { return m_Interaction.Get(); }
    bool IsInteractionControlVisible() const;
    // False when the place face is due: the held item is the one the object takes and finishes on.
    bool GetShowUseIcon() const;

    void OnInitialize() override;
    void OnUpdate() override;
    void OnShow() override;
    void OnHide() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnButtonClicked() override;

private:
    void ActivateInteraction();
    void UpdateHintText();
    void ResetHintText();
    void SetElementActive(engine::Component* c, bool active);

    float BUTTON_REACTIVATION_DELAY = 0.5f;
    float m_TextFadeDuration = 0.25f;
    float m_TextDuration = 3.f;
    engine::Ref<InteractiveObject> m_Interaction;
    engine::Ref<Player> m_Player;
    engine::Ref<engine::ui::Text> m_TextHint;
    engine::Ref<engine::ui::Text> m_TextItemName;
    engine::Ref<engine::ui::Image> m_ImageUse;
    engine::Ref<engine::ui::Image> m_ImagePlace;
    engine::Ref<engine::ui::Image> m_ImageTake;
    double m_Duration = 0;
    float m_ButtonReactivationTime = 0;
    engine::input::ButtonId m_InteractButton;
};

} // namespace game
