/*
 * Runs the control for one interactive object at a time. Show stores the object and the player,
 * then the button or hint is chosen from their state. A click or the input button leads to
 * ActivateInteraction, which shows a timed explanation when the attempt fails and hides the
 * control when the object is finished. OnHide drops both references, and until the next Show a
 * press has no effect.
 */
#include "game/ui/HUDInteractionControl.h"

#include "game/player/Player.h"
#include "game/ui/UiElements.h"
#include "game/world/CollectableInteractiveObject.h"
#include "game/world/IPlayerItem.h"
#include "game/world/InteractiveObject.h"

namespace game {

void HUDInteractionControl::OnInitialize() {
    HUDButtonControl::OnInitialize();
    m_TextHint = FindElement<engine::ui::Text>(*this, "HUDInteractionControl", "TextHint");
    m_TextItemName = FindElement<engine::ui::Text>(*this, "HUDInteractionControl", "TextItemName");
    m_ImageUse = FindElement<engine::ui::Image>(*this, "HUDInteractionControl", "ImageUse");
    m_ImagePlace = FindElement<engine::ui::Image>(*this, "HUDInteractionControl", "ImagePlace");
    // Optional: a layout without it shows the use picture for items too.
    m_ImageTake = ComponentLookupExtensions::FindNamedInChildren<engine::ui::Image>(this, "ImageTake", true);
    m_InteractButton = InputButton("Interact");
    ResetHintText();
}

void HUDInteractionControl::SetElementActive(engine::Component* c, bool active) {
    if (c && c->gameObject().activeSelf() != active) c->gameObject().SetActive(active);
}

// An object that cannot be used yet still counts as visible if it has an activation hint, so that
// the player can try it and be told why it fails.
bool HUDInteractionControl::IsInteractionControlVisible() const {
    InteractiveObject* o = m_Interaction.Get();
    Player* p = m_Player.Get();
    if (!o || !p) return false;
    if (o->CanInteract(p)) return true;
    return !o->ActivationHint().empty();
}

bool HUDInteractionControl::GetShowUseIcon() const {
    const InteractiveObject* o = m_Interaction.Get();
    const Player* p = m_Player.Get();
    const IPlayerItem* item = p ? p->HoldingItem() : nullptr;
    if (!o || !item || item->ItemID().empty()) return true;
    if (o->ActivationItemID().empty() || !o->FinishAfterActivation()) return true;
    // For an object that takes "key" and finishes on it, holding "key" gives false and holding
    // "lamp" gives true. Empty hands have already returned true above.
    return item->ItemID() != o->ActivationItemID();
}

void HUDInteractionControl::Show(InteractiveObject* interaction, Player* player) {
    m_Interaction = interaction;
    m_Player = player;
    // Must follow the two assignments above, because the visibility check reads both.
    if (!IsGamepad()) SetButtonActive(IsInteractionControlVisible());
    if (engine::ui::Text* name = m_TextItemName.Get()) {
        SetElementActive(name, true);
        // A null object clears the text, so the previous object's name does not linger.
        name->text = interaction ? interaction->ItemName() : std::string();
    }
    GUIBehaviour::Show();
}

void HUDInteractionControl::OnShow() {
    HUDButtonControl::OnShow();
    InteractiveObject* o = m_Interaction.Get();
    if (!o) return;
    // An item to pick up says "take"; everything else that is used (doors, drawers, levers) "use".
    const bool item = dynamic_cast<const CollectableInteractiveObject*>(o) != nullptr;
    if (!IsGamepad()) {
        const bool use = GetShowUseIcon();
        // Exactly one picture is chosen. A collectable item with use true gets the take picture,
        // or the use picture if the layout has no take picture; with use false it is the place
        // picture in both cases.
        const bool take = use && item && m_ImageTake;
        SetElementActive(m_ImageUse.Get(), use && !take);
        SetElementActive(m_ImageTake.Get(), take);
        SetElementActive(m_ImagePlace.Get(), !use);
    } else if (IsInteractionControlVisible()) {
        const HUDHintControl* hint = Hint();
        // The negative text serves as the label for picking up. An item whose hint has one passes
        // false here; a door, or an item without that text, passes true.
        ShowHint(!(item && hint && hint->HasNegativeText()));
    }
    if (engine::ui::Text* name = m_TextItemName.Get()) {
        std::string itemName = o->ItemName();
        if (!itemName.empty()) {
            if (name->text != itemName) name->text = std::move(itemName);
            SetElementActive(name, true);
        }
    }
}

void HUDInteractionControl::OnButtonClicked() {
    // Ignores clicks that come too soon after the last accepted one, by default within half a
    // second. The input button does not pass through here, so this delay does not hold it back.
    if (m_ButtonReactivationTime > 0) return;
    m_ButtonReactivationTime = BUTTON_REACTIVATION_DELAY;
    ActivateInteraction();
}

void HUDInteractionControl::OnUpdate() {
    if (m_ButtonReactivationTime > 0) m_ButtonReactivationTime -= DeltaTime();
    UpdateHintText();
    if (m_Interaction && IsInputButtonDown(m_InteractButton)) ActivateInteraction();
}

void HUDInteractionControl::ActivateInteraction() {
    InteractiveObject* o = m_Interaction.Get();
    if (!o) return;
    if (!o->Interact(m_Player.Get())) {
        std::string message = o->ActivationHint();
        // The blocker's own text wins over the object's hint, but only when it is not empty.
        if (const InteractiveObject* blocker = o->GetFirstBlocker()) {
            std::string blocking = blocker->BlockingText();
            if (!blocking.empty()) message = std::move(blocking);
        }
        engine::ui::Text* hint = m_TextHint.Get();
        // Returning before the reset leaves an earlier hint on screen and its timer running.
        if (message.empty() || !hint) return;
        SetElementActive(hint, true);
        // The reset makes the text transparent, so the fade below starts from nothing. It also
        // zeroes m_Duration, so the new end time has to be set after it.
        ResetHintText();
        hint->text = std::move(message);
        hint->CrossFadeAlpha(1.f, m_TextFadeDuration, false);
        // This is a point in scene time, not a length. With the defaults, a hint shown at 10
        // starts to fade out at 13 and is gone at 13.25.
        m_Duration = SceneTime() + m_TextDuration;
        return;
    }
    // A successful use keeps the control up unless the object is finished, so a reusable object
    // can be used again at once.
    if (o->IsFinished) Hide();
}

void HUDInteractionControl::UpdateHintText() {
    // Zero means that no hint is running. Setting it back to zero below makes the fade-out start
    // only once.
    if (m_Duration == 0 || SceneTime() < m_Duration) return;
    if (engine::ui::Text* hint = m_TextHint.Get()) hint->CrossFadeAlpha(0.f, m_TextFadeDuration, false);
    m_Duration = 0;
}

// The hint's own alpha stays 1; what shows is its tint, which the timed fades run on.
void HUDInteractionControl::ResetHintText() {
    if (engine::ui::Text* hint = m_TextHint.Get()) hint->CrossFadeAlpha(0.f, 0.f, false);
    m_Duration = 0;
}

void HUDInteractionControl::Hide() {
    SetButtonActive(false);
    SetElementActive(m_TextItemName.Get(), false);
    // Comes last because it clears the object and the player.
    OnHide();
}

void HUDInteractionControl::OnHide() {
    ResetHintText();
    HideHint();
    if (engine::ui::Text* name = m_TextItemName.Get()) {
        name->text.clear();
        SetElementActive(name, false);
    }
    m_Interaction = nullptr;
    m_Player = nullptr;
}

void HUDInteractionControl::OnPlayerItemDropped() {
    if (!m_Interaction) return;
    // The held item affects both whether the object can be used and which picture fits, so both
    // are worked out again after a drop.
    if (!IsGamepad()) SetButtonActive(IsInteractionControlVisible());
    OnShow();
}

void HUDInteractionControl::Reflect(engine::Fields& f) {
    HUDButtonControl::Reflect(f);
    f.Field("BUTTON_REACTIVATION_DELAY", BUTTON_REACTIVATION_DELAY);
    f.Field("m_TextFadeDuration", m_TextFadeDuration);
    f.Field("m_TextDuration", m_TextDuration);
}

void HUDInteractionControl::State(engine::Fields& f) {
    HUDButtonControl::State(f);
    // These two locals are copies, so whatever f does with them leaves the members unchanged.
    bool has = static_cast<bool>(m_Interaction);
    float duration = static_cast<float>(m_Duration);
    f.Field("HasInteraction", has);
    f.Field("m_Duration", duration);
    f.Field("m_ButtonReactivationTime", m_ButtonReactivationTime);
}

} // namespace game
