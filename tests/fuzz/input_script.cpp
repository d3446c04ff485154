// Input scripts (the program's --input): timed presses, axes, sticks and UI actions by name.
#include <string>

#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

// The game's own mapping, so names are checked against what the game asks for.
engine::World& TheWorld() {
    // Never destroyed: the engine's own statics may go first at exit.
    static engine::World* world = new engine::World(engine::WorldDef{.contentDir = fuzz::GameContent()});
    return *world;
}

bool LoadInputScript(const std::string& text, std::string& error) {
    return engine::input::LoadScriptText(TheWorld(), text, "Scripts/fuzz.json", error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    std::string error;
    if (!LoadInputScript(fuzz::Text(data, size), error)) fuzz::Refused(error);
    return 0;
}
