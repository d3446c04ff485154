#pragma once
#include "Options.h"

// Exit codes of the program.
enum ExitCode {
    kExitDone = 0,
    kExitBadCommandLine = 2,
    kExitBadContent = 3,
    kExitNoDisplay = 4, // play found no display to open its window on
    kExitGraphics = 5,  // play's shaders do not compile or link on this driver
};

// Runs the game headless, traced; returns the exit code.
int RunSim(const Options& options);
// Opens the game in a window; with --screenshot renders fixed frames and writes the last one.
int RunPlay(const Options& options);

namespace engine {
class World;
}
// --set KEY=VALUE pairs into the world's preferences.
void ApplySets(engine::World& world, const Options& o);
