#pragma once
// Draws a built-in mesh with a material at its object's pose.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/data/Enum.h"
#include "engine/math/Math.h"

namespace engine::render {

// Built-in meshes, all centred on the origin: a unit box, a sphere of diameter 1, a capsule and a
// cylinder 2 high and 1 across (along Y), a plane 1 by 1 facing up, a quad 1 by 1 facing -Z.
enum class MeshShape : uint8_t { Box, Sphere, Capsule, Cylinder, Plane, Quad, Count };
const EnumInfo& DescribeEnum(MeshShape);

// Radius of the sphere that holds the shape before scaling.
float BoundingRadius(MeshShape shape);

struct Material {
    Color color{1, 1, 1, 1};
    std::string texture; // a PNG under content/, without its extension; empty for none
    Vec2 tiling{1, 1};   // texture repeats across the surface
    Color emission{0, 0, 0, 1};

    void Reflect(Fields& f);
};

class MeshRenderer : public Behaviour {
public:
    MeshShape mesh = MeshShape::Box;
    std::string model; // a model under content/ without its extension ("Models/table"); replaces mesh
    Material material;
    bool castShadows = true;

    ~MeshRenderer() override;
    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Fields& f) override;
    bool Validate(std::string& problem) const override;

    // The GPU's texture for the material, looked up once per GPU: kUnresolved until asked.
    static constexpr int kUnresolved = -2;
    int textureHandle = kUnresolved;
    uint32_t textureGpu = 0; // the serial of the GPU the handle is from
    // The model as read (an index into the render world's models) and as uploaded.
    int modelIndex = kUnresolved;
    std::string modelLoaded;
    int gpuMesh = kUnresolved;
    uint32_t gpuMeshSerial = 0;
    // A skinned renderer's joint matrices (model space times inverse bind), which the vertices
    // follow; null for a rigid mesh.
    const Mat4* skinMatrices = nullptr;
    int skinCount = 0;
    // Called when the frame finds the model named is not the one read (set after waking).
    virtual void ModelChanged() {}

private:
    friend class RenderWorld;
    int m_Slot = -1;
};

} // namespace engine::render
