/*
 * Declares the base item and its two variants around a fixed sequence. The public Take, Drop and
 * Spawn are the entry points, and each calls a protected virtual that a subclass may replace. An
 * override that doesn't call the base version gives up its carrying, glint or physics handling, as
 * ammunition and weapons do when taken.
 */
#pragma once
// Items the player takes, carries, uses on other objects and drops; ammunition taken into the
// weapons manager; a weapon drawn when taken.
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/IPlayerItem.h"
#include "game/world/InteractiveObject.h"

namespace game {

class AnimatedShiningObject;

// Interaction rules come from InteractiveObject, while IPlayerItem is the side the player's code
// holds and calls.
class CollectableInteractiveObject : public InteractiveObject, public IPlayerItem {
public:
    // IPlayerItem
    engine::Transform& ItemTransform() const override { return transform(); }
    const std::string& ItemID() const override { return m_ItemID; }
    bool UseSpawnSystem() const override { return m_UseSpawnSystem; }
    void Take(IPlayer* player) override;
    void Drop(IPlayer* player) override;
    void Spawn(SpawnPoint* spawnPoint) override;

    // A collectable plays its take sound instead.
    const engine::AssetRef<engine::audio::AudioClip>* ActivationSound() const override { return nullptr; }

    // Only a forced call switches a glint under manual control.
    void EnableShining(bool enable, bool force);
    // Forces the change, so it is the way to switch a glint under manual control.
    void Shine(bool isShining) { EnableShining(isShining, true); }
    void SetIsKinematic(bool isKinematic);
    // True from a drop until the ground is found, not while the item falls for other reasons.
    bool IsFalling() const { return m_IsFalling; }
    float AttractAIOnDropChance() const { return m_AttractAIOnDropChance; }
    AnimatedShiningObject* ShiningItem() const;
    engine::physics::Rigidbody* Body() const { return m_Rigidbody.Get(); }

    void FixedUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnInitialized() override;
    bool OnCanInteract(ICharacter* agent) override;
    void OnInteraction(ICharacter* agent) override;
    // Runs before the take sound and the collision setup; the player may be null.
    virtual void OnTake(IPlayer* player);
    // Runs before the falling flag is set, so an override may still move the item.
    virtual void OnDrop(IPlayer* player);
    // Called once per drop, from the fixed update that finds ground.
    virtual void OnGroundHit();
    virtual void OnSpawn(SpawnPoint* spawnPoint);

private:
    std::string m_ItemID;
    bool m_UseSpawnSystem = false;
    engine::AssetRef<engine::audio::AudioClip> m_TakeSound;
    engine::AssetRef<engine::audio::AudioClip> m_DropSound;
    // Chance that a landing makes a noise; 0 or less means none.
    float m_AttractAIOnDropChance = 0;
    // How far the ground probe travels, not counting its 0.1 radius.
    float m_GroundRaycastDistance = 0.15f;
    engine::Ref<engine::physics::Rigidbody> m_Rigidbody;
    engine::Ref<engine::physics::Collider> m_Collider;
    engine::Ref<AnimatedShiningObject> m_ShiningItem;
    bool m_IsFalling = false;
    // Bit mask with one bit per layer; 1 stands for layer 0 until OnInitialized looks up the real
    // one.
    uint32_t m_GroundLayerMask = 1;
    // Keeps the collision setup to one run per item, however often it is taken.
    bool m_IsCollisionSet = false;
};

class AmmoInteractiveObject : public CollectableInteractiveObject, public IStorableItem {
public:
    void Reflect(engine::Fields& f) override;

protected:
    // Taken with an item in hand, by anyone but the enemy.
    bool OnCanInteract(ICharacter* agent) override;
    void OnTake(IPlayer* player) override;

private:
    // Values below 1 count as 1 when taken.
    int m_RefillAmmount = 1;
};

class WeaponInteractiveObject : public CollectableInteractiveObject {
public:
    void Reflect(engine::Fields& f) override;

protected:
    void OnTake(IPlayer* player) override;
    void OnDrop(IPlayer* player) override;

private:
    // The object handed to the player's weapons on taking, separate from this pickup.
    engine::Ref<engine::GameObject> m_WeaponTarget;
};

} // namespace game
