/*
 * Turns the player's touch into a sound and a noise message on the bus. OnTriggerEnter lets only
 * the player through to OnPlayerTriggerEnter. There the base item sounds at once and is pushed,
 * while the hanging one is let go and sounds later, from FixedUpdate, on meeting the ground or
 * running out of time. Both use MakeNoise, which holds back repeats, and both return on reset to
 * the pose stored by Initialize.
 */
#include "game/world/NoiseMakingItems.h"

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Queries.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/bus/Messages.h"
#include "game/core/IRound.h"
#include "game/core/Tags.h"

namespace game {

void NoiseMakingItem::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("Sound", m_Sound);
    f.Field("ReactivationDelay", m_ReactivationDelay);
    f.Field("Force", m_Force);
    f.Field("PushHeight", m_PushHeight);
}

IRound* NoiseMakingItem::Round() const {
    return m_Director.Get();
}
engine::physics::Rigidbody* NoiseMakingItem::Body() const {
    return m_Rigidbody.Get();
}

void NoiseMakingItem::Initialize(IRound* director) {
    m_IsInitialized = true;
    m_Director = director;
    m_Rigidbody = GetComponent<engine::physics::Rigidbody>();
    // The pose is read before the OnInitialized hook, so a subclass that moves the item there does
    // not change where a reset puts it.
    m_PositionBackup = transform().position();
    m_RotationBackup = transform().rotation();
    OnInitialized();
}

void NoiseMakingItem::OnReset() {
    transform().SetPosition(m_PositionBackup);
    transform().SetRotation(m_RotationBackup);
}

void NoiseMakingItem::MakeNoise() {
    // Without a clip the item is silent to the enemy too: no message is sent and no delay starts.
    if (!m_Sound.Get()) return;
    const IRound* d = m_Director.Get();
    if (m_NextActivationTime > SceneTime() || !d || !d->GameRunning()) return;
    // A missing audio channel only mutes the clip; the delay and the message still follow.
    if (const IRoundAudio*  audio = d->Audio())
        if (engine::audio::AudioSource* noises = audio->Noises()) noises->PlayOneShot(m_Sound);
    // With a delay of 2, a noise at 10 s blocks further ones until 12 s; at exactly 12 s the next
    // one passes.
    m_NextActivationTime = SceneTime() + m_ReactivationDelay;
    ReportNoise();
}

void NoiseMakingItem::ReportNoise() {
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::Noise::Appeared, this);
}

void NoiseMakingItem::OnTriggerEnter(engine::physics::Collider& other) {
    if (IsFinished() || !other.gameObject().CompareTag(kPlayerTag)) return;
    OnPlayerTriggerEnter(other);
}

void NoiseMakingItem::OnPlayerTriggerEnter(engine::physics::Collider& playerShape) {
    MakeNoise();
    // Pushed even when the delay kept it quiet: for one step, high up, so it tips over and rolls
    // off at about a walk rather than flying away at once.
    if (engine::physics::Rigidbody* body = Body()) {
        engine::Vec3 push = playerShape.transform().forward();
        push.y = 0;
        // Once flattened, a forward that points straight up or down has almost no length left, and
        // normalizing it would give a meaningless direction.
        if (glm::length(push) < 1e-4f) return;
        push = glm::normalize(push) * m_Force;
        body->AddForceAtPosition(push, Position() + transform().up() * m_PushHeight,
                                 engine::physics::ForceMode::Force);
    }
}

void HangingNoiseMakingItem::Reflect(engine::Fields& f) {
    NoiseMakingItem::Reflect(f);
    f.Field("GroundHitTest", m_GroundHitTest);
    f.Field("HitTestDistance", m_HitTestDistance);
}

void HangingNoiseMakingItem::OnInitialized() {
    m_IsFinished = false;
    m_GroundLayerMask = world().layers().GetMask({"Default"}).value;
}

void HangingNoiseMakingItem::IgnorePlayer(bool ignore) {
    engine::physics::Collider* player = m_ActivatingShape.Get();
    // Nothing to do until a player shape has set the item off, as on a reset before the first
    // fall.
    if (!player) return;
    std::vector<engine::physics::Collider*> shapes;
    GetComponentsInChildren(shapes, true);
    for (engine::physics::Collider* c : shapes)
        if (!c->isTrigger()) world().physics().IgnoreCollision(*c, *player, ignore);
}

void HangingNoiseMakingItem::OnPlayerTriggerEnter(engine::physics::Collider& playerShape) {
    // Needed here as well as in OnTriggerEnter, because PhysicalScaryObject calls this method
    // directly; a second call would restart the fall and its deadline.
    if (m_IsFinished) return;
    if (engine::physics::Rigidbody* body = Body()) body->SetKinematic(false);
    m_IsFalling = true;
    // Must be stored before IgnorePlayer, which reads it, and is kept so that a reset can undo the
    // same pairs.
    m_ActivatingShape = &playerShape;
    m_IsFinished = true;
    m_ReportTime = SceneTime() + 2;
    IgnorePlayer(true); // it falls through the player
}

void HangingNoiseMakingItem::FixedUpdate() {
    if (!m_IsFalling) return;
    // The deadline ends a fall that never finds ground: released at 10 s, the item sounds at the
    // first physics step after 12 s at the latest.
    if (SceneTime() > m_ReportTime) {
        m_IsFalling = false;
        MakeNoise();
        return;
    }
    const engine::GameObject* test = m_GroundHitTest.Get();
    // Without a probe object the cast starts at the item itself and reaches 1 m, not
    // m_HitTestDistance.
    const engine::Vec3 from = test ? test->transform().position() : Position();
    const float distance = test ? m_HitTestDistance : 1.f;
    engine::physics::RaycastHit hit;
    if (engine::physics::SphereCast(world(), from, 0.1f, engine::Vec3(0, -1, 0), distance, hit,
                                    m_GroundLayerMask, engine::physics::QueryTriggers::Ignore)) {
        m_IsFalling = false;
        MakeNoise();
    }
}

void HangingNoiseMakingItem::OnReset() {
    NoiseMakingItem::OnReset();
    // Kinematic again, so the item hangs at the restored pose instead of dropping from it.
    if (engine::physics::Rigidbody* body = Body()) body->SetKinematic(true);
    m_ReportTime = 0;
    m_IsFinished = false;
    m_IsFalling = false;
    IgnorePlayer(false);
}

void NoiseMakingItem::State(engine::Fields& f) {
    BaseBehaviour::State(f);
    float next = static_cast<float>(m_NextActivationTime);
    f.Field("NextActivationTime", next);
}

void HangingNoiseMakingItem::State(engine::Fields& f) {
    NoiseMakingItem::State(f);
    f.Field("IsFinished", m_IsFinished);
    f.Field("IsFalling", m_IsFalling);
}

} // namespace game
