#pragma once
// A test level in code: three 10 x 10 rooms in a row along +x, walls between them with a doorway
// each, the doorway cut out of the mesh by a door frame and bridged by a link on a door object.
// Room 1 has a pillar in its middle; an unlinked island lies beyond room 3.
#include "engine/world/World.h"
#include "engine/nav/NavGeometry.h"

namespace navtest {

using engine::Vec3;

struct NavLevel {
    engine::GameObject* door1 = nullptr;
    engine::GameObject* door2 = nullptr;
    engine::GameObject* pillar = nullptr;
};

inline engine::GameObject* StaticBox(engine::World& w, const char* name, Vec3 pos, Vec3 size) {
    engine::GameObject* go = w.CreateObject(name);
    go->transform().SetPosition(pos);
    auto* s = go->AddComponent<engine::nav::NavStatic>();
    s->size = size;
    return go;
}

// secondDoorOneWay: the second door's link only leads from room 2 into room 3.
inline NavLevel MakeNavLevel(engine::World& w, bool secondDoorOneWay = false) {
    NavLevel level;
    for (int i = 0; i < 3; ++i)
        StaticBox(w, "Floor", Vec3(5 + 10 * i, -0.1f, 5), Vec3(10, 0.2f, 10));
    StaticBox(w, "Island", Vec3(45, -0.1f, 5), Vec3(6, 0.2f, 6));
    level.pillar = StaticBox(w, "Pillar", Vec3(5, 1.5f, 5), Vec3(2, 3, 2));
    for (int i = 1; i <= 2; ++i) {
        const float x = 10.f * i;
        StaticBox(w, "Wall", Vec3(x, 1.5f, 2.2f), Vec3(0.4f, 3, 4.4f));
        StaticBox(w, "Wall", Vec3(x, 1.5f, 7.8f), Vec3(0.4f, 3, 4.4f));
        engine::GameObject* door = w.CreateObject(i == 1 ? "Door1" : "Door2");
        door->transform().SetPosition(Vec3(x, 0, 5));
        auto* frame = door->AddComponent<engine::nav::NavModifierVolume>();
        frame->center = Vec3(0, 1, 0);
        frame->size = Vec3(1, 2, 1.6f);
        auto* link = door->AddComponent<engine::nav::NavLink>();
        link->start = Vec3(-1.2f, 0, 0);
        link->end = Vec3(1.2f, 0, 0);
        link->bidirectional = !(i == 2 && secondDoorOneWay);
        (i == 1 ? level.door1 : level.door2) = door;
    }
    return level;
}

inline bool BuildNavLevel(engine::World& w, bool secondDoorOneWay = false, NavLevel* out = nullptr) {
    NavLevel level = MakeNavLevel(w, secondDoorOneWay);
    if (out) *out = level;
    std::string error;
    return w.nav().Build(engine::nav::BuildSettings{}, error);
}

// A grid of nx x nz square rooms of `room` metres from the origin along +x and +z, each wall
// between two rooms with a doorway in its middle.
inline void MakeRoomGrid(engine::World& w, int nx, int nz, float room = 10.f) {
    const float door = 1.6f, t = 0.2f, h = 3.f, half = (room - door) * 0.5f;
    StaticBox(w, "Floor", Vec3(nx * room * 0.5f, -0.1f, nz * room * 0.5f), Vec3(nx * room, 0.2f, nz * room));
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nz; ++j) {
            const float x = i * room, z = j * room;
            if (i > 0) // the wall on the room's -x side
                for (float c : {z + half * 0.5f, z + room - half * 0.5f})
                    StaticBox(w, "Wall", Vec3(x, h * 0.5f, c), Vec3(t, h, half));
            if (j > 0)
                for (float c : {x + half * 0.5f, x + room - half * 0.5f})
                    StaticBox(w, "Wall", Vec3(c, h * 0.5f, z), Vec3(half, h, t));
        }
}

} // namespace navtest
