/*
 * Carries an item through spawning, being taken, being dropped and landing. Interaction hands the
 * item to the player; Take and Drop run the overridable OnTake and OnDrop and add what is common
 * to all items: sound, collision and the fall. A drop raises the falling flag, and the fixed
 * update looks for ground until it lands. Ammunition and weapons replace the carrying step,
 * switching the pickup off and passing its content to the player's weapons.
 */
#include "game/world/CollectableInteractiveObject.h"

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Queries.h"
#include "game/core/ICharacter.h"
#include "game/core/IPlayer.h"
#include "game/world/SpawnPoints.h"
#include "game/world/AnimatedShiningObject.h"

namespace game {

void CollectableInteractiveObject::Reflect(engine::Fields& f) {
    InteractiveObject::Reflect(f);
    f.Field("ItemID", m_ItemID);
    f.Field("UseSpawnSystem", m_UseSpawnSystem);
    f.Field("TakeSound", m_TakeSound);
    f.Field("DropSound", m_DropSound);
    f.Field("AttractAIOnDropChance", m_AttractAIOnDropChance);
    f.Field("GroundRaycastDistance", m_GroundRaycastDistance);
}

AnimatedShiningObject* CollectableInteractiveObject::ShiningItem() const {
    return m_ShiningItem.Get();
}

void CollectableInteractiveObject::OnInitialized() {
    m_Rigidbody = GetComponent<engine::physics::Rigidbody>();
    m_Collider = GetComponentInChildren<engine::physics::Collider>(true);
    m_ShiningItem = GetComponentInChildren<AnimatedShiningObject>(true);
    // The ground search is limited to the "Default" layer. An index of 3 gives the mask 8; if the
    // name isn't found, the mask is 0.
    const int layer = world().layers().NameToLayer("Default");
    m_GroundLayerMask = layer >= 0 ? 1u << layer : 0u;
}

// Requires a player with empty hands; other characters and null are refused.
bool CollectableInteractiveObject::OnCanInteract(ICharacter* agent) {
    const IPlayer* player = agent ? agent->AsPlayer() : nullptr;
    return player && !player->HoldingItem();
}

void CollectableInteractiveObject::OnInteraction(ICharacter* agent) {
    if (IPlayer* player = agent ? agent->AsPlayer() : nullptr) player->TakeItem(this);
}

void CollectableInteractiveObject::Take(IPlayer* player) {
    OnTake(player);
    PlayOneShot(m_TakeSound);
    // Collision between item and player is switched off on the first take with a player and isn't
    // restored on drop. A null player leaves the flag clear, so a later take can still do it.
    if (m_IsCollisionSet || !player) return;
    m_IsCollisionSet = true;
    engine::physics::Collider* mine = m_Collider.Get();
    engine::physics::Collider* theirs = player->Body();
    if (mine && theirs) world().physics().IgnoreCollision(*theirs, *mine, true);
}

void CollectableInteractiveObject::OnTake(IPlayer* player) {
    // Made kinematic before it is attached, so physics doesn't pull the item away from the holder.
    SetIsKinematic(true);
    EnableShining(false, false);
    engine::Transform* holder = player ? player->ItemHolder() : nullptr;
    // Without a holder the item stays where it is, already kinematic and with its glint off.
    if (!holder) return;
    transform().SetParent(holder, false);
    transform().SetLocalPosition(engine::Vec3(0));
    transform().SetLocalRotation(engine::math::Identity());
    // Replaces whatever local scale the item had, and OnDrop doesn't put the old one back.
    transform().SetLocalScale(engine::Vec3(1));
}

void CollectableInteractiveObject::Drop(IPlayer* player) {
    OnDrop(player);
    // Set after OnDrop, so the ground search starts from wherever the override has placed the
    // item.
    m_IsFalling = true;
}

void CollectableInteractiveObject::OnDrop(IPlayer*) {
    SetIsKinematic(false);
    EnableShining(true, false);
    transform().SetParent(nullptr, true);
}

// Repeats each physics step until ground is found. The cast starts at the item's position with
// radius 0.1, so the default distance of 0.15 finds ground up to 0.25 straight below.
void CollectableInteractiveObject::FixedUpdate() {
    if (!m_IsFalling) return;
    engine::physics::RaycastHit hit;
    if (engine::physics::SphereCast(world(), Position(), 0.1f, engine::Vec3(0, -1, 0),
                                    m_GroundRaycastDistance, hit, m_GroundLayerMask,
                                    engine::physics::QueryTriggers::Ignore)) {
        // Cleared before the landing call, so one drop gives one landing sound and at most one
        // noise.
        m_IsFalling = false;
        OnGroundHit();
    }
}

void CollectableInteractiveObject::OnGroundHit() {
    PlayOneShot(m_DropSound);
    // A chance of 0 or less skips the roll altogether.
    if (m_AttractAIOnDropChance > 0 && RollChance(m_AttractAIOnDropChance)) SendNoise();
}

void CollectableInteractiveObject::Spawn(SpawnPoint* spawnPoint) {
    OnSpawn(spawnPoint);
}

// The item moves before its start pose is recorded, because the pose is read back from the
// transform. A null point leaves everything unchanged.
void CollectableInteractiveObject::OnSpawn(SpawnPoint* spawnPoint) {
    if (!spawnPoint) return;
    SetPosition(spawnPoint->Position());
    // A fall out of the level brings the item back here.
    if (engine::physics::Rigidbody* body = Body()) body->SetStartPose(body->transform().position(), body->transform().rotation());
    // Sets the glint directly, so the spawn point's choice applies even to one under manual
    // control. Other kinds of spawn point leave it as it was.
    if (auto* itemPoint = dynamic_cast<ItemSpawnPoint*>(spawnPoint))
        if (AnimatedShiningObject* glint = m_ShiningItem.Get())
            glint->SetIsEnabled(itemPoint->IsShiningAfterSpawn());
}

void CollectableInteractiveObject::EnableShining(bool enable, bool force) {
    AnimatedShiningObject* glint = m_ShiningItem.Get();
    if (glint && (!glint->IsManualControl() || force)) glint->SetIsEnabled(enable);
}

void CollectableInteractiveObject::SetIsKinematic(bool isKinematic) {
    if (engine::physics::Rigidbody* body = m_Rigidbody.Get()) body->SetKinematic(isKinematic);
}

void AmmoInteractiveObject::Reflect(engine::Fields& f) {
    CollectableInteractiveObject::Reflect(f);
    f.Field("RefillAmmount", m_RefillAmmount);
}

// Leaves out the base class's empty-hands test, since ammunition doesn't occupy the hand.
bool AmmoInteractiveObject::OnCanInteract(ICharacter* agent) {
    return agent && !IsEnemy(agent);
}

// Skips the base version: the pickup is switched off rather than attached to the holder.
void AmmoInteractiveObject::OnTake(IPlayer* player) {
    SetActive(false);
    // At least one round is added: a refill of 0 or -5 still gives 1, and 6 gives 6.
    if (IPlayerWeapons* weapons = player ? player->Weapons() : nullptr)
        weapons->AddAmmos(std::max(1, m_RefillAmmount), true);
}

void WeaponInteractiveObject::Reflect(engine::Fields& f) {
    CollectableInteractiveObject::Reflect(f);
    f.Field("WeaponTarget", m_WeaponTarget);
}

// The weapon is chosen before it is drawn, so DrawGun acts on the new one.
void WeaponInteractiveObject::OnTake(IPlayer* player) {
    SetActive(false);
    if (IPlayerWeapons* weapons = player ? player->Weapons() : nullptr) {
        weapons->SetWeapon(m_WeaponTarget.Get());
        weapons->DrawGun();
    }
}

// The pickup was switched off on taking, so it is moved to the camera before being switched on and
// appears there. The base version then frees it from its parent and restores the glint.
void WeaponInteractiveObject::OnDrop(IPlayer* player) {
    if (engine::physics::Rigidbody* body = Body()) body->SetKinematic(false);
    if (engine::Transform* camera = player ? player->Camera() : nullptr) SetPosition(camera->position());
    SetActive(true);
    if (IPlayerWeapons* weapons = player ? player->Weapons() : nullptr)
        weapons->gun_Putdown(false, true);
    CollectableInteractiveObject::OnDrop(player);
}

void CollectableInteractiveObject::State(engine::Fields& f) {
    InteractiveObject::State(f);
    f.Field("IsFalling", m_IsFalling);
}

} // namespace game
