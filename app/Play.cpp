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
    const bool screenshot = !o.screenshot.empty();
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
    if (fromStartScenes &&
        !StartScene(content, o.controller.empty() ? "touch" : o.controller, o.scene, error)) {
        std::fprintf(stderr, "horror: %s\n", error.c_str());
        return kExitBadContent;
    }

    // A new house every launch; screenshots keep seed 1 so the same input draws the same picture.
    if (!o.seedGiven && !screenshot)
        o.seed = std::random_device{}() | (uint64_t(std::random_device{}()) << 32);
    engine::WorldDef worldDef;
    worldDef.contentDir = content;
    worldDef.seed = o.seed;
    worldDef.headless = screenshot; // screenshots are silent, so they run the same anywhere
    engine::World world(worldDef);
    if (!o.language.empty()) world.platform().SetLanguage(o.language);
    if (!o.controller.empty()) world.platform().SetController(o.controller);
    // Playing keeps the player's settings in the user's config folder; screenshots keep none.
    if (!o.prefsFile.empty()) {
        world.SetPreferences(std::make_unique<engine::prefs::FileStore>(o.prefsFile, world.trace()));
    } else if (!screenshot) {
        const auto file = engine::prefs::DefaultFile();
        if (const std::string moved = engine::prefs::AdoptOldFile(engine::prefs::OldDefaultFile(), file);
            !moved.empty())
            std::printf("%s\n", moved.c_str());
        world.SetPreferences(std::make_unique<engine::prefs::FileStore>(file, world.trace()));
    }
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
        if (fromStartScenes)
            error = StartSceneNote(content, o.controller.empty() ? "touch" : o.controller, error);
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
    for (; frames < 0 || done < frames; ++done) {
        if (!window->Pump() || world.quitRequested()) break;
        if (seconds >= 0 && Seconds(loopStart, Clock::now()) >= seconds) break;
        // The player's settings change only from menus; a look twice a second is plenty.
        if (done % 30 == 0) {
            world.render().settings().brightness = std::clamp(UserSettings::GetBrightness(world), 0.1f, 4.f);
            world.audio().SetMusicVolume(UserSettings::GetMusicVolume(world));
            world.audio().SetHrtf(static_cast<engine::audio::HrtfChoice>(UserSettings::GetHrtf(world)));
        }
        const auto now = Clock::now();
        const float real = static_cast<float>(Seconds(last, now));
        last = now;
        if (auto* overlay = window->overlay()) overlay->AddFrameTime(real);
        world.Frame(o.frames ? static_cast<float>(o.dt) : real);
        if (!world.contentError().empty()) {
            std::fprintf(stderr, "horror: %s\n", world.contentError().c_str());
            return kExitBadContent;
        }
        if (screenshot && done + 1 == frames) {
            if (!window->SaveScreenshot(o.screenshot, error)) {
                std::fprintf(stderr, "horror: the screenshot was not written: %s\n", error.c_str());
                return kExitWriteFailed;
            }
        }
        window->Present();
        if (firstFrame < 0) firstFrame = Seconds(started, Clock::now());
    }
    const double elapsed = Seconds(loopStart, Clock::now());
    std::printf("%ld frames in %.2f s (%.1f frames a second); first frame shown %.0f ms after start\n", done,
                elapsed, elapsed > 0 ? done / elapsed : 0.0, firstFrame * 1000);
    world.SetFrameRenderer(nullptr);
    return kExitDone;
}
