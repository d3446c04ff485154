// The horror program: play opens the game, sim runs it headless and traced, autoplay lets a bot
// play rounds, check-level checks a level.
#include <cstdio>

#include "ContentFolder.h"
#include "Options.h"
#include "Run.h"
#include "Version.h"
#include "engine/RegisterTypes.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/data/ComponentRegistry.h"
#include "game/RegisterTypes.h"
#include "game/console/DeveloperCommands.h"
#include "game/round/RoundSetup.h"

using namespace game;

int main(int argc, char** argv) {
    // Both registries are filled before any command runs, the engine's types first and then the
    // game's.
    engine::RegisterEngineTypes(engine::ComponentRegistry::Program(),
                                engine::anim::StateBehaviourRegistry::Program());
    game::RegisterGameTypes(engine::ComponentRegistry::Program(),
                            engine::anim::StateBehaviourRegistry::Program());
    // Every round set up in a world gets the developer console's commands.
    game::SetRoundSetupHook(game::RegisterDeveloperCommands);
    Options options;
    std::string error;
    // The error string has two uses: it holds the help text when the outcome is Help and the
    // reason when it is Error. Help goes to stdout with exit code 0, a bad command line to stderr
    // with 2.
    switch (ParseOptions(argc, argv, options, error)) {
    case ParseOutcome::Help:
        std::printf("%s", error.c_str());
        return kExitDone;
    case ParseOutcome::Version:
        std::printf("%s\n", VersionLine().c_str());
        return kExitDone;
    case ParseOutcome::Error:
        std::fprintf(stderr,
                     "horror: %s\n(horror --help lists the commands; horror COMMAND --help their options)\n",
                     error.c_str());
        return kExitBadCommandLine;
    case ParseOutcome::Run:
        break;
    }
    // A folder named in the options wins; the search runs only when there is none. Help and
    // version have returned by now, so they work without any content folder.
    if (options.contentDir.empty()) {
        std::filesystem::path content;
        if (!FindContent(content, error)) {
            std::fprintf(stderr, "horror: %s\n", error.c_str());
            return kExitBadContent;
        }
        options.contentDir = content.string();
    }
    if (options.command == "bake-nav") return RunBakeNav(options);
    if (options.command == "autoplay") return RunAutoplay(options);
    if (options.command == "check-level") return RunCheckLevel(options);
    // Whatever matched no command above and is not sim ends up in play, so a new command needs its
    // own line before this one.
    return options.command == "sim" ? RunSim(options) : RunPlay(options);
}
