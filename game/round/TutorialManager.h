#pragma once
// The tutorial: six cards shown one at a time, each done when the player does what it asks or
// when its display time runs out. The user settings report it as finished, so in play it stops
// at its initialization; its steps run only when that flag reads false.
#include <array>
#include <cstdint>

#include "engine/core/Object.h"
#include "game/core/Enums.h"
#include "game/core/bus/MessagePayload.h"
#include "game/round/GameplayManager.h"

namespace game {

struct TutorialData;
class CollectableInteractiveObject;

class TutorialManager : public GameplayManager {
public:
    // One step.
    class TutorialInfo {
    public:
        static constexpr float kNotSet = -3.4028235e38f;

        explicit TutorialInfo(const TutorialData* settings = nullptr);
        const TutorialData* Settings = nullptr; // none when the settings hold no record for it
        ETutorialType Type = ETutorialType::Movement;
        double Expiration = kNotSet; // level time at which a timed step ends by itself
        int DisplayCount = 0;

        // A timed step whose time has run out is finished from then on.
        bool IsFinished(double now);
        void SetFinished() { m_IsFinished = true; }
        // The timer starts the first time the step is shown and never again.
        void SetExpiration(double now);

    private:
        bool m_IsFinished = false;
    };

    bool IsTutorialFinished() const { return m_IsTutorialFinished; }
    // Passed on to the user settings, which store nothing.
    void SetIsTutorialFinished(bool finished);
    bool IsTutorialRunning(ETutorialType type);
    // Stops at once while the user settings report the tutorial finished.
    void OnInitialize(IRoundDirector* director) override;
    void OnStartGameplay() override { m_StartTime = m_StartDelay; }
    // What initialization goes on with when the finished flag reads false: the steps from the
    // settings, the input listeners and the messages.
    void StartSteps();

    // The input controller's movement and look events.
    void OnInputMove(engine::Vec2 input);
    void OnInputLook(engine::Vec2 input);

    const TutorialInfo* Current() const { return m_Current; }
    const TutorialInfo* Step(ETutorialType type) const;
    // Done by the action or, for a timed step, by its time running out.
    bool IsStepFinished(ETutorialType type);
    float MovementTime() const { return m_MovementTime; }
    float LookRotation() const { return m_LookRotation; }
    bool IsInPickupZone() const { return m_IsInPickupZone; }

    void OnUpdate() override;
    void OnDestroy() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    enum Subscription : uint16_t {
        Crouch = 1 << 0,
        ItemTaken = 1 << 1,
        ItemDropped = 1 << 2,
        Spawned = 1 << 3,
        Respawned = 1 << 4,
        PickupEnter = 1 << 5,
        PickupLeave = 1 << 6,
        HidingEnter = 1 << 7,
        TriggerEnter = 1 << 8,
        MoveInput = 1 << 9,
        LookInput = 1 << 10,
    };

    void ChooseStep();
    TutorialInfo* Entry(ETutorialType type);
    void MakeCurrent(TutorialInfo* step);
    void Finish(ETutorialType type);
    void ShowData(const TutorialData* data);
    void Shine(bool shine);
    engine::Vec3 CameraForward() const;
    void Unsubscribe(uint16_t which);

    void OnCrouch(engine::Object*, const MessagePayload&);
    void OnItemTaken(engine::Object*, const MessagePayload& payload);
    void OnItemDropped(engine::Object*, const MessagePayload&);
    void OnPlayerSpawned(engine::Object*, const MessagePayload&);
    void OnPlayerRespawned(engine::Object*, const MessagePayload&) {}
    void OnPickupZoneEnter(engine::Object*, const MessagePayload& payload);
    void OnPickupZoneLeave(engine::Object*, const MessagePayload&);
    void OnHidingPlaceEnter(engine::Object*, const MessagePayload&);
    void OnTutorialTriggerEnter(engine::Object*, const MessagePayload& payload);

    float m_MinMovementTime = 2;
    float m_MinLookRotation = 360; // degrees
    float m_StartDelay = 2;        // seconds of running round before the first step
    // One per ETutorialType, in its order; a fixed set, so pointers to them stay good.
    std::array<TutorialInfo, 6> m_Tutorials;
    bool m_HasSteps = false;
    TutorialInfo* m_Current = nullptr;
    float m_StartTime = 0;
    float m_MovementTime = 0;
    float m_LookRotation = 0;
    engine::Vec3 m_LastLookDirection{0, 0, 0};
    bool m_IsInPickupZone = false;
    engine::Ref<CollectableInteractiveObject> m_CollectableInRange;
    bool m_IsTutorialFinished = true;
    uint16_t m_Subscriptions = 0;
};

} // namespace game
