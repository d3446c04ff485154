/*
 * Runs the tutorial as a small state machine over six steps. OnInitialize calls StartSteps only
 * when the finished flag reads false; that fills the steps and registers the input and message
 * listeners. OnUpdate waits out the start delay, then ChooseStep keeps or replaces the current
 * step, while the listeners for the player's actions call Finish and, save for hiding, give up
 * their subscriptions. Taking an item or entering a trigger can also make a step current directly.
 * m_Subscriptions records what is still registered, so OnDestroy removes just the rest.
 */
#include "game/round/TutorialManager.h"

#include <algorithm>
#include <cmath>

#include "engine/touch/Controls.h"
#include "game/core/IRoundViews.h"
#include "game/core/bus/Messages.h"
#include "game/core/settings/GameSettings.h"
#include "game/core/settings/UserSettings.h"
#include "game/player/InputController.h"
#include "game/player/Player.h"
#include "game/flow/GameScene.h"
#include "game/world/CollectableInteractiveObject.h"

namespace game {

namespace {

// Step casts the enum value to an index, so this order has to match the numbers of ETutorialType.
// It is also the order in which ChooseStep offers the steps.
constexpr ETutorialType kOrder[] = {ETutorialType::Movement, ETutorialType::Look,     ETutorialType::Crouch,
                                    ETutorialType::TakeItem, ETutorialType::DropItem, ETutorialType::Hide};

} // namespace

// TutorialInfo

TutorialManager::TutorialInfo::TutorialInfo(const TutorialData* settings) : Settings(settings) {
    if (settings) Type = settings->Type;
}

bool TutorialManager::TutorialInfo::IsFinished(double now) {
    // Expiration starts as a huge negative number, so a step that was never shown fails the
    // Expiration > 0 test and cannot run out. With a duration of 5 first shown at 12, Expiration
    // is 17, and the first call at 17 or later sets the flag for good.
    if (Settings && Settings->DisplayDuration > 0 && Expiration > 0 && Expiration <= now) m_IsFinished = true;
    return m_IsFinished;
}

void TutorialManager::TutorialInfo::SetExpiration(double now) {
    if (Settings && Settings->DisplayDuration > 0 && Expiration <= 0)
        Expiration = now + Settings->DisplayDuration;
}

// TutorialManager

void TutorialManager::Reflect(engine::Fields& f) {
    GameplayManager::Reflect(f);
    f.Field("MinMovementTime", m_MinMovementTime);
    f.Field("MinLookRotation", m_MinLookRotation);
    f.Field("StartDelay", m_StartDelay);
}

void TutorialManager::SetIsTutorialFinished(bool finished) {
    // OnUpdate and ChooseStep test this local copy, so the choice of steps stops whatever the
    // settings keep.
    m_IsTutorialFinished = finished;
    UserSettings::SetIsTutorialFinished(world(), finished);
}

void TutorialManager::OnInitialize(IRoundDirector*) {
    m_StartTime = m_StartDelay;
    m_IsTutorialFinished = UserSettings::GetIsTutorialFinished(world());
    // On this path m_HasSteps stays false, so Step returns null, Finish does nothing and OnUpdate
    // returns early.
    if (m_IsTutorialFinished) return;
    StartSteps();
}

void TutorialManager::StartSteps() {
    IRoundDirector* d = GetGameplayDirector();
    const GameSettings* settings = d ? d->GameSettings() : nullptr;
    if (settings) {
        const TutorialSettings& t = settings->GetTutorialSettings();
        // Zero or negative values in the settings leave the members' own values in place.
        if (t.MinMovementTime > 0) m_MinMovementTime = t.MinMovementTime;
        if (t.MinLookRotation > 0) m_MinLookRotation = t.MinLookRotation;
        if (t.StartDelay > 0) m_StartDelay = t.StartDelay;
    }
    for (size_t i = 0; i < m_Tutorials.size(); ++i) {
        m_Tutorials[i] = TutorialInfo(settings ? settings->GetTutorialData(kOrder[i]) : nullptr);
        // Set again because a step without a record would keep the default type, Movement.
        m_Tutorials[i].Type = kOrder[i];
    }
    m_HasSteps = true;
    m_Current = nullptr;
    if (m_Subscriptions) return; // already listening
    if (InputController* input = d ? d->GetInputController() : nullptr) {
        input->RegisterMoveListener(engine::touch::Listener::Of<&TutorialManager::OnInputMove>(this));
        input->RegisterLookListener(engine::touch::Listener::Of<&TutorialManager::OnInputLook>(this));
    }
    m_Subscriptions |= MoveInput | LookInput;
    Messages* bus = Messages::In(world());
    if (!bus) return;
    using T = TutorialManager;
    bus->Subscribe(MessageID::Player::Crouch, this, MessageCallback::Of<&T::OnCrouch>(this));
    bus->Subscribe(MessageID::Player::ItemTaken, this, MessageCallback::Of<&T::OnItemTaken>(this));
    bus->Subscribe(MessageID::Player::ItemDropped, this, MessageCallback::Of<&T::OnItemDropped>(this));
    bus->Subscribe(MessageID::Player::Spawned, this, MessageCallback::Of<&T::OnPlayerSpawned>(this));
    bus->Subscribe(MessageID::Player::Respawned, this, MessageCallback::Of<&T::OnPlayerRespawned>(this));
    bus->Subscribe(MessageID::InteractiveObject::PickupZoneEnter, this,
                   MessageCallback::Of<&T::OnPickupZoneEnter>(this));
    bus->Subscribe(MessageID::InteractiveObject::PickupZoneLeave, this,
                   MessageCallback::Of<&T::OnPickupZoneLeave>(this));
    bus->Subscribe(MessageID::HidingPlace::Enter, this, MessageCallback::Of<&T::OnHidingPlaceEnter>(this));
    bus->Subscribe(MessageID::Tutorial::TriggerEnter, this,
                   MessageCallback::Of<&T::OnTutorialTriggerEnter>(this));
    // These bits are set only once a bus was found, so Unsubscribe does not try to remove message
    // callbacks that were never added.
    m_Subscriptions |= Crouch | ItemTaken | ItemDropped | Spawned | Respawned | PickupEnter | PickupLeave |
                       HidingEnter | TriggerEnter;
}

void TutorialManager::Unsubscribe(uint16_t which) {
    // Keeps just the bits still registered, which makes repeated calls harmless: once Crouch is
    // given up, a second Unsubscribe(Crouch) leaves which at 0 and returns.
    which &= m_Subscriptions;
    if (!which) return;
    m_Subscriptions &= static_cast<uint16_t>(~which);
    const IRoundDirector* d = GetGameplayDirector();
    if (InputController* input = d ? d->GetInputController() : nullptr) {
        if (which & MoveInput)
            input->UnregisterMoveListener(engine::touch::Listener::Of<&TutorialManager::OnInputMove>(this));
        if (which & LookInput)
            input->UnregisterLookListener(engine::touch::Listener::Of<&TutorialManager::OnInputLook>(this));
    }
    Messages* bus = Messages::In(world());
    if (!bus) return;
    using T = TutorialManager;
    if (which & Crouch)
        bus->Unsubscribe(MessageID::Player::Crouch, this, MessageCallback::Of<&T::OnCrouch>(this));
    if (which & ItemTaken)
        bus->Unsubscribe(MessageID::Player::ItemTaken, this, MessageCallback::Of<&T::OnItemTaken>(this));
    if (which & ItemDropped)
        bus->Unsubscribe(MessageID::Player::ItemDropped, this, MessageCallback::Of<&T::OnItemDropped>(this));
    if (which & Spawned)
        bus->Unsubscribe(MessageID::Player::Spawned, this, MessageCallback::Of<&T::OnPlayerSpawned>(this));
    if (which & Respawned)
        bus->Unsubscribe(MessageID::Player::Respawned, this,
                         MessageCallback::Of<&T::OnPlayerRespawned>(this));
    if (which & PickupEnter)
        bus->Unsubscribe(MessageID::InteractiveObject::PickupZoneEnter, this,
                         MessageCallback::Of<&T::OnPickupZoneEnter>(this));
    if (which & PickupLeave)
        bus->Unsubscribe(MessageID::InteractiveObject::PickupZoneLeave, this,
                         MessageCallback::Of<&T::OnPickupZoneLeave>(this));
    if (which & HidingEnter)
        bus->Unsubscribe(MessageID::HidingPlace::Enter, this,
                         MessageCallback::Of<&T::OnHidingPlaceEnter>(this));
    if (which & TriggerEnter)
        bus->Unsubscribe(MessageID::Tutorial::TriggerEnter, this,
                         MessageCallback::Of<&T::OnTutorialTriggerEnter>(this));
}

void TutorialManager::OnDestroy() {
    Unsubscribe(0xFFFF);
}

const TutorialManager::TutorialInfo* TutorialManager::Step(ETutorialType type) const {
    // A negative value turns into a huge index, so the one range check below covers it too.
    const auto i = static_cast<size_t>(type);
    return m_HasSteps && i < m_Tutorials.size() ? &m_Tutorials[i] : nullptr;
}

TutorialManager::TutorialInfo* TutorialManager::Entry(ETutorialType type) {
    return const_cast<TutorialInfo*>(Step(type));
}

bool TutorialManager::IsStepFinished(ETutorialType type) {
    TutorialInfo* step = Entry(type);
    return step && step->IsFinished(SceneTime());
}

bool TutorialManager::IsTutorialRunning(ETutorialType type) {
    return m_Current && m_Current->Type == type && !m_Current->IsFinished(SceneTime());
}

void TutorialManager::OnUpdate() {
    const IRoundDirector* d = GetGameplayDirector();
    if (!d || !d->GameRunning() || m_IsTutorialFinished || !m_HasSteps) return;
    // Counts down only while the round runs. It goes on below zero afterwards, which keeps the
    // test below open on later frames.
    m_StartDelay -= DeltaTime();
    if (m_StartDelay > 0) return;
    ChooseStep();
}

void TutorialManager::ChooseStep() {
    const double now = SceneTime();
    if (m_IsTutorialFinished) return;
    // The take-item card depends on the pickup zone: outside it the step is dropped unfinished, so
    // it can come back at the next zone.
    if (m_Current && m_Current->Type == ETutorialType::TakeItem && !m_IsInPickupZone) m_Current = nullptr;
    // An unfinished step holds its place. This call also catches a timer that has just run out.
    if (m_Current && !m_Current->IsFinished(now)) return;
    TutorialInfo* next = nullptr;
    // The first unfinished step in array order wins. Steps without a record or marked on demand
    // are passed over and need another way in: the zone check below, OnItemTaken or the trigger.
    for (TutorialInfo& t : m_Tutorials)
        if (t.Settings && !t.Settings->IsOnDemand && !t.IsFinished(now)) {
            next = &t;
            break;
        }
    if (!next) {
        // Taken straight from the array, so the on-demand mark does not matter here; the zone and
        // the unfinished state decide.
        TutorialInfo* take = Entry(ETutorialType::TakeItem);
        if (m_IsInPickupZone && take && !take->IsFinished(now)) {
            Shine(true);
            next = take;
        }
    }
    if (next) {
        MakeCurrent(next);
        return;
    }
    m_Current = nullptr;
    ShowData(nullptr);
}

void TutorialManager::MakeCurrent(TutorialInfo* step) {
    m_Current = step;
    // Showing a step again does not extend its time. With a duration of 5, a step shown at 10,
    // dropped at 12 and shown again at 14 still ends at 15.
    step->SetExpiration(SceneTime());
    ShowData(step->Settings);
}

void TutorialManager::Finish(ETutorialType type) {
    TutorialInfo* step = Entry(type);
    if (!step) return;
    // The step need not be the current one: crouching during the movement card finishes Crouch and
    // leaves that card up.
    step->SetFinished();
    if (step == m_Current) ShowData(nullptr);
    const double now = SceneTime();
    // One unfinished step ends the check. Steps without a record count as well, and since they
    // have no timer they finish only through their action.
    for (TutorialInfo& t : m_Tutorials)
        if (!t.IsFinished(now)) return;
    SetIsTutorialFinished(true);
}

void TutorialManager::ShowData(const TutorialData* data) {
    const IRoundDirector* d = GetGameplayDirector();
    const GameScene* scene = d ? d->Scene() : nullptr;
    if (IRoundViews* views = scene ? scene->Views() : nullptr) views->ShowTutorial(data);
}

void TutorialManager::Shine(bool shine) {
    if (CollectableInteractiveObject* item = m_CollectableInRange.Get()) item->EnableShining(shine, true);
}

engine::Vec3 TutorialManager::CameraForward() const {
    const IRoundDirector* d = GetGameplayDirector();
    const Player* player = d ? d->GetPlayer() : nullptr;
    const engine::Transform* camera = player ? player->Camera() : nullptr;
    // The fallback is a unit vector, so OnInputLook can normalize it without dividing by zero.
    return camera ? camera->forward() : engine::Vec3(0, 0, 1);
}

void TutorialManager::OnInputMove(engine::Vec2 input) {
    if (input == engine::Vec2(0)) return;
    // Time adds up over separate moves; standing still neither counts nor resets it. With a
    // minimum of 2 and 0.02 seconds per call, about 100 calls with input are needed.
    m_MovementTime += DeltaTime();
    if (m_MovementTime < m_MinMovementTime) return;
    Finish(ETutorialType::Movement);
    Unsubscribe(MoveInput);
}

void TutorialManager::OnInputLook(engine::Vec2) {
    const engine::Vec3 forward = CameraForward();
    // Before the first spawn there is no direction to measure from.
    if (m_LastLookDirection != engine::Vec3(0)) {
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
        // Without the clamp the sum would stay NaN and never reach the minimum.
        const float cos = glm::dot(glm::normalize(forward), glm::normalize(m_LastLookDirection));
        // Angles add up without a sign: 90 degrees to the right and 90 back count as 180.
        m_LookRotation += std::acos(std::clamp(cos, -1.f, 1.f)) * engine::math::kRadToDeg;
    }
    if (m_LookRotation >= m_MinLookRotation) {
        Finish(ETutorialType::Look);
        Unsubscribe(LookInput);
        return;
    }
    m_LastLookDirection = forward;
}

void TutorialManager::OnPlayerSpawned(engine::Object*, const MessagePayload&) {
    // The view at spawn becomes the starting point, so the first look input already measures a
    // turn.
    if (!m_IsTutorialFinished) m_LastLookDirection = CameraForward();
}

void TutorialManager::OnCrouch(engine::Object*, const MessagePayload&) {
    Finish(ETutorialType::Crouch);
    Unsubscribe(Crouch);
}

void TutorialManager::OnItemTaken(engine::Object*, const MessagePayload& payload) {
    Finish(ETutorialType::TakeItem);
    CollectableInteractiveObject* inRange = m_CollectableInRange.Get();
    // The highlight goes off here only if the item taken is the one whose zone was entered last.
    if (inRange && payload.As<CollectableInteractiveObject>() == inRange) inRange->EnableShining(false, true);
    TutorialInfo* drop = Entry(ETutorialType::DropItem);
    // Shown at once in place of whatever card is up; ChooseStep then keeps it until the drop is
    // finished.
    if (drop && !drop->IsFinished(SceneTime())) MakeCurrent(drop);
    // With TakeItem finished the zone no longer affects the choice of steps, so its messages go
    // too.
    Unsubscribe(ItemTaken | PickupEnter | PickupLeave);
}

void TutorialManager::OnItemDropped(engine::Object*, const MessagePayload&) {
    Finish(ETutorialType::DropItem);
    Unsubscribe(ItemDropped);
}

void TutorialManager::OnPickupZoneEnter(engine::Object*, const MessagePayload& payload) {
    m_IsInPickupZone = true;
    m_CollectableInRange = payload.As<CollectableInteractiveObject>();
}

void TutorialManager::OnPickupZoneLeave(engine::Object*, const MessagePayload&) {
    // Must come before the reference is cleared, since Shine reaches the item through it.
    Shine(false);
    m_IsInPickupZone = false;
    m_CollectableInRange = nullptr;
}

void TutorialManager::OnHidingPlaceEnter(engine::Object*, const MessagePayload&) {
    // The subscription stays, so later hiding places call Finish again, which sets a flag that is
    // already set.
    Finish(ETutorialType::Hide);
}

void TutorialManager::OnTutorialTriggerEnter(engine::Object*, const MessagePayload& payload) {
    // The first trigger message uses up the subscription, whatever type it carries; only Hide goes
    // on to show a card.
    Unsubscribe(TriggerEnter);
    const auto type = payload.AsEnum<ETutorialType>();
    TutorialInfo* step = Entry(type);
    if (type != ETutorialType::Hide || !step || step->IsFinished(SceneTime())) return;
    ShowData(nullptr);
    MakeCurrent(step);
}

void TutorialManager::State(engine::Fields& f) {
    GameplayManager::State(f);
    f.Field("IsTutorialFinished", m_IsTutorialFinished);
    // -1 stands for no current step, because 0 is already the first step.
    int current = m_Current ? static_cast<int>(m_Current->Type) : -1;
    f.Field("Current", current);
    f.Field("StartDelay", m_StartDelay);
    f.Field("MovementTime", m_MovementTime);
    f.Field("LookRotation", m_LookRotation);
    f.Field("IsInPickupZone", m_IsInPickupZone);
    // One bit per array index: with the first and third steps done, the value is 1 + 4 = 5.
    int finished = 0;
    for (size_t i = 0; i < m_Tutorials.size(); ++i)
        if (m_HasSteps && m_Tutorials[i].IsFinished(SceneTime())) finished |= 1 << i;
    f.Field("FinishedSteps", finished);
}

} // namespace game
