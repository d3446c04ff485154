#pragma once
// Small objects of the level that react to who is in their volume, or that decide once whether
// they are there at all for the round's difficulty and game mode.
#include <functional>
#include <vector>

#include "game/core/BaseBehaviour.h"
#include "game/core/IRound.h"
#include "game/core/InterfaceRef.h"
#include "game/core/Enums.h"
#include "game/core/bus/MessagePayload.h"
#include "game/core/IScene.h"

namespace engine::anim {
class Animator;
}
namespace engine::physics {
class Collider;
}

namespace game {
class IEnemy;
class InteractiveObject;

enum class EHintZone { None = 0, Crouch = 1 };
const engine::EnumInfo& DescribeEnum(EHintZone);

// A gameplay object initialized by the director; resetting it does nothing.
class ZoneObject : public BaseBehaviour, public IGameplayObject {
public:
    bool IsInitialized() const override { return m_IsInitialized; }
    IRound* Round() const override;
    void Initialize(IRound* director) override;
    void Deinitialize() override {}
    void Reset() override {}

protected:
    virtual void OnInitialized() {}
    RoundRef m_Director;
    bool m_IsInitialized = false;
};

// Reports bodies entering its volume to its subscribers, up to a number of counted activations.
class Trigger : public ZoneObject {
public:
    using Handler = std::function<void(Trigger*, engine::physics::Collider&)>;
    // Handlers are told apart by the owner they were added with.
    void Enter(const void* owner, Handler handler);
    void RemoveEnter(const void* owner);
    void Leave(const void* owner, Handler handler);
    void RemoveLeave(const void* owner);
    void AddActivation();
    int Activations() const { return m_Activations; }
    void Deinitialize() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnTriggerEnter(engine::physics::Collider& other) override;
    void OnTriggerExit(engine::physics::Collider& other) override;
    void OnTriggerStay(engine::physics::Collider&) override {}

private:
    struct Subscriber {
        const void* owner;
        Handler handler;
    };
    std::vector<Subscriber> m_Enter;
    std::vector<Subscriber> m_Leave;
    int m_MaxActivations = 0;
    int m_Activations = 0;
};

// Asks for a hint while the player is inside, once a blocking object is used up (a door: opened).
class HintZone : public Trigger {
public:
    bool IsPlayerInside = false;
    EHintZone HintType() const { return m_Zone; }
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnTriggerEnter(engine::physics::Collider& other) override;
    void OnTriggerExit(engine::physics::Collider& other) override;
    void OnUpdate() override;

private:
    bool IsBlocked() const;
    EHintZone m_Zone = EHintZone::None;
    engine::Ref<InteractiveObject> m_FinishedInteraction;
    bool m_IsEnterReported = false;
};

// Knocks the enemy down when its activator is used (or closed) while the enemy is inside.
class KillZone : public ZoneObject {
public:
    IEnemy* EnemyInside() const;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnInitialized() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::physics::Collider& other) override;
    void OnTriggerExit(engine::physics::Collider& other) override;

private:
    void OnLeverActivated(engine::Object* sender, const MessagePayload& payload);
    engine::Ref<InteractiveObject> m_Activator;
    InterfaceRef<IEnemy> m_EnemyInside;
    bool m_Subscribed = false;
};

class HangingBody : public ZoneObject {
public:
    void Idle();
    void Stop();
    int RestingState() const { return m_Param; }
    void State(engine::Fields& f) override;

protected:
    void OnInitialized() override;
    void OnTriggerEnter(engine::physics::Collider& other) override;
    void LateUpdate() override;

private:
    void SetState(int state);
    engine::Ref<engine::anim::Animator> m_Animator;
    int m_StateParam = -1;
    int m_Param = 0;
};

// Hanging bodies that sway while the player is in the zone.
class DungeonAnimatedZone : public ZoneObject {
protected:
    void OnInitialized() override;
    void OnTriggerEnter(engine::physics::Collider& other) override;
    void OnTriggerExit(engine::physics::Collider& other) override;

private:
    std::vector<HangingBody*> m_Bodies;
};

// Present only from a minimum difficulty (always with extra locks or in practice).
class DifficultyControlledItem : public ZoneObject {
public:
    void Reflect(engine::Fields& f) override;

protected:
    void OnInitialized() override;

private:
    EDifficulty m_MinDifficulty = EDifficulty::Easy;
};

// Present only in one game mode.
class GameModeControlledItem : public ZoneObject {
public:
    bool IsInitialized() const override;
    void Reflect(engine::Fields& f) override;

protected:
    void OnInitialized() override;

private:
    EGameMode m_GameMode = EGameMode::Normal;
};

} // namespace game
