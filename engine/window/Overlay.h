#pragma once
// The developer overlay (F1 in play): frame rate and frame-time graph, the scene tree with the
// selected object's fields, a console line, and switches for the debug views. Off by default.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class World;
}

namespace engine::window {

struct DebugViews {
    bool colliders = false;
    bool triggers = false;
    bool navMesh = false;
    bool agentPaths = false;
};

class Overlay {
public:
    virtual ~Overlay() = default;
    bool visible() const { return m_Visible; }
    void SetVisible(bool visible) { m_Visible = visible; }
    const DebugViews& views() const { return m_Views; }
    DebugViews& views() { return m_Views; }
    // Adds one frame's real time (seconds) to the graph.
    void AddFrameTime(float seconds);
    // Draws the overlay's windows over the frame, when visible.
    virtual void Draw(World& world) = 0;

protected:
    static constexpr int kHistory = 120;
    bool m_Visible = false;
    DebugViews m_Views;
    std::array<float, kHistory> m_FrameTimes{};
    int m_FrameCursor = 0;
    std::string m_ConsoleLine;
    std::vector<std::string> m_ConsoleLog;
    ObjectId m_Selected; // none at first
};

} // namespace engine::window
