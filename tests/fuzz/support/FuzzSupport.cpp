/*
 * Gives the fuzz targets a common start and common ways to judge a result. Init has to run first:
 * it registers the types and sets s_Log, which Refused reads later to decide whether to print a
 * message. Refused and ExpectDrawable both report through Fail, which aborts, so a broken rule
 * ends the process and callers need no path after it.
 */
#include "fuzz/support/FuzzSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/RegisterTypes.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/Meshes.h"
#include "game/RegisterTypes.h"
#include "game/console/DeveloperCommands.h"
#include "game/round/RoundSetup.h"

using namespace game;

#ifndef HORROR_CONTENT_DIR
#error "HORROR_CONTENT_DIR must name the game's content folder"
#endif

namespace fuzz {

namespace {
bool s_Log = false;

void DropLine(void*, std::string_view, std::string_view) {}
} // namespace

void Init() {
    // The static's initializer runs the setup on the first call only; later inputs pay just for
    // the check.
    static const bool once = [] {
        s_Log = std::getenv("HORROR_FUZZ_LOG") != nullptr;
        // The sink is replaced before the types are registered, so lines logged by the
        // registration are dropped too.
        if (!s_Log) engine::log::SetSink(&DropLine, nullptr);
        // The program's types, as the program registers them at start.
        engine::RegisterEngineTypes(engine::ComponentRegistry::Program(),
                                    engine::anim::StateBehaviourRegistry::Program());
        game::RegisterGameTypes(engine::ComponentRegistry::Program(),
                                engine::anim::StateBehaviourRegistry::Program());
        // Every round set up in a world gets the developer console's commands.
        game::SetRoundSetupHook(game::RegisterDeveloperCommands);
        return true;
    }();
    (void)once;
}

const std::filesystem::path& GameContent() {
    static const std::filesystem::path dir = HORROR_CONTENT_DIR;
    return dir;
}

void Refused(const std::string& error) {
    if (error.empty()) Fail("refused without a message");
    if (s_Log) std::fprintf(stderr, "refused: %s\n", error.c_str());
}

void Fail(std::string_view what) {
    // A string_view need not end in a zero, so its length is passed as the precision.
    std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

bool Finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

void ExpectDrawable(const engine::render::MeshData& mesh) {
    // The empty mesh needs a test of its own, since 0 % 3 is 0 and would pass as whole triangles.
    if (mesh.indices.empty() || mesh.indices.size() % 3 != 0) Fail("an accepted model of no whole triangles");
    for (uint32_t index : mesh.indices)
        if (index >= mesh.vertices.size()) Fail("an accepted model indexing past its vertices");
    for (const engine::render::MeshVertex& v : mesh.vertices)
        if (!Finite(v.position, 3) || !Finite(v.normal, 3) || !Finite(v.uv, 2))
            Fail("an accepted model with a number that is not finite");
}

} // namespace fuzz
