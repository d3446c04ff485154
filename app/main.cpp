// The horror program: play opens the game, sim runs it headless and traced, autoplay lets a bot
// play rounds, check-level checks a level, check-shots checks pictures.
#include <cstdio>

#include "Options.h"
#include "Run.h"
#include "engine/RegisterTypes.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/data/ComponentRegistry.h"
#include "game/RegisterTypes.h"
#include "game/console/DeveloperCommands.h"
#include "game/round/RoundSetup.h"

using namespace game;

int main(int argc, char** argv) {
    engine::RegisterEngineTypes(engine::ComponentRegistry::Program(),
                                engine::anim::StateBehaviourRegistry::Program());
    game::RegisterGameTypes(engine::ComponentRegistry::Program(),
                            engine::anim::StateBehaviourRegistry::Program());
    // Every round set up in a world gets the developer console's commands.
    game::SetRoundSetupHook(game::RegisterDeveloperCommands);
    Options options;
    std::string error;
    switch (ParseOptions(argc, argv, options, error)) {
    case ParseOutcome::Help:
        std::printf("%s", Usage());
        return kExitDone;
    case ParseOutcome::Error:
        std::fprintf(stderr, "horror: %s\n%s", error.c_str(), Usage());
        return kExitBadCommandLine;
    case ParseOutcome::Run:
        break;
    }
    if (options.command == "bake-nav") return RunBakeNav(options);
    if (options.command == "autoplay") return RunAutoplay(options);
    if (options.command == "check-level") return RunCheckLevel(options);
    if (options.command == "check-shots") return RunCheckShots(options);
    return options.command == "sim" ? RunSim(options) : RunPlay(options);
}
