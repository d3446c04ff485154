#pragma once
// What the level's objects and the characters ask of the player: where it is and looks, its life,
// hiding and traps, what it holds, and what a scare does to it. The player implements it, so
// nothing below the player's folder includes the player.
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace engine::physics {
class Collider;
}

namespace game {

class Enemy;
class IHidingPlace;
class IPlayerItem;
struct PlayerSettings;

// The player's weapons, as the pickups hand them over.
class IPlayerWeapons {
public:
    virtual ~IPlayerWeapons() = default;
    virtual void SetWeapon(engine::GameObject* weapon) = 0;
    virtual void DrawGun() = 0;
    // Puts the drawn gun away; removegun forgets it as well.
    virtual void gun_Putdown(bool drawmelee, bool removegun) = 0;
    // Adds to the store; reload fills an empty magazine at once.
    virtual void AddAmmos(int amount, bool reload) = 0;
};

class IPlayer {
public:
    virtual ~IPlayer() = default;

    virtual bool isActiveAndEnabled() const = 0;
    virtual engine::Vec3 Position() const = 0;
    virtual engine::Vec3 Forward() const = 0;
    // Where the enemy aims its sight tests.
    virtual engine::Vec3 TargetPosition() const = 0;
    virtual engine::Transform* Camera() const = 0;
    // Vertical degrees of the first-person camera.
    virtual float FieldOfView() const = 0;
    // The body's shape, as the level's objects collide with it.
    virtual engine::physics::Collider* Body() const = 0;

    virtual float Health() const = 0;
    virtual bool IsAlive() const = 0;
    virtual void TakeDamage(float damage) = 0;
    // Kills it standing, with the look forced onto the enemy.
    virtual void Paralyze(Enemy* enemy) = 0;
    virtual const PlayerSettings* Settings() const = 0;

    virtual bool Hidden() const = 0;
    virtual IHidingPlace* HidingPlace() const = 0;
    virtual void EnableMovement() = 0;
    virtual void DisableMovement(bool affectControlVisibility) = 0;
    virtual void SetInsideTrap(bool inside) = 0;

    virtual IPlayerItem* HoldingItem() const = 0;
    virtual void TakeItem(IPlayerItem* item) = 0;
    // The node a carried item sits on.
    virtual engine::Transform* ItemHolder() const = 0;
    // Null when it has no weapons manager.
    virtual IPlayerWeapons* Weapons() const = 0;

    virtual void StartBreathing(float duration, float initialDelay) = 0;
    virtual void StartCameraShake(float duration, float delay) = 0;
};

} // namespace game
