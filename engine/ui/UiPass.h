#pragma once
// The 2-D pass: every active widget drawn over the 3-D scene in hierarchy order, in canvas space
// scaled to the window, and what was drawn where, so a finger or the mouse can find its widget.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Gpu.h"

namespace engine {
class GameObject;
class World;
} // namespace engine

namespace engine::ui {

class UiPass {
public:
    UiPass();
    void Render(World& world, int width, int height, render::Gpu& gpu);
    // The path of the topmost image drawn at a point in window pixels (top left origin) in the
    // last frame, or empty.
    std::string HitTest(Vec2 pixels) const;
    size_t drawn() const { return m_Drawn; }

private:
    struct Hit {
        Vec2 min, max; // window pixels
        ObjectId object;
    };
    // blocks: no group above lets pointers through, so what is drawn can be hit.
    void Walk(GameObject& go, Vec2 min, Vec2 max, float alpha, bool blocks, render::Gpu& gpu);
    void Flush(render::Gpu& gpu);
    void Bars(float left, float right);

    std::vector<render::Quad2D> m_Quads;
    std::vector<Hit> m_Hits;
    std::vector<GameObject*> m_Roots;
    GameObject* m_OpenList = nullptr; // drawn last; null while it is being drawn
    float m_Scale = 1;
    int m_Width = 0, m_Height = 0;
    size_t m_Drawn = 0;
    const std::filesystem::path* m_Content = nullptr;
    World* m_World = nullptr;
};

} // namespace engine::ui
