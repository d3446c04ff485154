// The layer names (Project/layers.json).
#include <string>

#include "engine/physics/Layers.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

bool LoadLayers(engine::physics::Layers& layers, const uint8_t* data, size_t size, std::string& error) {
    return layers.LoadText(fuzz::Text(data, size), "Project/layers.json", error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    std::string error;
    engine::physics::Layers layers;
    if (!LoadLayers(layers, data, size, error)) fuzz::Refused(error);
    // Whatever table is in force now, its names and indices agree.
    for (int i = 0; i < engine::physics::kLayerCount; ++i) {
        const std::string& name = layers.LayerToName(i);
        if (!name.empty() && layers.NameToLayer(name) != i)
            fuzz::Fail("a layer name that maps to another index");
    }
    return 0;
}
