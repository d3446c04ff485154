/*
 * Opens an SDL window with an OpenGL context, starts the GPU and the overlay on it, and passes its
 * events on. Open builds everything into an Impl step by step, so an early return cleans up
 * whatever was made. After that the caller repeats Pump, drawing and Present; Pump handles the
 * window's own keys first, then offers an event to the overlay and last to the game's input, if
 * AttachInput has set one. Pump can also replace GPU and overlay when the context was lost, so
 * pointers to them should be fetched again after it.
 */
#include "engine/window/Window.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/detail/SdlInput.h"
#include "engine/render/GlGpu.h"
#include "engine/render/ImageFile.h"
#include "engine/window/Overlay.h"
#include "engine/window/detail/ImGuiOverlay.h"
#include "engine/world/World.h"

namespace engine::window {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<render::GlGpu> gpu;
    std::unique_ptr<ImGuiOverlay> overlay;
    input::SdlInput* input = nullptr; // owned by the world's input
    bool gamepadAtLaunch = false;
    bool fullscreen = false;
    std::filesystem::path font;

    // A context the system took away (a phone's app sent to the background) is made again with
    // a fresh GPU; what was loaded on the old one loads again when next drawn.
    bool Recover(std::string& error) {
        if (SDL_GL_GetCurrentContext() == context && SDL_GL_MakeCurrent(window, context) == 0) return true;
        // Overlay and GPU go before the context their OpenGL objects belong to. The overlay made
        // below is a new one: hidden, with an empty log and all debug views off.
        overlay.reset();
        gpu.reset();
        if (context) SDL_GL_DeleteContext(context);
        context = SDL_GL_CreateContext(window);
        if (!context) {
            error = std::string("the OpenGL context was lost and cannot be made again: ") + SDL_GetError();
            return false;
        }
        SDL_GL_MakeCurrent(window, context);
        gpu = render::GlGpu::Create(font, error);
        if (!gpu) return false;
        overlay = std::make_unique<ImGuiOverlay>(window, context);
        return true;
    }

    // Also runs after an Open that failed halfway, hence the null checks. The order is the reverse
    // of creation: what uses the context, the context, its window, then SDL.
    ~Impl() {
        overlay.reset();
        gpu.reset();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
};

namespace {
// Looks at the environment only and treats an empty variable as unset: SDL_VIDEODRIVER=kmsdrm is
// enough by itself, while x11 still needs DISPLAY or WAYLAND_DISPLAY.
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // A named video driver other than X11 or Wayland (kmsdrm, a phone's) brings its own display.
    const bool otherDriver = driver && *driver && std::string(driver) != "x11" &&
                             std::string(driver) != "wayland" && std::string(driver) != "dummy";
    return (x && *x) || (wayland && *wayland) || otherDriver;
}

// SDL falls back to a driver that draws nowhere when the named display does not answer; that is
// no display at all, unless SDL_VIDEODRIVER asked for it by name.
bool DrawsNowhere(std::string& error) {
    const char* picked = SDL_GetCurrentVideoDriver();
    const std::string driver = picked ? picked : "";
    if (driver != "offscreen" && driver != "dummy") return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && driver == asked) return false;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    error = "no display answers";
    if (x && *x) error += std::string(" at DISPLAY=") + x;
    if (wayland && *wayland) error += std::string(x && *x ? " or" : "") + " at WAYLAND_DISPLAY=" + wayland;
    return true;
}
} // namespace

std::unique_ptr<Window> Window::Open(const WindowDef& def, OpenStatus& status, std::string& error) {
    // Stands for every failure up to the GPU's start, so a window or context that cannot be made
    // is reported as NoDisplay too.
    status = OpenStatus::NoDisplay;
    if (!HasDisplay()) {
        error = "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
        return nullptr;
    }
    // Fingers and the mouse stay apart: each is read as itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    auto impl = std::make_unique<Impl>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        error = std::string("the display cannot be opened: ") + SDL_GetError();
        return nullptr;
    }
    if (DrawsNowhere(error)) return nullptr; // impl quits the video it started
    std::error_code missing;
    if (!def.gamepadMappings.empty() && std::filesystem::exists(def.gamepadMappings, missing)) {
        // Added before any pad is opened, so the pads present at launch get them too.
        const int added = SDL_GameControllerAddMappingsFromFile(def.gamepadMappings.string().c_str());
        const auto size = std::filesystem::file_size(def.gamepadMappings, missing);
        // A negative count means the file could not be read, and 0 from a file with content means
        // no line was usable; both only warn. An empty file passes silently.
        if (added < 0 || (added == 0 && size > 0))
            log::Warning(static_cast<Trace*>(nullptr),
                         def.gamepadMappings.string() + ": no gamepad mapping in it can be read (" +
                             (added < 0 ? SDL_GetError() : "no line is a mapping") + "); ignored");
    }

    // These attributes shape the window and context made after them, so they come before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Window points and drawable pixels stay the same, so pointer positions need no scaling.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    if (def.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl->window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    def.width, def.height, flags);
    if (!impl->window) {
        error = std::string("the window cannot be made: ") + SDL_GetError();
        return nullptr;
    }
    if (!def.icon.empty()) {
        if (SDL_Surface* icon = IMG_Load(def.icon.string().c_str())) {
            // SDL keeps its own copy of the icon, so the surface can be freed at once.
            SDL_SetWindowIcon(impl->window, icon);
            SDL_FreeSurface(icon);
        } else {
            log::Warning(static_cast<Trace*>(nullptr),
                         def.icon.string() + ": the window's icon cannot be read (" + IMG_GetError() + ")");
        }
    }
    impl->fullscreen = def.fullscreen;
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    // The swap interval belongs to the current context, so it is set only after
    // SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(def.vsync ? 1 : 0);
    IMG_Init(IMG_INIT_PNG);
    impl->font = def.font;
    impl->gpu = render::GlGpu::Create(def.font, error);
    if (!impl->gpu) {
        status = OpenStatus::ShaderError;
        return nullptr;
    }
    // Counts only pads present now; one plugged in later does not change the answer.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        impl->gamepadAtLaunch |= SDL_IsGameController(i) == SDL_TRUE;
    impl->overlay = std::make_unique<ImGuiOverlay>(impl->window, impl->context);
    status = OpenStatus::Open;
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

Window::Window(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}
// Defaulted here and not in the header, because unique_ptr can delete Impl only where its
// definition is known.
Window::~Window() = default;

void Window::AttachInput(World& world, std::function<std::string(float x, float y)> hitTest) {
    auto backend = std::make_unique<input::SdlInput>();
    if (hitTest) backend->SetHitTest([test = std::move(hitTest)](Vec2 p) { return test(p.x, p.y); });
    backend->SetWindow(m_Impl->window);
    backend->SetWindowSize(width(), height());
    // The world's input takes ownership below, so the plain pointer is saved before the move. It
    // is valid only while that backend stays in place; Pump must not run after it is gone.
    m_Impl->input = backend.get();
    world.input().SetKeysDriveStick(true);
    world.input().SetBackend(std::move(backend));
}

bool Window::Pump() {
    // A close request does not end the loop: the rest of the queue is still handled before false
    // is returned.
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_APP_DIDENTERFOREGROUND || e.type == SDL_RENDER_DEVICE_RESET) {
            std::string error;
            // Without a context nothing can be drawn, so a failed recovery returns false just as a
            // closed window does.
            if (!m_Impl->Recover(error)) {
                std::fprintf(stderr, "horror: %s\n", error.c_str());
                return false;
            }
        }
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        // Key repeats are passed over here, or holding F11 would keep switching the screen mode.
        if (e.type == SDL_KEYDOWN && e.key.repeat == 0) {
            const SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_F11 || (k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
                ToggleFullscreen();
                continue;
            }
            if (k == SDLK_F1) {
                const bool show = !m_Impl->overlay->visible();
                m_Impl->overlay->SetVisible(show);
                // The overlay needs a free cursor; the game's lock comes back when it closes.
                if (m_Impl->input) m_Impl->input->SuspendCursor(show);
                continue;
            }
        }
        // The overlay follows every event, so no key stays held in it while it is closed.
        const bool taken = m_Impl->overlay->Takes(e);
        // ImGui may still claim an event while hidden, as its flags are not refreshed then; the
        // game loses it only to a visible overlay.
        if (taken && m_Impl->overlay->visible()) continue;
        if (m_Impl->input) m_Impl->input->Queue(e);
    }
    // Done after the loop, so a resize or full-screen switch handled above counts at once.
    if (m_Impl->input) m_Impl->input->SetWindowSize(width(), height());
    return open;
}

void Window::ToggleFullscreen() {
    m_Impl->fullscreen = !m_Impl->fullscreen;
    // Full screen takes the desktop's resolution rather than changing the display mode; 0 returns
    // to a window.
    SDL_SetWindowFullscreen(m_Impl->window, m_Impl->fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

int Window::width() const {
    if (SDL_GetWindowFlags(m_Impl->window) & SDL_WINDOW_MINIMIZED) return 0;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_Impl->window, &w, &h);
    return w;
}

int Window::height() const {
    if (SDL_GetWindowFlags(m_Impl->window) & SDL_WINDOW_MINIMIZED) return 0;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_Impl->window, &w, &h);
    return h;
}

bool Window::gamepadAtLaunch() const {
    return m_Impl->gamepadAtLaunch;
}

render::GlGpu& Window::gpu() {
    return *m_Impl->gpu;
}

Overlay* Window::overlay() {
    // The object behind this pointer changes when Pump recovers a lost context.
    return m_Impl->overlay.get();
}

void Window::Present() {
    SDL_GL_SwapWindow(m_Impl->window);
}

// error is filled by whichever step fails, the read-back or the PNG writer; the file is not
// touched when reading back fails.
bool Window::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    const int w = width(), h = height();
    std::vector<uint8_t> rgb;
    if (!m_Impl->gpu->ReadPixels(w, h, rgb)) {
        error = "the frame cannot be read back";
        return false;
    }
    return render::WritePng(file, w, h, rgb, error);
}

} // namespace engine::window
