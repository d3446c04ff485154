/*
 * Carries one use of a level object from request to result. Interact asks CanInteract and then
 * calls Interact_Internal, which callers that need no check enter directly. Both end in Activate:
 * it plays the sound, passes the use on to the controlled objects, runs the subclass hook, and
 * then updates the finished and unlocked state and tells the message bus. A use number kept per
 * thread stops one use from reaching the same object twice.
 */
#include "game/world/InteractiveObject.h"

#include "game/core/bus/Messages.h"
#include "game/core/text/LocalizationManager.h"
#include "game/core/ICharacter.h"
#include "game/core/IPlayer.h"
#include "game/core/IRound.h"
#include "game/world/IPlayerItem.h"

namespace game {

void InteractiveObject::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("ActivationItemID", m_ActivationItemID);
    f.Field("FinishAfterActivation", m_FinishAfterActivation);
    f.Field("IsUsableByAI", m_IsUsableByAI);
    f.Field("IsResetable", m_IsResetable);
    f.Field("Blockers", m_Blockers);
    f.Field("RemotelyControlledItems", m_RemotelyControlledItems);
    f.Field("IsRemotelyControledItem", m_IsRemotelyControledItem);
    f.Field("AttractEnemyChance", m_AttractEnemyChance);
    f.Field("AttractivePoint", m_AttractivePoint);
    f.Field("ItemNameTextID", m_ItemNameTextID);
    f.Field("ActivationHintTextID", m_ActivationHintTextID);
    f.Field("ActivationTextTextID", m_ActivationTextTextID);
    f.Field("BlockingTextID", m_BlockingTextID);
    f.Field("ActivationSound", m_ActivationSound);
    f.Field("ActivationFailedSound", m_ActivationFailedSound);
}

IRound* InteractiveObject::Round() const {
    return m_Round.Get();
}

engine::Transform* InteractiveObject::AttractivePoint() const {
    engine::GameObject* go = m_AttractivePoint.Get();
    return go ? &go->transform() : &transform();
}

void InteractiveObject::Initialize(IRound* director) {
    m_Round = director;
    m_Audio = GetComponent<engine::audio::AudioSource>();
    // An object without its own source borrows the round's; if that is missing too, m_Audio stays
    // empty and PlayOneShot does nothing.
    if (!m_Audio && director)
        if (IRoundAudio*  audio = director->Audio()) m_Audio = audio->InteractiveObjects();
    OnInitialized();
    // Set after the hook, so a subclass still sees IsInitialized() as false inside OnInitialized.
    m_IsInitialized = true;
}

void InteractiveObject::Reset() {
    if (m_IsResetable) OnReset();
}

std::string InteractiveObject::Text(int id) const {
    if (id <= 0) return {};
    return LocalizationManager::Of(world()).GetText(id);
}

const engine::AssetRef<engine::audio::AudioClip>* InteractiveObject::ActivationSound() const {
    return &m_ActivationSound;
}

void InteractiveObject::PlayOneShot(const engine::AssetRef<engine::audio::AudioClip>& clip) {
    if (!clip) return;
    if (engine::audio::AudioSource* audio = m_Audio.Get()) audio->PlayOneShot(clip);
}

bool InteractiveObject::IsEnemy(const ICharacter* agent) const {
    return agent && agent->IsEnemy();
}

InteractiveObject* InteractiveObject::GetFirstBlocker() const {
    for (const auto& ref : m_Blockers) {
        InteractiveObject* b = ref.Get();
        if (b && b->isActiveAndEnabled() && !b->IsFinished) return b;
    }
    return nullptr;
}

bool InteractiveObject::CanInteract(ICharacter* agent) {
    if (IsFinished || m_IsRemotelyControledItem) return false;
    // For an enemy CanBeUsedByAI decides alone: blockers and the activation item are not consulted
    // here.
    if (IsEnemy(agent)) return CanBeUsedByAI(agent);
    if (IsBlocked()) return false;
    if (IsActivationRequired()) {
        const IPlayer* player = agent ? agent->AsPlayer() : nullptr;
        const IPlayerItem* item = player ? player->HoldingItem() : nullptr;
        // While the object is locked, the held item alone decides and OnCanInteract is not asked.
        // A null agent, a non-player or an empty hand is refused.
        return item && item->ItemID() == m_ActivationItemID;
    }
    return OnCanInteract(agent);
}

bool InteractiveObject::Interact(ICharacter* agent) {
    if (!CanInteract(agent)) return false;
    Interact_Internal(agent);
    return true;
}

void InteractiveObject::SendNoise() {
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::Noise::Appeared, this);
}

namespace {
// Uses are numbered so the objects a use reaches know it; a use started while another runs
// (a scare a controlled object sets off) belongs to it.
thread_local unsigned g_LastUse = 0;
thread_local int g_UsesRunning = 0;
} // namespace

bool InteractiveObject::Interact_Internal(ICharacter* agent) {
    // Only the outermost call draws a number. If use 7 makes a hook call this on another object,
    // the count is already 1 and that object also gets 7. After the largest unsigned value the
    // first increment gives 0, which would match the initial m_LastUse, so a second one moves on
    // to 1.
    if (g_UsesRunning == 0 && ++g_LastUse == 0) ++g_LastUse; // 0 is "never used"
    ++g_UsesRunning;
    Activate(agent, g_LastUse);
    --g_UsesRunning;
    return true;
}

void InteractiveObject::Activate(ICharacter* agent, unsigned use) {
    if (m_LastUse == use) return;
    // Marked before anything is passed on: if A controls B and B controls A, the call coming back
    // to A returns at the test above.
    m_LastUse = use;
    if (const auto* sound = ActivationSound()) PlayOneShot(*sound);
    // Controlled objects act before this one's own hook and without CanInteract, so their locks
    // and blockers do not count; finished ones are left out.
    for (const auto& ref : m_RemotelyControlledItems)
        if (InteractiveObject* o = ref.Get(); o && !o->IsFinished) o->Activate(agent, use);
    OnInteraction(agent);
    if (IPlayer* player = agent ? agent->AsPlayer() : nullptr) {
        IPlayerItem* item = player->HoldingItem();
        // m_IsUnlocked changes only further down, so the item's own sound is heard just on the use
        // that unlocks.
        if (!m_IsUnlocked && item && !m_ActivationItemID.empty() && item->ItemID() == m_ActivationItemID)
            if (auto* activator = dynamic_cast<InteractiveObject*>(item))
                PlayOneShot(activator->OwnActivationSound());
        if (m_AttractEnemyChance > 0 && RollChance(m_AttractEnemyChance)) SendNoise();
    }
    if (m_FinishAfterActivation) {
        IsFinished = true;
        OnInteractionFinished(agent);
    }
    // Worked out before the flag below changes: with an activation item the first use gives true
    // and the next false; without one it stays false.
    m_LastUseUnlocked = !m_IsUnlocked && !m_ActivationItemID.empty();
    m_IsUnlocked = true;
    // Sent last, so listeners find the finished and unlocked flags already up to date.
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::InteractiveObject::Activated, this);
}

void InteractiveObject::State(engine::Fields& f) {
    BaseBehaviour::State(f);
    f.Field("IsFinished", IsFinished);
    f.Field("IsUnlocked", m_IsUnlocked);
}

} // namespace game
