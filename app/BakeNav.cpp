// horror bake-nav: the navigation mesh a scene's NavSurface loads, built once and written out,
// so the level starts without building it.
#include <cstdio>
#include <filesystem>

#include "Run.h"
#include "engine/world/World.h"
#include "engine/data/Assets.h"
#include "engine/nav/NavGeometry.h"
#include "engine/scene/SceneManager.h"

int RunBakeNav(const Options& o) {
    engine::WorldDef def;
    def.contentDir = std::filesystem::path(o.contentDir);
    def.headless = true;
    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "horror: %s\n", message.c_str());
        return kExitBadContent;
    };
    std::error_code fsError;
    if (!std::filesystem::is_directory(def.contentDir / "Scenes", fsError))
        return fail(def.contentDir.string() + ": no content here (no Scenes folder)");
    engine::World world(def);
    if (!world.contentError().empty()) return fail(world.contentError());
    std::string error;
    // Loading places the objects without starting them, so the old baked file is never read.
    if (!world.scenes().LoadNow(o.scene, &error)) return fail(error);
    if (!world.contentError().empty()) return fail(world.contentError());
    auto* surface = world.FindObjectOfType<engine::nav::NavSurface>(true);
    if (!surface) return fail("scene " + o.scene + " has no NavSurface");
    const std::string where = surface->gameObject().GetPath() + ": NavSurface";
    if (surface->bakedFile.empty()) return fail(where + " names no bakedFile to write");
    if (!engine::Assets::IsSafeRelativePath(surface->bakedFile, &error))
        return fail(where + " bakedFile \"" + surface->bakedFile + "\": " + error);
    // The folder is made before the long build, so a place that cannot be written is said at once.
    const std::filesystem::path file = world.contentDir() / surface->bakedFile;
    auto cannotWrite = [](const std::string& message) {
        std::fprintf(stderr, "horror: the navigation mesh was not written: %s\n", message.c_str());
        return kExitWriteFailed;
    };
    std::filesystem::create_directories(file.parent_path(), fsError);
    if (fsError) return cannotWrite(file.parent_path().string() + ": " + fsError.message());
    if (!world.nav().Build(surface->settings, error)) return fail(where + ": " + error);
    if (!world.nav().Save(file, error)) return cannotWrite(error);
    const engine::nav::TileLayout layout = world.nav().tileLayout();
    std::printf("wrote %s: %d tiles, %d links\n", surface->bakedFile.c_str(), layout.tileCount,
                world.nav().linkCount());
    return kExitDone;
}
