#pragma once
// A window's input on a headless world: fingers and the mouse as the window's SDL events, found
// on the widgets by the hit test of the 2-D pass, which is drawn after every frame as a window
// draws it. So a test presses a control where it is drawn, not by its object's path.
//
//   Screen s(*level.world);           // 1280 x 720
//   s.Tap(s.Centre("ButtonResume"));  // finger down, a frame, finger up, a frame
//   s.Click(s.Centre("ButtonUse"));   // the same with the left mouse button
#include <SDL.h>

#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/detail/SdlInput.h"
#include "engine/render/Gpu.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiPass.h"
#include "engine/world/World.h"

namespace test {

class Screen {
public:
    explicit Screen(engine::World& world, int width = 1280, int height = 720)
        : m_World(world), m_Width(width), m_Height(height) {
        auto backend = std::make_unique<engine::input::SdlInput>();
        backend->SetWindowSize(width, height);
        backend->SetHitTest([this](engine::Vec2 p) { return m_Pass.HitTest(p); });
        m_Sdl = backend.get();
        world.input().SetBackend(std::move(backend));
        m_Pass.Render(world, width, height, m_Gpu);
    }

    // One frame with these events, then the 2-D pass as the window draws it.
    void Frame(std::initializer_list<SDL_Event> events = {}) {
        for (const SDL_Event& e : events)
            m_Sdl->Queue(e);
        m_World.Frame(0.02f);
        m_Pass.Render(m_World, m_Width, m_Height, m_Gpu);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    void Tap(engine::Vec2 at) {
        Frame({Finger(SDL_FINGERDOWN, at)});
        Frame({Finger(SDL_FINGERUP, at)});
    }
    void Click(engine::Vec2 at) {
        Frame({Mouse(true, at)});
        Frame({Mouse(false, at)});
    }

    // The centre in window pixels (top left origin) of the first object of that name, inactive
    // ones included; (-1, -1) when there is none.
    engine::Vec2 Centre(std::string_view name) const {
        std::vector<engine::Transform*> all;
        m_World.FindObjectsOfType<engine::Transform>(all, true);
        for (engine::Transform* t : all) {
            engine::Vec2 min, max;
            if (t->gameObject().GetName() != name ||
                !engine::ui::RectOf(t->gameObject(), engine::Vec2(m_Width, m_Height), min, max))
                continue;
            const engine::ui::Canvas* canvas = engine::ui::CanvasOf(t->gameObject());
            engine::Vec2 canvasMin, canvasMax;
            engine::ui::CanvasRect(*canvas, engine::Vec2(m_Width, m_Height), canvasMin, canvasMax);
            const float scale = m_Height / canvasMax.y;
            const engine::Vec2 c = (min + max) * 0.5f;
            return {c.x * scale, m_Height - c.y * scale};
        }
        return {-1, -1};
    }
    engine::ui::UiPass& pass() { return m_Pass; }

    // A finger's event at a point in window pixels, for a press held over several frames.
    SDL_Event Finger(uint32_t type, engine::Vec2 at) const {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 1;
        e.tfinger.x = at.x / m_Width;
        e.tfinger.y = at.y / m_Height;
        return e;
    }

private:
    static SDL_Event Mouse(bool down, engine::Vec2 at) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(at.x);
        e.button.y = static_cast<int>(at.y);
        return e;
    }

    engine::World& m_World;
    int m_Width, m_Height;
    engine::render::RecordingGpu m_Gpu;
    engine::ui::UiPass m_Pass;
    engine::input::SdlInput* m_Sdl = nullptr;
};

} // namespace test
