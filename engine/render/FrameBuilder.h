#pragma once
// The CPU side of a 3-D frame: reads every renderer's pose once, culls against the camera's view,
// picks each object's nearest lights, sorts, and hands the draws to the GPU. Reads game state,
// never writes it; all storage is kept between frames.
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Gpu.h"

namespace engine::render {

class Camera;
class RenderWorld;

struct FrameStats {
    size_t renderers = 0, visible = 0, lights = 0;
    int shadowLight = -1; // index into RenderWorld::lights(), -1 for none
    size_t casters = 0;
};

class FrameBuilder {
public:
    FrameBuilder();

    // Builds and draws the frame as seen by the active camera; draws only the background when
    // there is none. time is the scene's clock, which the lights' flicker follows.
    void Render(const RenderWorld& world, double time, int width, int height, Gpu& gpu);
    const FrameStats& stats() const { return m_Stats; }

    // For tests: the lights picked for the n-th drawn object, as indices into RenderWorld::lights().
    struct Item {
        MeshRenderer* renderer;
        Mat4 model;
        Vec3 centre;
        float radius;
        uint64_t sortKey;
        uint8_t lightCount;
        std::array<uint16_t, kMaxLightsPerObject> lights;
    };
    const std::vector<Item>& items() const { return m_Items; }

private:
    struct LightInfo {
        GpuLight gpu;
        uint16_t index; // in RenderWorld::lights()
        bool directional;
        float reach; // range, for the distance test
    };
    void CollectLights(const RenderWorld& world, double time);
    // Picks the shadow light, works out its view and draws the casters it sees.
    void Shadows(const RenderWorld& world, const Camera& camera, Gpu& gpu, FrameUniforms& frame);
    void PickLights(Item& item) const;
    static int MeshOf(MeshRenderer& r, const RenderWorld& world, Gpu& gpu);

    struct Pose {
        Mat4 model;
        Vec3 centre;
        float radius;
    };
    std::vector<Pose> m_Poses; // one per renderer, in RenderWorld::renderers() order
    std::vector<Item> m_Items;
    std::vector<uint32_t> m_Order;
    std::vector<LightInfo> m_Lights;
    ObjectUniforms m_Object;
    FrameStats m_Stats;
};

// sRGB colour to linear light.
Vec4 ToLinear(const Color& c);

} // namespace engine::render
