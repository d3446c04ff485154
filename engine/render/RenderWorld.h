#pragma once
// The world's cameras, mesh renderers and lights, listed as they are enabled, and the settings
// every frame is drawn with.
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Models.h"

namespace engine {
class World;
}

namespace engine::render {

class Camera;
class Light;
class MeshRenderer;

struct RenderSettings {
    float brightness = 1; // multiplies the output before gamma, (0, 4]
    Color ambient{0.03f, 0.03f, 0.035f, 1};
};

class RenderWorld {
public:
    explicit RenderWorld(World& world);
    ~RenderWorld();
    RenderWorld(const RenderWorld&) = delete;
    RenderWorld& operator=(const RenderWorld&) = delete;

    // The enabled camera with the highest depth; of equals, the one enabled first. Null if none.
    Camera* activeCamera() const;
    const std::vector<MeshRenderer*>& renderers() const { return m_Renderers; }
    const std::vector<Light*>& lights() const { return m_Lights; }
    const std::vector<Camera*>& cameras() const { return m_Cameras; }

    // Models read from files, for every renderer that names one.
    ModelLibrary& models() const { return m_Models; }

    RenderSettings& settings() { return m_Settings; }
    const RenderSettings& settings() const { return m_Settings; }
    World& world() const { return m_World; }

private:
    friend class Camera;
    friend class Light;
    friend class MeshRenderer;
    template <class T>
    static void Add(std::vector<T*>& list, T& item);
    template <class T>
    static void Remove(std::vector<T*>& list, T& item);

    World& m_World;
    std::vector<Camera*> m_Cameras;
    std::vector<MeshRenderer*> m_Renderers;
    std::vector<Light*> m_Lights;
    long m_EnableSerial = 0;
    RenderSettings m_Settings;
    mutable ModelLibrary m_Models; // reading a model is part of drawing, which sees the world as const
};

} // namespace engine::render
