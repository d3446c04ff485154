#pragma once
// The base of every game component: the engine's first-frame and every-frame callbacks become
// the game's own hooks OnStart and OnUpdate.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/world/World.h"
#include "engine/math/Math.h"

namespace game {

class BaseBehaviour : public engine::Behaviour {
public:
    virtual void OnStart() {}
    virtual void OnUpdate() {}

    engine::Vec3 Position() const { return transform().position(); }
    void SetPosition(const engine::Vec3& p) { transform().SetPosition(p); }
    engine::Vec3 Forward() const { return transform().forward(); }
    // Activates or deactivates this component's whole object.
    void SetActive(bool isActive) { gameObject().SetActive(isActive); }

    // The length of the last frame in game time (0 while paused).
    float DeltaTime() const { return world().time().deltaTime; }
    // Seconds since the current scene loaded, in game time.
    double SceneTime() const { return world().time().sceneTime; }

    // The world's seeded source: every draw of the game goes through it.
    engine::Random& Random() const { return world().random(); }
    // A uniform draw in [0, 1] that succeeds when it is at most chance.
    bool RollChance(float chance) const { return world().random().Value() <= chance; }

    void Start() final { OnStart(); }
    void Update() final { OnUpdate(); }
};

} // namespace game
