// Model files (Models/<name>.obj): vertices, texture coordinates, normals and faces by index.
#include <string>

#include "engine/render/Models.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    std::string error;
    engine::render::Model model;
    if (!engine::render::ModelLibrary::ReadObj(fuzz::Text(data, size), model, error)) {
        fuzz::Refused(error);
        return 0;
    }
    fuzz::ExpectDrawable(model.mesh);
    return 0;
}
