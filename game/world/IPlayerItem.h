#pragma once
// What the player can carry, and the marker of items taken without being carried.
#include <string>

#include "engine/core/Transform.h"

namespace game {

class IPlayer;
class SpawnPoint;

class IPlayerItem {
public:
    virtual ~IPlayerItem() = default;
    virtual engine::Transform& ItemTransform() const = 0;
    virtual const std::string& ItemID() const = 0;
    virtual bool UseSpawnSystem() const = 0;
    virtual void Take(IPlayer* player) = 0;
    virtual void Drop(IPlayer* player) = 0;
    virtual void Spawn(SpawnPoint* spawnPoint) = 0;
};

// Ammunition: taken into the weapons manager, never into the hand.
class IStorableItem {
public:
    virtual ~IStorableItem() = default;
};

} // namespace game
