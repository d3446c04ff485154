#pragma once
#include "Options.h"

// Exit codes of the program.
enum ExitCode { kExitDone = 0, kExitTraceLost = 1, kExitBadCommandLine = 2, kExitBadContent = 3 };

// Runs the game headless, traced; returns the exit code.
int RunSim(const Options& options);
// Until the window exists, play runs the game headless and prints the trace readably.
int RunPlay(const Options& options);
