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

// Up to four joints of the skeleton a vertex follows, and how much each counts (summing to 1).
struct SkinWeights {
    uint8_t joints[4];
    float weights[4];
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<SkinWeights> skin; // empty, or one per vertex for a skinned mesh
};

MeshData BuildMesh(MeshShape shape);

} // namespace engine::render
