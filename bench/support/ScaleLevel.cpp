/*
 * Lays rooms out on a grid, row by row, and makes each floor, wall and box of furniture through
 * Builder::Piece, which also keeps the counts in the ScaleLevel. PickRoomCentres and
 * AddDynamicBodies then work only from the room centres of a finished level, and return nothing
 * when it has none. Each of the three functions seeds a random source of its own, so their draws
 * do not affect one another.
 */
#include "support/ScaleLevel.h"

#include <algorithm>
#include <string>

#include "engine/nav/NavGeometry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Random.h"

namespace bench {

using engine::Vec3;

namespace {

constexpr float kWallThickness = 0.2f;
constexpr float kFloorThickness = 0.2f;

// Holds references only, so it must not outlive the world, options and level it was given.
struct Builder {
    engine::World& world;
    const ScaleOptions& options;
    ScaleLevel& level;

    void Piece(engine::Transform& room, const char* name, Vec3 localCentre, Vec3 size, bool nav) {
        engine::GameObject* go = world.CreateObject(name, &room);
        // The room's corner is its origin, so local coordinates run from 0 to roomSize along x and
        // z; SetPosition takes the world point.
        go->transform().SetPosition(room.TransformPoint(localCentre));
        ++level.pieces;
        if (options.colliders) {
            go->AddComponent<engine::physics::BoxCollider>()->SetSize(size);
            ++level.colliders;
        }
        if (nav && options.navStatics) {
            go->AddComponent<engine::nav::NavStatic>()->size = size;
            ++level.navStatics;
        }
    }

    // A wall along one edge of the room, `along` its axis (0 = x, 2 = z), at `offset` across it,
    // split around a doorway in the middle when `door`.
    void Wall(engine::Transform& room, int along, float offset, bool door) {
        const float s = options.roomSize, h = options.wallHeight;
        auto place = [&](float from, float to) {
            Vec3 centre(0, h * 0.5f, 0), size(kWallThickness, h, kWallThickness);
            centre[along] = (from + to) * 0.5f;
            // 2 - along is the other horizontal axis: 2 for a wall along x, 0 for one along z.
            centre[2 - along] = offset;
            size[along] = to - from;
            Piece(room, "Wall", centre, size, true);
        };
        if (!door) {
            place(0, s);
            return;
        }
        // A 10 m room with a 1.6 m door gives walls from 0 to 4.2 and from 5.8 to 10. The min
        // keeps a door wider than the room from giving negative lengths.
        const float half = std::min(options.doorWidth, s) * 0.5f;
        place(0, s * 0.5f - half);
        place(s * 0.5f + half, s);
    }

    // Furniture stands on a 4 x 4 grid of spots that leaves the cross through the room's centre
    // free, so every doorway reaches the centre and its neighbours.
    void Furniture(engine::Transform& room, engine::Random& random) {
        const float s = options.roomSize;
        const float spots[4] = {0.15f * s, 0.35f * s, 0.65f * s, 0.85f * s};
        // Neighbouring spots are at least 0.2 of the room apart and a side is at most 0.15 of it,
        // so boxes in one layer cannot overlap.
        const float maxSide = std::min(1.2f, 0.15f * s);
        for (int i = 0; i < options.furniturePerRoom; ++i) {
            // The seventeenth box starts a second layer 2.1 m up, just clear of the tallest box of
            // 2 m.
            const int spot = i % 16, layer = i / 16;
            const Vec3 size(random.Range(0.4f, 1.f) * maxSide, random.Range(0.5f, 2.f),
                            random.Range(0.4f, 1.f) * maxSide);
            const float y = float(layer) * 2.1f + size.y * 0.5f;
            Piece(room, "Furniture", Vec3(spots[spot % 4], y, spots[spot / 4]), size, false);
        }
    }
};

} // namespace

ScaleLevel BuildScaleLevel(engine::World& world, const ScaleOptions& options) {
    ScaleLevel level;
    // At least one column, because the column count divides below; a negative room count leaves
    // just the root.
    const int columns = std::max(1, options.columns);
    const int rooms = std::max(0, options.rooms);
    const float s = options.roomSize;
    level.rooms = rooms;
    level.root = world.CreateObject("ScaleLevel");
    Builder b{world, options, level};
    engine::Random random(options.seed);
    auto exists = [&](int cx, int cz) {
        // cx needs its own upper check: with 15 columns, cx = 15 in row 0 would otherwise pass as
        // room 15, the first of the next row.
        return cx >= 0 && cx < columns && cz >= 0 && cx + cz * columns < rooms;
    };
    for (int i = 0; i < rooms; ++i) {
        const int cx = i % columns, cz = i / columns;
        engine::GameObject* room = world.CreateObject("Room" + std::to_string(i), &level.root->transform());
        engine::Transform& rt = room->transform();
        rt.SetPosition(level.root->transform().TransformPoint(Vec3(float(cx) * s, 0, float(cz) * s)));
        level.roomCentres.push_back(rt.position() + Vec3(s * 0.5f, 0, s * 0.5f));
        b.Piece(rt, "Floor", Vec3(s * 0.5f, -kFloorThickness * 0.5f, s * 0.5f), Vec3(s, kFloorThickness, s),
                true);
        // Each room owns its west and south walls; the level's far edges close the rest.
        b.Wall(rt, 2, 0, exists(cx - 1, cz));
        b.Wall(rt, 0, 0, exists(cx, cz - 1));
        // A missing neighbour will never build the shared wall, so this room closes that side
        // without a door. This also covers rooms beside a last row that is only partly filled.
        if (!exists(cx + 1, cz)) b.Wall(rt, 2, s, false);
        if (!exists(cx, cz + 1)) b.Wall(rt, 0, s, false);
        b.Furniture(rt, random);
    }
    if (rooms > 0) {
        // Rounds up, so 16 rooms in 15 columns take 2 rows.
        const int rows = (rooms + columns - 1) / columns;
        level.min = Vec3(0, 0, 0);
        level.max = Vec3(float(std::min(rooms, columns)) * s, 0, float(rows) * s);
    }
    return level;
}

std::vector<Vec3> PickRoomCentres(const ScaleLevel& level, int count, uint64_t seed) {
    std::vector<Vec3> out;
    if (level.roomCentres.empty()) return out;
    engine::Random random(seed);
    const int n = static_cast<int>(level.roomCentres.size());
    // The draw is used directly as an index, so Range must leave out its upper bound n.
    for (int i = 0; i < count; ++i)
        out.push_back(level.roomCentres[static_cast<size_t>(random.Range(0, n))]);
    return out;
}

std::vector<engine::GameObject*> AddDynamicBodies(engine::World& world, const ScaleLevel& level, int count,
                                                  uint64_t seed) {
    std::vector<engine::GameObject*> out;
    if (level.roomCentres.empty()) return out;
    engine::Random random(seed);
    const int n = static_cast<int>(level.roomCentres.size());
    // Bodies placed so far in each room, which picks the next free spot there.
    std::vector<int> inRoom(level.roomCentres.size(), 0);
    for (int i = 0; i < count; ++i) {
        const int room = random.Range(0, n);
        // Nine spots 0.7 m apart around the centre, then the next layer up.
        const int k = inRoom[static_cast<size_t>(room)]++;
        // The eleventh body of a room (k = 10) gets x 0, y 1.2 and z -0.7. Bodies are at most 0.5
        // m across, so 0.7 m steps keep them apart.
        const Vec3 offset(float(k % 3 - 1) * 0.7f, 0.5f + float(k / 9) * 0.7f, float(k / 3 % 3 - 1) * 0.7f);
        engine::GameObject* go = world.CreateObject("Body" + std::to_string(i));
        go->transform().SetPosition(level.roomCentres[static_cast<size_t>(room)] + offset);
        go->AddComponent<engine::physics::Rigidbody>();
        if (i % 2 == 0)
            go->AddComponent<engine::physics::SphereCollider>()->SetRadius(0.25f);
        else
            go->AddComponent<engine::physics::BoxCollider>()->SetSize(Vec3(0.4f));
        out.push_back(go);
    }
    return out;
}

} // namespace bench
