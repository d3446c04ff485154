#pragma once
// The 2-D pass: every active widget drawn over the 3-D scene in hierarchy order, in canvas space
// scaled to the window, and what was drawn where, so a finger or the mouse can find its widget.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Gpu.h"

namespace engine {
class GameObject;
class World;
} // namespace engine

namespace engine::ui {

class Canvas;

class UiPass {
public:
    UiPass();
    void Render(World& world, int width, int height, render::Gpu& gpu);
    // The path of the topmost image drawn at a point in window pixels (top left origin) in the
    // last frame, or empty.
    std::string HitTest(Vec2 pixels) const;
    size_t drawn() const { return m_Drawn; }
    // Characters of the last frame's texts that no font had, on every canvas.
    int missingGlyphs() const { return m_MissingGlyphs; }
    // Passes rendered so far; a Text's drawnPass equal to it was drawn in the last one.
    uint64_t passes() const { return m_Passes; }

private:
    struct Hit {
        Vec2 min, max; // window pixels
        ObjectId object;
    };
    // blocks: no group above lets pointers through, so what is drawn can be hit.
    void Walk(GameObject& go, Vec2 min, Vec2 max, float alpha, bool blocks, render::Gpu& gpu);
    void Flush(render::Gpu& gpu);
    void Bars(float left, float right);
    // The fonts for the texts' language, asked of the GPU again when either changes.
    void ChooseFont(World& world, render::Gpu& gpu);
    // Draws the lines of a text; the number of its characters the font lacks.
    int DrawLines(std::string_view text, float px, float align, Vec2 pmin, Vec2 pmax, const Vec4& color,
                  const Color& backdrop, render::Gpu& gpu, Vec2& drawnMin, Vec2& drawnMax);

    std::vector<render::Quad2D> m_Quads;
    std::vector<Hit> m_Hits;
    std::vector<GameObject*> m_Roots;
    GameObject* m_OpenList = nullptr; // drawn last; null while it is being drawn
    float m_Scale = 1;
    int m_Width = 0, m_Height = 0;
    size_t m_Drawn = 0;
    int m_Texts = 0, m_MissingGlyphs = 0;
    int m_Font = 0;
    uint32_t m_FontGpu = 0;
    int m_FontLanguage = -1;
    const World* m_FontWorld = nullptr;
    uint64_t m_Passes = 0;
    Canvas* m_Canvas = nullptr; // the canvas of the widgets being walked
    const std::filesystem::path* m_Content = nullptr;
    World* m_World = nullptr;
};

} // namespace engine::ui
