/*
 * Holds what all scares share: the limit on firings, the running time, the look test and the
 * effects on the player. Initialize draws the limit and subscribes to the child triggers. A firing
 * passes through Activate, called directly or from a trigger, which asks the round's gate, counts,
 * lets the kind act through OnActivate and then starts sound, breathing and shake. OnUpdate counts
 * the time down for IsExpired, but nothing here calls Deactivate when it runs out.
 */
#include "game/world/ScaryObject.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "game/core/IPlayer.h"
#include "game/core/IRound.h"
#include "game/world/Zones.h"
#include "game/core/Tags.h"

namespace game {

namespace {
constexpr float kLookDot = 0.7f;
constexpr float kDirectionOnlyLookDot = 0.5f;

// A duration above 0 is its own, below 0 means the scare's, 0 means none (never called then).
float EffectDuration(float own, float scare) {
    return own > 0 ? own : scare;
}
} // namespace

void ScaryObject::EnemyCondition::Reflect(engine::Fields& f) {
    f.Field("IsDifferentFloor", IsDifferentFloor);
    f.Field("TeleportEnemy", TeleportEnemy);
    f.Field("CleanTarget", CleanTarget);
    f.Field("MinDistance", MinDistance);
}

void ScaryObject::PlayerBreathing::Reflect(engine::Fields& f) {
    f.Field("Duration", Duration);
    f.Field("Delay", Delay);
}

void ScaryObject::PlayerCameraShake::Reflect(engine::Fields& f) {
    f.Field("Duration", Duration);
    f.Field("Delay", Delay);
}

void ScaryObject::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("ActivationType", m_ActivationType);
    f.Field("EnemyConditions", m_EnemyCondition);
    f.Field("Activations", m_Activations);
    f.Field("Duration", m_Duration);
    f.Field("Range", m_Range);
    f.Field("LookAt", m_LookAt);
    f.Field("IsDirectionOnly", m_IsDirectionOnly);
    f.Field("ActivationSound", m_ActivationSound);
    f.Field("SoundDelay", m_SoundDelay);
    f.Field("Breathing", m_Breathing);
    f.Field("CameraShake", m_CameraShake);
}

void ScaryObject::State(engine::Fields& f) {
    BaseBehaviour::State(f);
    f.Field("CurrentActivations", m_CurrentActivations);
    f.Field("MaxActivations", m_MaxActivations);
    f.Field("EndTime", m_EndTime);
    int triggers = static_cast<int>(m_Triggers.size());
    f.Field("Triggers", triggers);
}

bool ScaryObject::IsInitialized() const {
    return m_Round.Get() != nullptr;
}

IRound* ScaryObject::Round() const {
    return m_Round.Get();
}

void ScaryObject::Initialize(IRound* director) {
    m_Round = director;
    std::vector<Trigger*> triggers;
    GetComponentsInChildren(triggers, true);
    m_Triggers.assign(triggers.begin(), triggers.end());
    const int draw = m_Activations.GetValue(Random());
    // A draw of 0 stands for no limit. Storing the largest int lets GetIsActivationReady compare
    // counts without a special case.
    m_MaxActivations = draw == 0 ? kUnlimitedActivations : draw;
    m_CurrentActivations = 0;
    m_EndTime = 0;
    // The kind's hook runs with triggers, limit and counters already set, but before this call
    // subscribes to the triggers.
    OnInitialize();
    for (const engine::Ref<Trigger>& ref : m_Triggers) {
        Trigger* t = ref.Get();
        if (!t) continue;
        t->RemoveEnter(this); // a second initialization must not subscribe twice
        t->Enter(this, [this](Trigger* trigger, engine::physics::Collider& shape) {
            OnTriggerActivatorEnter(trigger, shape);
        });
    }
}

void ScaryObject::Deinitialize() {
    OnDeinitialize();
    Unsubscribe();
}

void ScaryObject::Unsubscribe() {
    for (const engine::Ref<Trigger>& ref : m_Triggers)
        if (Trigger* t = ref.Get()) t->RemoveEnter(this);
}

void ScaryObject::OnDestroy() {
    Unsubscribe();
}

// The base restores nothing itself: count, limit and remaining time stay unless the kind's OnReset
// changes them. Initialize is what starts them afresh.
void ScaryObject::Reset() {
    OnReset();
}

bool ScaryObject::IsLookedAt() const {
    const engine::GameObject* target = m_LookAt.Get();
    if (!target) return true;
    const IRound* d = m_Round.Get();
    const IPlayer* player = d ? d->GetPlayer() : nullptr;
    const engine::Transform* camera = player ? player->Camera() : nullptr;
    // With a look point set, a missing round, player or camera counts as not looking.
    if (!camera) return false;
    engine::Vec3 toTarget = target->transform().position() - camera->position();
    toTarget.y = 0;
    // A point straight above or below the eye has no direction to face.
    if (glm::dot(toTarget, toTarget) < 1e-8f) return false;
    // Only the target's direction is flattened; the camera keeps its pitch. Facing the target but
    // looking 50 degrees up gives about 0.64, which fails 0.7 and passes 0.5.
    const float dot = glm::dot(glm::normalize(camera->forward()), glm::normalize(toTarget));
    return dot >= (m_IsDirectionOnly ? kDirectionOnlyLookDot : kLookDot);
}

bool ScaryObject::GetIsActivationReady() {
    return isActiveAndEnabled() && IsLookedAt() && !IsRunning() && m_CurrentActivations < m_MaxActivations;
}

bool ScaryObject::Activate(engine::physics::Collider* shape) {
    IRound* d = m_Round.Get();
    IScareGate*  manager = d ? d->Scares() : nullptr;
    // Readiness is not tested here, only the gate's answer counts. A refusal leaves count, time
    // and player untouched.
    if (!manager || !manager->CanActivate(this)) return false;
    ++m_CurrentActivations;
    // Seconds left, not a clock time. A duration of 0 leaves it at 0, and IsExpired then stays
    // false because it asks for a duration above 0.
    m_EndTime = m_Duration;
    manager->TraceFired(*this);
    // Called after counting, so the kind already sees this firing in CurrentActivations and
    // EndTime.
    OnActivate(shape);
    PlayActivationSound();
    IPlayer* player = d->GetPlayer();
    // With a scare of 4 s, a breathing duration of -1 lasts 4 s, 2 lasts 2 s, and 0 skips the
    // call.
    if (player && m_Breathing.Duration != 0)
        player->StartBreathing(EffectDuration(m_Breathing.Duration, m_Duration), m_Breathing.Delay);
    if (player && m_CameraShake.Duration != 0)
        player->StartCameraShake(EffectDuration(m_CameraShake.Duration, m_Duration), m_CameraShake.Delay);
    return true;
}

void ScaryObject::PlayActivationSound() {
    if (!m_ActivationSound.Get()) return;
    const IRound* d = m_Round.Get();
    const IRoundAudio*  audio = d ? d->Audio() : nullptr;
    engine::audio::AudioSource* channel = audio ? audio->Scary() : nullptr;
    if (!channel) return;
    if (m_SoundDelay <= 0) {
        channel->PlayOneShot(m_ActivationSound);
        return;
    }
    // A delayed start plays the channel's own clip, so it replaces whatever clip was set there
    // before.
    channel->SetClip(m_ActivationSound);
    channel->PlayDelayed(m_SoundDelay);
}

void ScaryObject::Deactivate() {
    m_EndTime = 0;
    OnDeactivate();
}

void ScaryObject::OnUpdate() {
    // The last step may go below 0, for example 0.01 - 0.016 = -0.006, which is why IsExpired
    // tests for 0 or less.
    if (m_EndTime > 0) m_EndTime -= DeltaTime();
}

void ScaryObject::OnTriggerActivatorEnter(Trigger* trigger, engine::physics::Collider& shape) {
    if (!shape.gameObject().CompareTag(kPlayerTag)) return;
    // The trigger counts only entries that really fired the scare; a refused one leaves its count
    // alone.
    if (Activate(&shape) && trigger) trigger->AddActivation();
}

} // namespace game
