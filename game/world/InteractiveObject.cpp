#include "game/world/InteractiveObject.h"

#include "game/core/bus/Messages.h"
#include "game/scene/GameplayDirector.h"

void InteractiveObject::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("FinishAfterActivation", m_FinishAfterActivation);
    f.Field("IsResetable", m_IsResetable);
}

void InteractiveObject::Initialize(GameplayDirector* director) {
    m_GameplayDirector = director;
    m_Audio = GetComponent<engine::audio::AudioSource>();
    OnInitialized();
    m_IsInitialized = true;
}

void InteractiveObject::Reset() {
    if (m_IsResetable) OnReset();
}

bool InteractiveObject::CanInteract(Agent* agent) {
    if (IsFinished) return false;
    return OnCanInteract(agent);
}

bool InteractiveObject::Interact(Agent* agent) {
    if (!CanInteract(agent)) return false;
    return Interact_Internal(agent);
}

bool InteractiveObject::Interact_Internal(Agent* agent) {
    OnInteraction(agent);
    if (m_FinishAfterActivation) {
        IsFinished = true;
        OnInteractionFinished(agent);
    }
    m_IsUnlocked = true;
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::InteractiveObject::Activated, this);
    return true;
}

GameplayDirector* InteractiveObject::GetGameplayDirector() const {
    return m_GameplayDirector.Get();
}
