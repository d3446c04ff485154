/*
 * Gives three kinds of scare their effect: playing a pair of sounds, releasing and pushing
 * physical objects, or working an interactive object. ScaryObject::Activate reaches each through
 * OnActivate, and the sound and interaction kinds also add conditions to GetIsActivationReady. The
 * sound kind spreads its work over a routine and remembers between firings which pairs are left
 * and how long to pause. The other two do their work within the call.
 */
#include "game/world/ScaryObjectKinds.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/IPlayer.h"
#include "game/core/IRound.h"
#include "game/world/AnimatedInteractiveObjects.h"
#include "game/world/InteractiveObject.h"
#include "game/world/NoiseMakingItems.h"

namespace game {

// SoundScaryObject

void SoundScaryObject::SoundData::Reflect(engine::Fields& f) {
    f.Field("Primary", Primary);
    f.Field("Secondary", Secondary);
    f.Field("MixAt", MixAt);
}

SoundScaryObject::SoundScaryObject() {
    m_Available.reserve(16);
}

void SoundScaryObject::Reflect(engine::Fields& f) {
    ScaryObject::Reflect(f);
    f.Field("SoundData", m_SoundData);
    f.Field("RandomPick", m_RandomPick);
    f.Field("ReuseTime", m_ReuseTime);
}

void SoundScaryObject::State(engine::Fields& f) {
    ScaryObject::State(f);
    bool running = IsRoutineRunning(m_Routine);
    f.Field("IsRunning", running);
    f.Field("ReactivationTime", m_ReactivationTime);
    int available = static_cast<int>(m_Available.size());
    f.Field("Available", available);
    f.Field("LastPlayed", m_LastPlayed);
}

void SoundScaryObject::OnInitialize() {
    m_Audio = GetComponent<engine::audio::AudioSource>();
    // An empty list makes the next routine refill it, so after initialization the whole set of
    // sounds is open again.
    m_Available.clear();
    m_ReactivationTime = 0;
    m_LastPlayed = -1;
}

bool SoundScaryObject::GetIsActivationReady() {
    return ScaryObject::GetIsActivationReady() && m_ReactivationTime <= 0;
}

void SoundScaryObject::OnActivate(engine::physics::Collider*) {
    // The earlier routine has to end first, or two of them would draw from m_Available and set the
    // pause side by side.
    ForceStop();
    m_Routine = StartRoutine(SoundRoutine());
}

void SoundScaryObject::ForceStop() {
    if (engine::audio::AudioSource* a = m_Audio.Get()) a->Stop();
    if (IsRoutineRunning(m_Routine)) {
        StopRoutine(m_Routine);
        // A routine cut short never reaches the line that sets its pause, so none is left
        // standing. If the routine had already ended, its pause is kept.
        m_ReactivationTime = 0;
    }
}

engine::Routine SoundScaryObject::SoundRoutine() {
    // Refilled only when used up, so each entry plays once before one repeats. With three entries
    // and no random pick the last is taken each time: 2, 1, 0, then 2 again.
    if (m_Available.empty())
        for (int i = 0; i < static_cast<int>(m_SoundData.size()); ++i)
            m_Available.push_back(i);
    if (m_Available.empty()) {
        // Nothing to play: silence, and nothing to wait for afterwards.
        if (engine::audio::AudioSource* a = m_Audio.Get()) a->Stop();
        m_ReactivationTime = 0;
        co_return;
    }
    const size_t pick = m_RandomPick
                            ? static_cast<size_t>(Random().Range(0, static_cast<int>(m_Available.size())))
                            : m_Available.size() - 1;
    const int index = m_Available[pick];
    // Removed before it plays, so an entry whose routine is stopped midway still counts as used.
    m_Available.erase(m_Available.begin() + static_cast<std::ptrdiff_t>(pick));
    m_LastPlayed = index;

    const SoundData& sound = m_SoundData[static_cast<size_t>(index)];
    const engine::audio::AudioClip* primary = sound.Primary.Get();
    // A missing primary has length 0, so the secondary starts without a real wait.
    const float primaryLength = primary ? primary->length : 0.f;
    if (engine::audio::AudioSource* a = m_Audio.Get(); a && primary) a->PlayOneShot(sound.Primary);
    // MixAt is a share of the primary's length: 4 s at 0.75 starts the secondary after 3 s.
    const float firstWait = primaryLength * sound.MixAt;
    co_await engine::wait::Seconds{firstWait};

    // Looked up again by index, so no reference into the vector has to stay valid across the wait.
    const SoundData& again = m_SoundData[static_cast<size_t>(index)];
    const engine::audio::AudioClip* secondary = again.Secondary.Get();
    const float secondaryLength = secondary ? secondary->length : 0.f;
    if (engine::audio::AudioSource* a = m_Audio.Get(); a && secondary) a->PlayOneShot(again.Secondary);
    // Waits for whichever sound ends later. In the example above 1 s of the primary remains; with
    // a secondary of 2 s the wait is 2 s, 5 s in all.
    co_await engine::wait::Seconds{std::max(primaryLength - firstWait, secondaryLength)};

    // Drawn once both sounds are over, so the reuse time runs from their end and not from the
    // firing.
    m_ReactivationTime = m_ReuseTime.GetValue(Random());
}

void SoundScaryObject::OnUpdate() {
    ScaryObject::OnUpdate();
    if (m_ReactivationTime > 0) m_ReactivationTime -= DeltaTime();
}

// PhysicalScaryObject

void PhysicalScaryObject::ObjectData::Reflect(engine::Fields& f) {
    f.Field("Object", Object);
    f.Field("ForcePoint", ForcePoint);
    f.Field("Force", Force);
}

void PhysicalScaryObject::Reflect(engine::Fields& f) {
    ScaryObject::Reflect(f);
    f.Field("Data", m_Data);
}

void PhysicalScaryObject::State(engine::Fields& f) {
    ScaryObject::State(f);
    int objects = static_cast<int>(m_Data.size());
    f.Field("Objects", objects);
}

void PhysicalScaryObject::OnActivate(engine::physics::Collider* shape) {
    // A scare fired by the scan has no shape; the hanging items still need the player's body
    // to fall through.
    engine::physics::Collider* playerShape = shape;
    if (!playerShape)
        if (const IRound* d = Round())
            if (IPlayer* p = d->GetPlayer()) playerShape = p->Body();
    for (const ObjectData& entry : m_Data) {
        engine::GameObject* object = entry.Object.Get();
        if (!object) continue;
        // A hanging item starts its fall through its own handler, which ignores the call if it has
        // already fallen. It then goes on to the push below like any other object.
        if (auto* hanging = object->GetComponent<HangingNoiseMakingItem>(); hanging && playerShape)
            hanging->OnPlayerTriggerEnter(*playerShape);
        auto* body = object->GetComponent<engine::physics::Rigidbody>();
        if (!body) continue;
        // A kinematic body does not respond to forces, so it must be released before the impulse.
        if (body->isKinematic()) {
            body->SetKinematic(false);
            body->SetUseGravity(true);
        }
        const engine::GameObject* point = entry.ForcePoint.Get();
        // Without a force point the object is only released, not pushed.
        if (!point) continue;
        const engine::Vec3 toPoint = point->transform().position() - object->transform().position();
        if (glm::dot(toPoint, toPoint) < 1e-8f) continue; // no direction to push in
        // The push goes towards the point, and its distance does not matter: with a Force of 3, a
        // point 2 m or 20 m away gives the same impulse of 3.
        body->AddForce(glm::normalize(toPoint) * entry.Force, engine::physics::ForceMode::Impulse);
    }
}

// InteractionScaryObject

const engine::EnumInfo& DescribeEnum(EOpenActionType) {
    static const engine::EnumInfo info{"EOpenActionType", {{"Any", 0}, {"Open", 1}, {"Close", 2}}};
    return info;
}

void InteractionScaryObject::Reflect(engine::Fields& f) {
    ScaryObject::Reflect(f);
    f.Field("Interaction", m_Interaction);
    f.Field("OpenType", m_OpenType);
}

void InteractionScaryObject::State(engine::Fields& f) {
    ScaryObject::State(f);
    f.Field("OpenType", m_OpenType);
    bool has = m_Interaction.Get() != nullptr;
    f.Field("HasInteraction", has);
}

bool InteractionScaryObject::GetIsActivationReady() {
    if (!ScaryObject::GetIsActivationReady()) return false;
    const auto* openable = dynamic_cast<const OpenableInteractiveObject*>(m_Interaction.Get());
    // Only openable objects have a state to compare. Any other object, or none at all, leaves the
    // base answer standing.
    if (!openable) return true;
    switch (m_OpenType) {
    case EOpenActionType::Open:
        // Ready only if the firing would change something: a scare that opens waits for a closed
        // object, one that closes for an open one.
        return !openable->IsOpen();
    case EOpenActionType::Close:
        return openable->IsOpen();
    case EOpenActionType::Any:
        return true;
    }
    return true;
}

void InteractionScaryObject::OnActivate(engine::physics::Collider*) {
    InteractiveObject* object = m_Interaction.Get();
    if (!object) return;
    if (auto* openable = dynamic_cast<OpenableInteractiveObject*>(object)) {
        // One change per firing: an open door that closes must not open again at once.
        if (openable->IsOpen()) {
            // The state is tested again because Activate does not ask for readiness itself. An
            // open object closes for Close and Any and is left alone for Open; the branch below
            // mirrors this.
            if (m_OpenType != EOpenActionType::Open) openable->ForceClose();
        } else if (m_OpenType != EOpenActionType::Close) {
            openable->ForceOpen();
        }
        return;
    }
    // The null agent means no one is using it: CanInteract is skipped, and Activate neither plays
    // a held item's sound nor rolls for noise. If a use is already running, this call joins it and
    // skips an object that use has reached.
    object->Interact_Internal(nullptr);
}

} // namespace game
