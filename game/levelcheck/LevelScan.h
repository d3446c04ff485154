#pragma once
// What every level check works from: the objects of the loaded scenes, inactive ones included (a
// difficulty or game mode may switch them on), the mesh, and what the player reaches on it.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/world/World.h"
#include "engine/nav/NavWorld.h"
#include "game/levelcheck/LevelFault.h"

namespace game {

namespace levelcheck {

// How far from a marker the mesh may lie: characters stand on it, items are taken from it.
inline constexpr float kStandWithin = 1.f;  // metres
inline constexpr float kReachWithin = 2.f;  // metres: the player's interaction reach, from the eyes
inline constexpr float kEyeHeight = 1.6f;   // metres above the floor
inline constexpr float kSmallestRoom = 4.f; // m²: less walkable floor is furniture, not a room

// Where a player's feet are when the eyes are at point: a thing is taken or used from the mesh
// within kReachWithin of here.
inline engine::Vec3 FeetFor(const engine::Vec3& point) {
    return point - engine::Vec3(0, kEyeHeight, 0);
}

class LevelScan {
public:
    LevelScan(engine::World& world, std::vector<LevelFault>& out);

    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> found;
        world.FindObjectsOfType(found, true);
        return found;
    }

    void Report(const engine::GameObject& at, std::string what) {
        out.push_back({at.GetPath(), std::move(what)});
    }
    bool HasMesh() const { return world.nav().hasMesh(); }
    bool OnMesh(const engine::Vec3& point, float within) const;
    // Reached from the player's start; false when there is no start on the mesh.
    bool Reached(const engine::Vec3& point, float within) const;
    bool Reached(const engine::nav::Reach& reach, const engine::Vec3& point, float within) const;
    // Everything the player walks to from the start with the given links locked.
    engine::nav::Reach ReachFromStart(const std::vector<uint8_t>& lockedLinks) const;

    engine::World& world;
    std::vector<LevelFault>& out;
    std::vector<engine::nav::MeshLink> links;
    // The first player spawn point on the mesh: where "the player can reach it" is measured from.
    engine::GameObject* start = nullptr;
    engine::nav::Reach startReach;
};

void CheckDoors(LevelScan& scan);
void CheckSpawnPoints(LevelScan& scan);
void CheckPatrols(LevelScan& scan);
void CheckItemChain(LevelScan& scan);
void CheckControlLoops(LevelScan& scan);
void CheckObjectTexts(LevelScan& scan);
void CheckHidingPlaces(LevelScan& scan);
void CheckScares(LevelScan& scan);
void CheckReachable(LevelScan& scan);
void CheckCoplanarFaces(LevelScan& scan);

// The links the enemy meets this object on: those whose object is it or holds it.
std::vector<int> LinksOf(const LevelScan& scan, const engine::GameObject& door);

} // namespace levelcheck

} // namespace game
