// Baked navigation files (Nav/<name>.nav): the mesh tile and its off-mesh links.
#include <cstring>
#include <string>
#include <vector>

#include "engine/world/World.h"
#include "engine/nav/NavQuery.h"
#include "engine/nav/NavWorld.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

engine::World& TheWorld() {
    // Never destroyed: the engine's own statics may go first at exit.
    static engine::World* world = new engine::World(engine::WorldDef{.contentDir = fuzz::GameContent()});
    return *world;
}

constexpr size_t kHeaderSize = 4 + 4 + 8 + 4; // magic, version, payload size, checksum

// Random damage almost never keeps the checksum right, and then it never reaches the mesh: the
// header of a file in the format gets its payload's size and checksum, as a bad bake would.
std::vector<uint8_t> Sealed(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    if (size < kHeaderSize || std::memcmp(data, "HNAV", 4) != 0) return bytes;
    const uint64_t payloadSize = size - kHeaderSize;
    uint32_t checksum = 2166136261u; // FNV-1a, as the baker writes it
    for (size_t i = kHeaderSize; i < size; ++i)
        checksum = (checksum ^ data[i]) * 16777619u;
    std::memcpy(bytes.data() + 8, &payloadSize, sizeof payloadSize);
    std::memcpy(bytes.data() + 16, &checksum, sizeof checksum);
    return bytes;
}

bool LoadNav(const uint8_t* data, size_t size, std::string& error) {
    const std::vector<uint8_t> bytes = Sealed(data, size);
    return TheWorld().nav().LoadBytes(bytes, "Nav/Level.nav", error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    engine::World& world = TheWorld();
    // A refused file keeps the mesh there was: start from none, so each input stands alone.
    world.nav().Clear();
    std::string error;
    if (!LoadNav(data, size, error)) {
        fuzz::Refused(error);
        return 0;
    }
    // An accepted mesh is one agents walk on at once: ask it what they would.
    engine::nav::NavHit hit;
    engine::nav::SamplePosition(world, {5, 0, 5}, 50, engine::nav::kAllAreas, hit);
    engine::nav::Path path;
    engine::nav::CalculatePath(world, {1, 0, 1}, {19, 0, 9}, engine::nav::kAllAreas, path);
    if (path.cornerCount < 0 || path.cornerCount > engine::nav::Path::kMaxCorners)
        fuzz::Fail("a path with a bad corner count");
    return 0;
}
