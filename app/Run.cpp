#include "Run.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/trace/Trace.h"

void ApplySets(engine::World& world, const Options& o) {
    for (const auto& [key, value] : o.sets) {
        char* end = nullptr;
        const long i = std::strtol(value.c_str(), &end, 10);
        if (!value.empty() && *end == '\0') {
            world.prefs().SetInt(key, static_cast<int>(i));
            continue;
        }
        const float f = std::strtof(value.c_str(), &end);
        if (!value.empty() && *end == '\0') {
            world.prefs().SetFloat(key, f);
            continue;
        }
        world.prefs().SetString(key, value);
    }
}

namespace {

long FrameCount(const Options& o) {
    if (o.frames) return *o.frames;
    return static_cast<long>(std::ceil(*o.seconds / o.dt - 1e-9));
}

// Runs frames until done; calls afterFrame after each one. Returns the exit code.
template <class AfterFrame>
int Run(const Options& o, engine::Trace* trace, AfterFrame afterFrame) {
    engine::WorldDef def;
    def.contentDir = o.contentDir.empty() ? std::filesystem::path(HORROR_CONTENT_DIR)
                                          : std::filesystem::path(o.contentDir);
    def.seed = o.seed;
    def.headless = true;
    def.trace = trace;
    if (!std::filesystem::is_directory(def.contentDir / "Scenes")) {
        std::fprintf(stderr, "horror: %s: no content here (no Scenes folder)\n",
                     def.contentDir.string().c_str());
        return kExitBadContent;
    }
    engine::World world(def);
    if (!o.language.empty()) world.platform().SetLanguage(o.language);
    world.platform().SetController(o.controller);
    // Without a given file the store lives in memory, so runs stay reproducible.
    if (!o.prefsFile.empty())
        world.SetPreferences(std::make_unique<engine::prefs::FileStore>(o.prefsFile, world.trace()));
    ApplySets(world, o);

    std::string error;
    if (!world.input().configError().empty()) {
        std::fprintf(stderr, "horror: %s\n", world.input().configError().c_str());
        return kExitBadContent;
    }
    if (!o.inputScript.empty() && !engine::input::LoadScript(world, o.inputScript, error)) {
        std::fprintf(stderr, "horror: %s\n", error.c_str());
        return kExitBadContent;
    }
    if (!world.scenes().LoadNow(o.scene, &error)) {
        std::fprintf(stderr, "horror: %s\n", error.c_str());
        return kExitBadContent;
    }
    const long frames = FrameCount(o);
    for (long i = 0; i < frames && !world.quitRequested(); ++i) {
        world.Frame(static_cast<float>(o.dt));
        afterFrame();
        if (!world.contentError().empty()) {
            std::fprintf(stderr, "horror: %s\n", world.contentError().c_str());
            return kExitBadContent;
        }
    }
    if (trace) {
        char body[160];
        const engine::Scene* active = world.scenes().activeScene();
        std::snprintf(body, sizeof body,
                      "\"frames\":%ld,\"sceneTime\":%.3f,\"scene\":", world.time().frameCount,
                      world.time().sceneTime);
        trace->End(std::string(body) + engine::Trace::Quote(active ? active->name() : ""));
    }
    afterFrame();
    return kExitDone;
}

} // namespace

int RunSim(const Options& o) {
    std::unique_ptr<std::ofstream> file;
    std::ostream* out = nullptr;
    if (o.traceFile == "-") {
        out = &std::cout;
    } else if (!o.traceFile.empty()) {
        file = std::make_unique<std::ofstream>(o.traceFile, std::ios::binary | std::ios::trunc);
        if (!*file) {
            std::fprintf(stderr, "horror: cannot write the trace to %s\n", o.traceFile.c_str());
            return kExitBadCommandLine;
        }
        out = file.get();
    }
    std::unique_ptr<engine::Trace> trace;
    if (out) trace = std::make_unique<engine::Trace>(*out);
    return Run(o, trace.get(), [] {});
}
