#include <benchmark/benchmark.h>

#include "engine/RegisterTypes.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/data/ComponentRegistry.h"
#include "game/RegisterTypes.h"

int main(int argc, char** argv) {
    engine::RegisterEngineTypes(engine::ComponentRegistry::Program(),
                                engine::anim::StateBehaviourRegistry::Program());
    game::RegisterGameTypes(engine::ComponentRegistry::Program(),
                            engine::anim::StateBehaviourRegistry::Program());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
