// The input mapping (Project/input.json): named buttons and axes over keys, mouse and gamepad.
#include <string>

#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

engine::World& TheWorld() {
    // Never destroyed: the engine's own statics may go first at exit.
    static engine::World* world = new engine::World(engine::WorldDef{.contentDir = fuzz::GameContent()});
    return *world;
}

bool LoadMapping(const std::string& text, std::string& error) {
    return TheWorld().input().LoadConfigText(text, "Project/input.json", error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    std::string error;
    if (!LoadMapping(fuzz::Text(data, size), error)) fuzz::Refused(error);
    return 0;
}
