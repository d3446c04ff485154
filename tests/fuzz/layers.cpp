// The layer names (Project/layers.json).
#include <string>

#include "engine/physics/Layers.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

// Read from a project folder only, so the input goes into the scratch one.
bool LoadLayers(const uint8_t* data, size_t size, std::string& error) {
    fuzz::WriteScratch("Project/layers.json", data, size);
    return engine::physics::Layers::Load(fuzz::Scratch() / "Project", error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    std::string error;
    if (!LoadLayers(data, size, error) && error.empty()) fuzz::Fail("refused layers without a message");
    // Whatever table is in force now, its names and indices agree.
    using engine::physics::Layers;
    for (int i = 0; i < engine::physics::kLayerCount; ++i) {
        const std::string& name = Layers::LayerToName(i);
        if (!name.empty() && Layers::NameToLayer(name) != i)
            fuzz::Fail("a layer name that maps to another index");
    }
    return 0;
}
