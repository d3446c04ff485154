// Model files (Models/<name>.obj): vertices, texture coordinates, normals and faces by index.
#include <cmath>
#include <string>

#include "engine/render/Models.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

bool Finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    std::string error;
    engine::render::Model model;
    if (!engine::render::ModelLibrary::ReadObj(fuzz::Text(data, size), model, error)) {
        fuzz::Refused(error);
        return 0;
    }
    // Drawing trusts these: whole triangles, every index on a vertex, every number finite.
    const engine::render::MeshData& mesh = model.mesh;
    if (mesh.indices.empty() || mesh.indices.size() % 3 != 0)
        fuzz::Fail("an accepted model of no whole triangles");
    for (uint32_t index : mesh.indices)
        if (index >= mesh.vertices.size()) fuzz::Fail("an accepted model indexing past its vertices");
    for (const engine::render::MeshVertex& v : mesh.vertices)
        if (!Finite(v.position, 3) || !Finite(v.normal, 3) || !Finite(v.uv, 2))
            fuzz::Fail("an accepted model with a number that is not finite");
    return 0;
}
