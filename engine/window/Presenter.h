#pragma once
// Draws a world into its window at the end of each frame: the lit scene, the debug views the
// overlay asks for, the widgets, then the overlay itself.
#include <vector>

#include "engine/world/World.h"
#include "engine/render/FrameBuilder.h"
#include "engine/ui/UiPass.h"

namespace engine::window {

class Window;

class Presenter final : public FrameRenderer {
public:
    explicit Presenter(Window& window);
    void RenderFrame(World& world) override;
    // Screenshots leave the overlay out unless asked.
    void SetOverlayAllowed(bool allowed) { m_OverlayAllowed = allowed; }
    const render::FrameBuilder& frame() const { return m_Frame; }
    const ui::UiPass& ui() const { return m_Ui; }

private:
    Window& m_Window;
    render::FrameBuilder m_Frame;
    ui::UiPass m_Ui;
    std::vector<Vec3> m_Lines;
    bool m_OverlayAllowed = true;
};

} // namespace engine::window
