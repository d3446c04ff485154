// horror check-level: loads a level headless, as a round would, and prints what is wrong with it.
#include <cstdio>
#include <filesystem>

#include "Run.h"
#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "game/levelcheck/LevelCheck.h"

using namespace game;

int RunCheckLevel(const Options& o) {
    engine::WorldDef def;
    def.contentDir = std::filesystem::path(o.contentDir);
    def.headless = true;
    auto bad = [](const std::string& message) {
        std::fprintf(stderr, "horror: %s\n", message.c_str());
        return kExitBadContent;
    };
    std::error_code fsError;
    if (!std::filesystem::is_directory(def.contentDir / "Scenes", fsError))
        return bad(def.contentDir.string() + ": no content here (no Scenes folder)");
    engine::World world(def);
    if (!world.contentError().empty()) return bad(world.contentError());
    if (!world.input().configError().empty()) return bad(world.input().configError());
    std::string error;
    if (!world.scenes().LoadNow(o.scene, &error)) return bad(error);
    // The first frame starts the scene: its navigation mesh is built or loaded then.
    world.Frame(0.02f);
    if (!world.contentError().empty()) return bad(world.contentError());
    std::vector<LevelFault> faults;
    CheckLevel(world, faults);
    for (const LevelFault& f : faults)
        std::printf("%s: %s\n", f.path.c_str(), f.what.c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "horror: check-level %s: %zu fault%s\n", o.scene.c_str(), faults.size(),
                 faults.size() == 1 ? "" : "s");
    return faults.empty() ? kExitDone : kExitLevelFaults;
}
