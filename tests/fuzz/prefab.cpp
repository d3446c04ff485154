// Prefab files: read as an asset, then built into objects the way a scene places them (with no
// scene active, nothing wakes up).
#include <memory>
#include <string>

#include "engine/world/World.h"
#include "engine/data/Prefab.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

engine::World& TheWorld() {
    // Never destroyed: the engine's own statics may go first at exit.
    static engine::World* world = new engine::World(engine::WorldDef{.contentDir = fuzz::GameContent()});
    return *world;
}

bool LoadAndInstantiate(const uint8_t* data, size_t size, std::string& error) {
    std::shared_ptr<engine::Prefab> prefab =
        engine::Prefab::Parse(fuzz::Text(data, size), "Prefabs/Fuzz.json", error);
    if (!prefab) return false;
    engine::World& world = TheWorld();
    // A prefab that does not build logs its error and gives no object.
    if (engine::GameObject* copy = world.Instantiate(*prefab)) world.DestroyNow(copy);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    std::string error;
    if (!LoadAndInstantiate(data, size, error)) fuzz::Refused(error);
    return 0;
}
