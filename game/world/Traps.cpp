/*
 * Runs a trap through one use: Spawn arms it and sets its end time, a touch by the player closes
 * it, and Despawn lets the player go and starts the routine that hands the trap back. Initialize
 * has to come before Spawn, or the animator is not known and nothing moves. The held player, the
 * finished flag and the end time are the state these steps share.
 */
#include "game/world/Traps.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/physics/Collider.h"
#include "game/core/bus/Messages.h"
#include "game/core/IPlayer.h"
#include "game/core/IRound.h"
#include "game/core/Tags.h"

namespace game {

using engine::Vec3;

void Trap::Sounds::Reflect(engine::Fields& f) {
    f.Field("Spawned", Spawned);
    f.Field("Triggered", Triggered);
    f.Field("Despawned", Despawned);
}

void Trap::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("Duration", m_Duration);
    f.Field("DisarmDuration", m_DisarmDuration);
    f.Field("Sounds", m_Sounds);
    f.Field("TrapID", m_TrapID);
}

void Trap::State(engine::Fields& f) {
    BaseBehaviour::State(f);
    f.Field("IsFinished", m_IsFinished);
    float endTime = static_cast<float>(m_EndTime);
    f.Field("EndTime", endTime);
    bool caught = m_Player.Get() != nullptr;
    f.Field("HasVictim", caught);
}

IRound* Trap::Round() const {
    return m_Director.Get();
}

IPlayer* Trap::Victim() const {
    return m_Player.Get();
}

void Trap::Initialize(IRound* director) {
    m_Director = director;
    m_Animator = GetComponentInChildren<engine::anim::Animator>(true);
    if (engine::anim::Animator* a = m_Animator.Get()) m_AnimParamID = a->ParameterId("activate");
    m_IsInitialized = true;
}

void Trap::Play(const engine::AssetRef<engine::audio::AudioClip>& clip) {
    if (!m_Audio) m_Audio = GetComponent<engine::audio::AudioSource>();
    if (engine::audio::AudioSource* a = m_Audio.Get(); a && clip.Get()) a->PlayOneShot(clip);
}

void Trap::Spawn() {
    m_IsFinished = false;
    // With a duration of 30, a trap spawned at 100 goes at 130. A catch at 125 does not move that,
    // so the player is held for about 5 seconds.
    m_EndTime = SceneTime() + m_Duration;
    SetActive(true);
    Play(m_Sounds.Spawned);
}

void Trap::OnUpdate() {
    // The end time stays passed, so without the routine check each frame would restart the
    // two-frame wait and it would never finish.
    if (SceneTime() >= m_EndTime && !IsRoutineRunning(m_DespawnRoutine)) Despawn();
}

void Trap::OnTriggerEnter(engine::physics::Collider& other) {
    if (m_IsFinished || !other.gameObject().CompareTag(kPlayerTag)) return;
    IPlayer* player = other.GetComponentInParent<IPlayer>();
    // A hidden player slips through, and the trap stays armed.
    if (!player || player->Hidden()) return;
    // Set before the messages go out, so that their receivers can already ask for the victim.
    m_Player = player;
    if (engine::anim::Animator* a = m_Animator.Get()) a->SetBool(m_AnimParamID, true);
    Messages* bus = Messages::In(world());
    if (bus) bus->Send(MessageID::Trap::Triggered, this);
    player->DisableMovement(false);
    player->SetInsideTrap(true);
    if (bus) bus->Send(MessageID::Noise::Appeared, this);
    Play(m_Sounds.Triggered);
    m_IsFinished = true;
}

void Trap::Despawn() {
    if (IPlayer* p = m_Player.Get()) {
        p->EnableMovement();
        p->SetInsideTrap(false);
    }
    // Cleared so that a second call does not free the player again; that call does start the wait
    // over.
    m_Player = nullptr;
    StopRoutine(m_DespawnRoutine);
    m_DespawnRoutine = StartRoutine(DespawnRoutine());
}

void Trap::Deactivate() {
    Play(m_Sounds.Despawned);
    Despawn();
}

engine::Routine Trap::DespawnRoutine() {
    if (engine::anim::Animator* a = m_Animator.Get()) a->SetBool(m_AnimParamID, false);
    co_await engine::wait::NextFrame{};
    if (engine::anim::Animator* a = m_Animator.Get()) a->Play("ArmatureAction", 0);
    co_await engine::wait::NextFrame{};
    ReturnToCache(); // stops this routine too, which still runs to its end
    if (Despawned) Despawned(this);
}

void Trap::ReturnToCache() {
    m_Player = nullptr;
    // The delegate runs while the trap is still active; with none set, the trap is just switched
    // off.
    if (m_ReturnToCache) m_ReturnToCache(this);
    SetActive(false);
}

} // namespace game
