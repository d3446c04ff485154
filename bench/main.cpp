/*
 * Starts the benchmark program: it sends the allocations of Bullet, Detour and Recast through one
 * counter, registers the engine's types and then the game's, and runs the benchmarks chosen on the
 * command line.
 */
#include <DetourAlloc.h>
#include <LinearMath/btAlignedAllocator.h>
#include <RecastAlloc.h>
#include <benchmark/benchmark.h>

#include "engine/RegisterTypes.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/data/ComponentRegistry.h"
#include "game/RegisterTypes.h"
#include "game/console/DeveloperCommands.h"
#include "game/round/RoundSetup.h"
#include "support/AllocCounter.h"

using namespace game;

namespace {

void* BulletAlloc(size_t size) {
    return bench::CountedMalloc(size);
}
// The hint is ignored: temporary and permanent blocks come from the same heap, so one free
// function can release either.
void* DetourAlloc(size_t size, dtAllocHint) {
    return bench::CountedMalloc(size);
}
void* RecastAlloc(size_t size, rcAllocHint) {
    return bench::CountedMalloc(size);
}

} // namespace

int main(int argc, char** argv) {
    // The libraries allocate through the counter from the start, whatever benchmark runs first.
    btAlignedAllocSetCustom(BulletAlloc, bench::CountedFree);
    dtAllocSetCustom(DetourAlloc, bench::CountedFree);
    rcAllocSetCustom(RecastAlloc, bench::CountedFree);
    engine::RegisterEngineTypes(engine::ComponentRegistry::Program(),
                                engine::anim::StateBehaviourRegistry::Program());
    game::RegisterGameTypes(engine::ComponentRegistry::Program(),
                            engine::anim::StateBehaviourRegistry::Program());
    // Every round set up in a world gets the developer console's commands.
    game::SetRoundSetupHook(game::RegisterDeveloperCommands);
    benchmark::Initialize(&argc, argv);
    // Initialize takes the flags it knows out of argv, so whatever is left is unknown and ends the
    // program before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
