// horror play: the game in a window, driven by keyboard and mouse, a gamepad or fingers.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>

#include "Run.h"
#include "engine/audio/AudioSystem.h"
#include "engine/data/detail/JsonFields.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/StartScenes.h"
#include "engine/trace/Trace.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WidgetTree.h"
#include "engine/window/Overlay.h"
#include "engine/window/Presenter.h"
#include "engine/window/Window.h"
#include "engine/world/World.h"
#include "game/core/settings/UserSettings.h"

using namespace game;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

} // namespace

// The start scenes' entry for a controller: keyboard and mouse start where touch does.
std::string StartScenesOf(const std::string& controller) {
    return controller == "gamepad" ? controller : "touch";
}

bool StartScene(const std::filesystem::path& content, const std::string& controller, std::string& scene,
                std::string& error) {
    const auto file = content / "Project" / "startScenes.json";
    std::string text, name;
    if (!engine::ReadWholeFile(file, text, error)) return false;
    if (!engine::StartSceneFromTable(text, file.string(), controller, name, error)) return false;
    std::error_code ec;
    const auto sceneFile = content / "Scenes" / (name + ".json");
    if (!std::filesystem::is_regular_file(sceneFile, ec)) {
        error =
            StartSceneNote(content, controller, "no scene named '" + name + "' (" + sceneFile.string() + ")");
        return false;
    }
    scene = name;
    return true;
}

std::string StartSceneNote(const std::filesystem::path& content, const std::string& controller,
                           const std::string& error) {
    return error + " (the start scene for \"" + controller + "\" in " +
           (content / "Project" / "startScenes.json").string() + ")";
}

int RunPlay(const Options& options) {
    const auto started = Clock::now();
    Options o = options;
    const bool screenshot = !o.shots.empty();
    const std::filesystem::path content = std::filesystem::path(o.contentDir);
    if (!std::filesystem::is_directory(content / "Scenes")) {
        std::fprintf(stderr, "horror: %s: no content here (no Scenes folder)\n", content.string().c_str());
        return kExitBadContent;
    }

    std::string error;
    if (!CheckSettings(o, error)) {
        std::fprintf(stderr, "horror: %s\n", error.c_str());
        return kExitBadCommandLine;
    }

    engine::window::WindowDef def;
    def.width = o.width;
    def.height = o.height;
    def.fullscreen = o.fullscreen;
    def.vsync = !screenshot;
    // The window as the player left it last time, and the sync they chose; a screenshot or a
    // size on the command line asks for its own.
    const std::filesystem::path prefsFile = !o.prefsFile.empty() ? std::filesystem::path(o.prefsFile)
                                            : screenshot         ? std::filesystem::path()
                                                                 : engine::prefs::DefaultFile();
    // Before anything reads the player's file: one kept where older versions kept it moves here.
    if (o.prefsFile.empty() && !prefsFile.empty()) {
        if (const std::string moved = engine::prefs::AdoptOldFile(engine::prefs::OldDefaultFile(), prefsFile);
            !moved.empty())
            std::printf("%s\n", moved.c_str());
    }
    if (!prefsFile.empty()) {
        const engine::prefs::FileStore saved(prefsFile);
        if (!o.sizeGiven && !o.fullscreen) {
            def.width = std::clamp(saved.GetInt("WindowWidth", def.width), 320, 16384);
            def.height = std::clamp(saved.GetInt("WindowHeight", def.height), 240, 16384);
            def.fullscreen = saved.GetInt("Fullscreen", 0) != 0;
        }
        if (!screenshot) def.vsync = saved.GetInt("Vsync", 1) != 0;
    }
    def.icon = content / "Icons" / "horror-64.png";
    if (const auto prefs = engine::prefs::DefaultFile(); !prefs.empty())
        def.gamepadMappings = prefs.parent_path() / "gamecontrollerdb.txt";
    engine::window::OpenStatus status;
    std::unique_ptr<engine::window::Window> window = engine::window::Window::Open(def, status, error);
    if (!window) {
        if (status == engine::window::OpenStatus::NoDisplay) {
            std::fprintf(stderr, "horror: cannot open a window: %s; 'horror sim' runs the game without one\n",
                         error.c_str());
            return kExitNoDisplay;
        }
        std::fprintf(stderr, "horror: %s\n", error.c_str());
        return kExitGraphics;
    }

    // Without a word on the command line a connected gamepad picks its controls; the start
    // scene then is the one for those controls, touch on a desktop.
    if (o.controller.empty() && window->gamepadAtLaunch()) o.controller = "gamepad";
    const bool fromStartScenes = o.scene.empty();
    if (fromStartScenes && !StartScene(content, StartScenesOf(o.controller), o.scene, error)) {
        std::fprintf(stderr, "horror: %s\n", error.c_str());
        return kExitBadContent;
    }

    // A new house every launch; screenshots keep seed 1 so the same input draws the same picture.
    if (!o.seedGiven && !screenshot)
        o.seed = std::random_device{}() | (uint64_t(std::random_device{}()) << 32);
    // A trace of the run, for checks that hold its pictures against what the game says it showed.
    std::unique_ptr<std::ofstream> traceFile;
    std::unique_ptr<engine::Trace> trace;
    if (!o.traceFile.empty()) {
        traceFile = std::make_unique<std::ofstream>(o.traceFile, std::ios::binary | std::ios::trunc);
        if (!*traceFile) {
            std::fprintf(stderr, "horror: cannot write the trace to %s\n", o.traceFile.c_str());
            return kExitBadCommandLine;
        }
        trace = std::make_unique<engine::Trace>(*traceFile);
    }

    engine::WorldDef worldDef;
    worldDef.trace = trace.get();
    worldDef.contentDir = content;
    worldDef.seed = o.seed;
    worldDef.headless = screenshot; // screenshots are silent, so they run the same anywhere
    engine::World world(worldDef);
    if (!o.language.empty()) world.platform().SetLanguage(o.language);
    if (!o.controller.empty()) world.platform().SetController(o.controller);
    // Prompts start with the controls the window was opened for, and follow whatever is used next.
    using engine::input::Device;
    world.input().SetLastDevice(o.controller == "gamepad" ? Device::Gamepad
                                : o.controller == "touch" ? Device::Touch
                                                          : Device::KeyboardMouse);
    // Playing keeps the player's settings in the user's config folder; screenshots keep none.
    if (!prefsFile.empty())
        world.SetPreferences(std::make_unique<engine::prefs::FileStore>(prefsFile, world.trace()));
    ApplySettings(world, o);
    if (!world.input().configError().empty()) {
        std::fprintf(stderr, "horror: %s\n", world.input().configError().c_str());
        return kExitBadContent;
    }
    engine::window::Presenter presenter(*window);
    if (o.inputScript.empty()) {
        window->AttachInput(world, [&presenter](float x, float y) { return presenter.ui().HitTest({x, y}); });
    } else if (!engine::input::LoadScript(world, o.inputScript, error)) {
        std::fprintf(stderr, "horror: %s\n", error.c_str());
        return kExitBadContent;
    }
    presenter.SetOverlayAllowed(!screenshot || o.overlay);
    if (o.overlay && window->overlay()) window->overlay()->SetVisible(true);
    world.SetFrameRenderer(&presenter);
    if (!world.scenes().LoadNow(o.scene, &error)) {
        if (fromStartScenes) error = StartSceneNote(content, StartScenesOf(o.controller), error);
        std::fprintf(stderr, "horror: %s\n", error.c_str());
        return kExitBadContent;
    }

    std::printf("Playing %s with seed %llu (horror sim --scene %s --seed %llu replays the round)\n",
                o.scene.c_str(), static_cast<unsigned long long>(o.seed), o.scene.c_str(),
                static_cast<unsigned long long>(o.seed));
    std::fflush(stdout);
    // --frames steps fixed frames of --dt; otherwise frames take the real time they take, until
    // the window closes or --seconds of real time have passed.
    const long frames = o.frames ? *o.frames : -1;
    const double seconds = o.seconds ? *o.seconds : -1;
    double firstFrame = -1;
    auto last = Clock::now();
    const auto loopStart = last;
    long done = 0;
    size_t nextShot = 0;
    // Pictures are of fixed frames driven by a script or by nothing, so the frames between them
    // need no drawing: the game runs them as it would, and software GL spends its time on the
    // pictures. The widgets still see the window's size in every frame.
    world.ui().SetWindowSize(engine::Vec2(window->width(), window->height()));
    for (; frames < 0 || done < frames; ++done) {
        if (!window->Pump() || world.quitRequested()) break;
        if (seconds >= 0 && Seconds(loopStart, Clock::now()) >= seconds) break;
        // The player's settings change only from menus; a look twice a second is plenty.
        if (done % 30 == 0) {
            world.render().settings().brightness = std::clamp(UserSettings::GetBrightness(world), 0.1f, 4.f);
            world.audio().SetMusicVolume(UserSettings::GetMusicVolume(world));
            world.audio().SetMasterVolume(UserSettings::GetMasterVolume(world));
            world.audio().SetVoicesVolume(UserSettings::GetVoicesVolume(world));
            world.audio().SetEffectsVolume(UserSettings::GetEffectsVolume(world));
            world.audio().SetHrtf(static_cast<engine::audio::HrtfChoice>(UserSettings::GetHrtf(world)));
        }
        const auto now = Clock::now();
        const float real = static_cast<float>(Seconds(last, now));
        last = now;
        if (auto* overlay = window->overlay()) overlay->AddFrameTime(real);
        const bool pictured = nextShot < o.shots.size() && o.shots[nextShot].first == done + 1;
        const bool drawn = !screenshot || pictured;
        world.SetFrameRenderer(drawn ? &presenter : nullptr);
        world.Frame(o.frames ? static_cast<float>(o.dt) : real);
        if (!world.contentError().empty()) {
            std::fprintf(stderr, "horror: %s\n", world.contentError().c_str());
            return kExitBadContent;
        }
        for (; nextShot < o.shots.size() && o.shots[nextShot].first == done + 1; ++nextShot) {
            const std::filesystem::path file = o.shots[nextShot].second;
            engine::ui::WidgetTreeInfo info;
            info.frame = done + 1;
            info.language = world.platform().systemLanguage();
            // Named from the tree's folder, so a folder of pictures can move with its traces.
            if (!o.traceFile.empty())
                info.trace = std::filesystem::absolute(o.traceFile)
                                 .lexically_relative(std::filesystem::absolute(file).parent_path())
                                 .string();
            // --screenshot writes the picture alone, as pictures for the pages are made.
            const bool withTree = o.shots[nextShot].second != o.screenshot;
            if (!window->SaveScreenshot(file, error) ||
                (withTree && !engine::ui::WriteWidgetTree(
                                 world, presenter.ui(), window->width(), window->height(), info,
                                 std::filesystem::path(file).replace_extension(".json"), error))) {
                std::fprintf(stderr, "horror: the screenshot was not written: %s\n", error.c_str());
                return kExitWriteFailed;
            }
        }
        if (drawn) window->Present();
        if (firstFrame < 0 && drawn) firstFrame = Seconds(started, Clock::now());
    }
    const double elapsed = Seconds(loopStart, Clock::now());
    std::printf("%ld frames in %.2f s (%.1f frames a second); first frame shown %.0f ms after start\n", done,
                elapsed, elapsed > 0 ? done / elapsed : 0.0, firstFrame * 1000);
    if (!screenshot || !o.prefsFile.empty()) {
        // Kept for the next launch: full screen, or the window's size.
        world.prefs().SetInt("Fullscreen", window->fullscreen() ? 1 : 0);
        int w = 0, h = 0;
        window->WindowedSize(w, h);
        if (w > 0 && h > 0) {
            world.prefs().SetInt("WindowWidth", w);
            world.prefs().SetInt("WindowHeight", h);
        }
        world.prefs().Save();
    }
    world.SetFrameRenderer(nullptr);
    if (trace) {
        EndTrace(*trace, &world);
        if (!trace->Finish()) {
            std::fprintf(stderr, "horror: the trace could not be written to %s (%s)\n", o.traceFile.c_str(),
                         trace->failure().c_str());
            return kExitWriteFailed;
        }
    }
    return kExitDone;
}
