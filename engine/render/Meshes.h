#pragma once
// The built-in meshes as triangle lists, made once when the GPU starts.
#include <cstdint>
#include <vector>

#include "engine/render/MeshRenderer.h"

namespace engine::render {

struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

MeshData BuildMesh(MeshShape shape);

} // namespace engine::render
