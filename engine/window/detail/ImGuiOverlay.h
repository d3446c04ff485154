#pragma once
// Engine-private: the developer overlay drawn with Dear ImGui over the window's OpenGL context.
#include <SDL.h>

#include "engine/window/Overlay.h"

namespace engine::window {

class ImGuiOverlay final : public Overlay {
public:
    ImGuiOverlay(SDL_Window* window, SDL_GLContext context);
    ~ImGuiOverlay() override;
    // Hands an event to the overlay; true when it keeps it from the game (typing in the console).
    bool Takes(const SDL_Event& event);
    void Draw(World& world) override;
};

} // namespace engine::window
