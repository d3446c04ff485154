#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context, its events, and the GPU
// that draws into it. Only the play program makes one; sim and the tests never do.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class World;
}
namespace engine::render {
class GlGpu;
}

namespace engine::window {

class Overlay;

struct WindowDef {
    int width = 1280, height = 720; // pixels
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Horror";
    // A font file drawn with before the fonts the system's configuration finds for the texts'
    // language; empty for those alone.
    std::filesystem::path font;
    std::filesystem::path icon; // a PNG the window manager shows for the window; none when empty
    // The player's own gamepad mappings (SDL's text format), read over SDL's when the file
    // exists, so an unknown pad can be made to work; SDL_GAMECONTROLLERCONFIG is read too.
    std::filesystem::path gamepadMappings;
};

enum class OpenStatus { Open, NoDisplay, ShaderError };

class Window {
public:
    // Null when there is no display to open it on (status NoDisplay) or the GPU does not start
    // (ShaderError, with the driver's log); error says which.
    static std::unique_ptr<Window> Open(const WindowDef& def, OpenStatus& status, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Makes the SDL backend the world's input, so the window's events drive the game; a finger
    // or the mouse going down where hitTest finds a widget (its path) presses that widget.
    void AttachInput(World& world, std::function<std::string(float x, float y)> hitTest);
    // Reads the window's events; false once the window was closed. F11 and Alt+Enter toggle
    // full screen; F1 shows or hides the overlay.
    bool Pump();
    void ToggleFullscreen();

    int width() const; // drawable pixels; 0 while minimized
    int height() const;
    bool gamepadAtLaunch() const;
    render::GlGpu& gpu();
    Overlay* overlay();

    // Shows the frame drawn since the last call.
    void Present();
    // The frame drawn so far, as a PNG file.
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error);

    struct Impl;

private:
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_Impl;
};

} // namespace engine::window
