// Scene files: objects, components and their fields, references and placed prefabs.
#include <memory>
#include <string>
#include <vector>

#include "engine/world/World.h"
#include "engine/data/SceneBuilder.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

engine::World& TheWorld() {
    // Never destroyed: the engine's own statics may go first at exit.
    static engine::World* world = new engine::World(engine::WorldDef{.contentDir = fuzz::GameContent()});
    return *world;
}

// The loader's entry point; a built tree is thrown away at once, as a failed load's would be.
bool LoadScene(const std::string& text, std::string& error) {
    engine::World& world = TheWorld();
    std::vector<engine::GameObject*> roots;
    if (!engine::SceneBuilder::BuildSceneText(world, text, "Scenes/Fuzz.json", roots, error)) return false;
    engine::SceneBuilder::Discard(world, roots);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    std::string error;
    if (!LoadScene(fuzz::Text(data, size), error)) fuzz::Refused(error);
    return 0;
}
