#pragma once
// A spot the player hides in: its volume offers the hide control, hiding moves the camera to its
// holder, and the points around it are where the enemy searches for a player it lost here.
#include <vector>

#include "game/core/BaseBehaviour.h"
#include "game/core/IRound.h"
#include "game/core/InterfaceRef.h"
#include "game/core/IScene.h"
#include "game/world/IHidingPlace.h"

namespace engine::physics {
class Collider;
}

namespace game {
class IPlayer;
class ScaryObject;

// A search point around a hiding place.
class AIWaypoint : public BaseBehaviour {};

class HidingPlace : public BaseBehaviour, public IGameplayObject, public IHidingPlace {
public:
    IPlayer* GetPlayer() const;
    const std::vector<AIWaypoint*>& AIWaypoints() const { return m_AIWaypoints; }
    // A scare fired here holds the player in while it runs.
    bool CanLeave() const;
    ScaryObject* GetScaryObject() const;

    engine::Transform* CameraHolder() const override;
    bool HasCameraHolder() const;
    void Use() override;
    void Leave() override;

    bool IsInitialized() const override { return m_IsInitialized; }
    IRound* Round() const override;
    void Initialize(IRound* director) override;
    void Deinitialize() override {}
    void Reset() override {}

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    void OnTriggerEnter(engine::physics::Collider& other) override;
    void OnTriggerExit(engine::physics::Collider& other) override;
    void LeaveArea();

    InterfaceRef<IPlayer> m_Player;
    std::vector<AIWaypoint*> m_AIWaypoints;
    engine::Ref<engine::GameObject> m_CameraHolder;
    engine::Ref<ScaryObject> m_ScaryObject;
    RoundRef m_Director;
    engine::Quat m_CameraHolderRotation{1, 0, 0, 0};
    bool m_IsInitialized = false;
    bool m_LeftWhileHidden = false; // the body left the volume while hidden here
};

} // namespace game
