/*
 * Lets the level react to bodies in its volumes: it calls subscribers, asks for hints, strikes the
 * enemy, moves hanging bodies, and switches items on or off for the round. Initialize stores the
 * director first and then runs the class's own OnInitialized, which may read it. Until then a kill
 * zone hears no lever and a hanging body has no animator to move. Enter and exit callbacks
 * remember who is inside, and a bus message or a later frame may act on that.
 */
#include "game/world/Zones.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "game/core/bus/Messages.h"
#include "game/core/settings/GameSettings.h"
#include "game/core/settings/UserSettings.h"
#include "game/core/ICharacter.h"
#include "game/core/IRound.h"
#include "game/world/AnimatedInteractiveObjects.h"
#include "game/core/Tags.h"

namespace game {

const engine::EnumInfo& DescribeEnum(EHintZone) {
    static const engine::EnumInfo info{"EHintZone", {{"None", 0}, {"Crouch", 1}}};
    return info;
}

IRound* ZoneObject::Round() const {
    return m_Director.Get();
}

void ZoneObject::Initialize(IRound* director) {
    m_Director = director;
    m_IsInitialized = true;
    OnInitialized();
}

// Trigger

void Trigger::Reflect(engine::Fields& f) {
    ZoneObject::Reflect(f);
    f.Field("MaxActivations", m_MaxActivations);
}

void Trigger::State(engine::Fields& f) {
    ZoneObject::State(f);
    f.Field("Activations", m_Activations);
}

void Trigger::Enter(const void* owner, Handler handler) {
    m_Enter.push_back({owner, std::move(handler)});
}
void Trigger::Leave(const void* owner, Handler handler) {
    m_Leave.push_back({owner, std::move(handler)});
}
void Trigger::RemoveEnter(const void* owner) {
    std::erase_if(m_Enter, [owner](const Subscriber& s) { return s.owner == owner; });
}
void Trigger::RemoveLeave(const void* owner) {
    std::erase_if(m_Leave, [owner](const Subscriber& s) { return s.owner == owner; });
}

void Trigger::Deinitialize() {
    m_Enter.clear();
    m_Leave.clear();
}

// Entering does not count by itself; the trigger's user has to call this. With a limit of 3 the
// count goes 1, 2, 3 and stays there; with 0, meaning no limit, it stays 0.
void Trigger::AddActivation() {
    if (m_MaxActivations != 0) m_Activations = std::min(m_Activations + 1, m_MaxActivations);
}

void Trigger::OnTriggerEnter(engine::physics::Collider& other) {
    if (!m_IsInitialized || (m_MaxActivations != 0 && m_Activations >= m_MaxActivations)) return;
    for (size_t i = 0; i < m_Enter.size(); ++i) // a handler may add one; it waits for the next body
        m_Enter[i].handler(this, other);
}

// Neither the limit nor initialization is checked here, so a body that came in before the limit
// was reached is still reported as it leaves.
void Trigger::OnTriggerExit(engine::physics::Collider& other) {
    for (size_t i = 0; i < m_Leave.size(); ++i)
        m_Leave[i].handler(this, other);
}

// HintZone

void HintZone::Reflect(engine::Fields& f) {
    Trigger::Reflect(f);
    f.Field("HintType", m_Zone);
    f.Field("FinishedInteraction", m_FinishedInteraction);
}

// A door is never used up, so for an object a use does not finish the wait ends once it has
// been used, or stands open (a scare may have opened it).
bool HintZone::IsBlocked() const {
    const InteractiveObject* o = m_FinishedInteraction.Get();
    if (!o || o->IsFinished) return false;
    // An object that a use finishes blocks until it is marked finished; whether it is unlocked or
    // open does not matter.
    if (o->FinishAfterActivation()) return true;
    if (o->IsUnlocked()) return false;
    const auto* openable = dynamic_cast<const OpenableInteractiveObject*>(o);
    // A shut door not yet unlocked blocks, and so does a locked object that cannot open at all.
    return !openable || !openable->IsOpen();
}

void HintZone::OnTriggerEnter(engine::physics::Collider& other) {
    Trigger::OnTriggerEnter(other);
    m_IsEnterReported = false;
    if (!other.gameObject().CompareTag(kPlayerTag)) return;
    IsPlayerInside = true;
    // The flag stays false, so OnUpdate asks for the hint once the block is gone.
    if (IsBlocked()) return;
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::Hint::ZoneEnter, this);
    m_IsEnterReported = true;
}

void HintZone::OnUpdate() {
    if (!IsPlayerInside || m_IsEnterReported || IsBlocked()) return;
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::Hint::ZoneEnter, this);
    m_IsEnterReported = true;
}

void HintZone::OnTriggerExit(engine::physics::Collider& other) {
    Trigger::OnTriggerExit(other);
    if (!other.gameObject().CompareTag(kPlayerTag)) return;
    IsPlayerInside = false;
    // A hint asked for is taken back even when its door has shut since.
    if (!m_IsEnterReported && IsBlocked()) return;
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::Hint::ZoneExit, this);
}

// KillZone

void KillZone::Reflect(engine::Fields& f) {
    ZoneObject::Reflect(f);
    f.Field("Activator", m_Activator);
}

IEnemy* KillZone::EnemyInside() const {
    return m_EnemyInside.Get();
}

void KillZone::OnInitialized() {
    // The flag keeps a second Initialize from subscribing twice.
    if (Messages* bus = Messages::In(world()); bus && !m_Subscribed) {
        bus->Subscribe(MessageID::InteractiveObject::Activated, this,
                       MessageCallback::Of<&KillZone::OnLeverActivated>(this));
        m_Subscribed = true;
    }
}

void KillZone::OnDestroy() {
    if (Messages* bus = Messages::In(world()); bus && m_Subscribed)
        bus->Unsubscribe(MessageID::InteractiveObject::Activated, this,
                         MessageCallback::Of<&KillZone::OnLeverActivated>(this));
    m_Subscribed = false;
}

void KillZone::OnTriggerEnter(engine::physics::Collider& other) {
    if (other.isTrigger()) return; // the enemy's senses reach far beyond its body
    if (IEnemy* e = other.GetComponentInParent<IEnemy>()) m_EnemyInside = e;
}

void KillZone::OnTriggerExit(engine::physics::Collider& other) {
    if (other.isTrigger()) return;
    // A newcomer replaces the enemy remembered before. If A enters, then B, and A leaves, B stays
    // remembered.
    if (IEnemy* e = other.GetComponentInParent<IEnemy>(); e && m_EnemyInside.Get() == e)
        m_EnemyInside = nullptr;
}

void KillZone::OnLeverActivated(engine::Object* sender, const MessagePayload&) {
    InteractiveObject* activator = m_Activator.Get();
    // Other objects send this message too. The null check is needed because an empty sender would
    // otherwise equal an unset activator.
    if (!activator || sender != activator) return;
    // A lever or hatch strikes as it closes.
    if (const auto* openable = dynamic_cast<const OpenableInteractiveObject*>(activator);
        openable && openable->IsOpen())
        return;
    // Relies on IsOpen giving the new state by the time the message arrives. An activator that is
    // not openable strikes at each use.
    if (IEnemy* enemy = m_EnemyInside.Get()) enemy->Kill();
}

// Hanging bodies

void HangingBody::OnInitialized() {
    m_Animator = GetComponentInChildren<engine::anim::Animator>(true);
    if (engine::anim::Animator* a = m_Animator.Get()) m_StateParam = a->ParameterId("state");
}

void HangingBody::SetState(int state) {
    if (engine::anim::Animator* a = m_Animator.Get()) a->SetInt(m_StateParam, state);
}

// The resting state has to be stored in m_Param, since LateUpdate writes that value back and a
// bare SetState would be lost.
void HangingBody::Idle() {
    SetState(1);
    m_Param = 1;
}

void HangingBody::Stop() {
    SetState(0);
    m_Param = 0;
}

void HangingBody::OnTriggerEnter(engine::physics::Collider& other) {
    // For a body resting at 1, a touch sets 2 and the next LateUpdate sets 1 again, so m_Param is
    // left alone here.
    if (other.gameObject().CompareTag(kPlayerTag)) SetState(2);
}

void HangingBody::LateUpdate() {
    SetState(m_Param);
} // a touch lasts one frame

void DungeonAnimatedZone::OnInitialized() {
    m_Bodies.clear();
    m_Bodies.reserve(4);
    // The bodies are collected once, as plain pointers: they have to live as long as the zone uses
    // them, and one added later is not moved.
    GetComponentsInChildren(m_Bodies, true);
}

void DungeonAnimatedZone::OnTriggerEnter(engine::physics::Collider& other) {
    if (!other.gameObject().CompareTag(kPlayerTag)) return;
    for (HangingBody* b : m_Bodies)
        b->Idle();
}

void DungeonAnimatedZone::OnTriggerExit(engine::physics::Collider& other) {
    if (!other.gameObject().CompareTag(kPlayerTag)) return;
    for (HangingBody* b : m_Bodies)
        b->Stop();
}

// Items of a difficulty or a mode

void DifficultyControlledItem::Reflect(engine::Fields& f) {
    ZoneObject::Reflect(f);
    f.Field("MinDifficulty", m_MinDifficulty);
}

void DifficultyControlledItem::OnInitialized() {
    const IRound* d = m_Director.Get();
    const DifficultySettings* settings = d ? d->Difficulty() : nullptr;
    // No round or no settings counts as practice, and the item then keeps the active state it had.
    const EDifficulty difficulty = settings ? settings->Type : EDifficulty::Practice;
    if ((d && d->ExtraLocks()) || difficulty == EDifficulty::Practice) return;
    // Compares the enum numbers, so difficulties have to be numbered from easiest to hardest.
    SetActive(static_cast<int>(difficulty) >= static_cast<int>(m_MinDifficulty));
}

void GameModeControlledItem::Reflect(engine::Fields& f) {
    ZoneObject::Reflect(f);
    f.Field("GameMode", m_GameMode);
}

void GameModeControlledItem::OnInitialized() {
    EGameMode mode = UserSettings::GetGameMode(world());
    // The user's setting wins; the round's mode is asked for just when that one is not set.
    if (mode == EGameMode::NotSet && m_Director) mode = m_Director->GameMode();
    SetActive(mode == m_GameMode);
}

// Goes by the director reference and not by the base's flag, so it is false whenever that
// reference gives no director.
bool GameModeControlledItem::IsInitialized() const {
    return m_Director.Get() != nullptr;
}

void HintZone::State(engine::Fields& f) {
    Trigger::State(f);
    f.Field("IsPlayerInside", IsPlayerInside);
    f.Field("IsEnterReported", m_IsEnterReported);
}

void KillZone::State(engine::Fields& f) {
    ZoneObject::State(f);
    bool inside = m_EnemyInside.Get() != nullptr;
    f.Field("IsEnemyInside", inside);
}

void HangingBody::State(engine::Fields& f) {
    ZoneObject::State(f);
    // A passing touch does not show here, as it is not stored in m_Param.
    f.Field("RestingState", m_Param);
}

} // namespace game
