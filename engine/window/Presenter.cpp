/*
 * Each frame goes down in layers: the scene first, then debug lines, widgets and the overlay's own
 * windows, so later layers cover earlier ones. The debug lines share one point buffer, emptied
 * before each use. The window supplies the size, the GPU and the overlay, all fetched anew every
 * frame.
 */
#include "engine/window/Presenter.h"

#include "engine/render/GlGpu.h"
#include "engine/render/RenderWorld.h"
#include "engine/window/DebugLines.h"
#include "engine/window/Overlay.h"
#include "engine/window/Window.h"

namespace engine::window {

Presenter::Presenter(Window& window) : m_Window(window) {
    // Clearing keeps this capacity, so frames with up to 4096 points need no new allocation.
    m_Lines.reserve(4096);
}

void Presenter::RenderFrame(World& world) {
    const int w = m_Window.width(), h = m_Window.height();
    if (w <= 0 || h <= 0) return; // minimized: nothing to draw into
    render::Gpu& gpu = m_Window.gpu();
    m_Frame.Render(world.render(), world.time().sceneTime, w, h, gpu);
    Overlay* overlay = m_Window.overlay();
    const bool showOverlay = m_OverlayAllowed && overlay && overlay->visible();
    if (showOverlay) {
        const DebugViews& v = overlay->views();
        // A draw call takes one colour for its whole batch, so colliders and triggers are gathered
        // and drawn separately.
        if (v.colliders || v.triggers) {
            m_Lines.clear();
            ColliderLines(world, v.colliders, false, m_Lines);
            gpu.DrawLines(m_Lines.data(), m_Lines.size(), Color{0.2f, 1, 0.3f, 1});
            m_Lines.clear();
            ColliderLines(world, false, v.triggers, m_Lines);
            gpu.DrawLines(m_Lines.data(), m_Lines.size(), Color{1, 0.8f, 0.1f, 1});
        }
        if (v.navMesh) {
            m_Lines.clear();
            NavMeshLines(world, m_Lines);
            gpu.DrawLines(m_Lines.data(), m_Lines.size(), Color{0.2f, 0.6f, 1, 1});
        }
        if (v.agentPaths) {
            m_Lines.clear();
            AgentPathLines(world, m_Lines);
            gpu.DrawLines(m_Lines.data(), m_Lines.size(), Color{1, 0.2f, 1, 1});
        }
    }
    m_Ui.Render(world, w, h, gpu);
    if (showOverlay) overlay->Draw(world);
}

} // namespace engine::window
