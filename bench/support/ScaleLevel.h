#pragma once
// A level built in code for the scale benchmarks: rooms on one floor in a grid, each with a floor,
// walls with a doorway to every neighbour, and furniture, all static box colliders under
// level root -> room -> piece. Floors and walls are also navigation-static, so the navigation
// benchmarks can build a mesh of the same level.
#include <cstdint>
#include <vector>

#include "engine/world/World.h"
#include "engine/math/Math.h"

namespace bench {

struct ScaleOptions {
    int rooms = 300;           // laid out row by row, `columns` to a row
    int columns = 15;          // rooms along +x
    float roomSize = 10;       // metres, square
    int furniturePerRoom = 15; // boxes standing in the room, off the paths between doorways
    float doorWidth = 1.6f;    // metres
    float wallHeight = 3;      // metres
    bool colliders = true;     // static box colliders on every piece
    bool navStatics = true;    // navigation-static boxes on the floors and walls
    uint64_t seed = 1;         // furniture sizes
};

struct ScaleLevel {
    engine::GameObject* root = nullptr;
    std::vector<engine::Vec3> roomCentres; // world space, on the floor, free of furniture
    int rooms = 0;
    int pieces = 0;              // floors, walls and furniture
    int colliders = 0;           // static box colliders made
    int navStatics = 0;          // navigation-static boxes made
    engine::Vec3 min{0}, max{0}; // bounds of the floors
};

ScaleLevel BuildScaleLevel(engine::World& world, const ScaleOptions& options = {});

// `count` room centres drawn from `seed`; rooms can repeat.
std::vector<engine::Vec3> PickRoomCentres(const ScaleLevel& level, int count, uint64_t seed);

// Dynamic bodies (spheres and boxes with a Rigidbody, roots of the scene) dropped near random room
// centres; a few to a room, stacked so none starts inside another.
std::vector<engine::GameObject*> AddDynamicBodies(engine::World& world, const ScaleLevel& level,
                                                  int count = 50, uint64_t seed = 1);

} // namespace bench
