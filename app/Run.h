#pragma once
#include <filesystem>
#include <string>

#include "Options.h"

// The level the start screens lead to; --level and autoplay's --scene stand another in for it.
inline constexpr const char* kGameLevel = "House";

// Exit codes of the program.
enum ExitCode {
    kExitDone = 0,
    kExitTraceLost = 1,
    kExitWriteFailed = 1, // a picture, map, trace or mesh could not be written (a full disk, no folder)
    kExitLevelFaults = 1, // check-level found something wrong
    kExitBadCommandLine = 2,
    kExitBadContent = 3,
    kExitNoDisplay = 4, // play found no display to open its window on
    kExitGraphics = 5,  // play's shaders do not compile or link on this driver
};

// Runs the game headless, traced; returns the exit code.
int RunSim(const Options& options);
// A bot plays whole rounds headless; 0 when every round ended and none soft-locked.
int RunAutoplay(const Options& options);
// Checks a level headless and prints its faults, one line each; 0 when there are none.
int RunCheckLevel(const Options& options);
// Opens the game in a window; with --screenshot renders fixed frames and writes the last one.
int RunPlay(const Options& options);
// Loads a scene, builds its navigation mesh from its geometry and writes it to the file its
// NavSurface names.
int RunBakeNav(const Options& options);

namespace engine {
class World;
}
// The --set pairs and the --prefs file, checked before anything is loaded; false with the
// reason in error.
bool CheckSettings(const Options& o, std::string& error);
// Writes the --set pairs into the world's preferences (checked already).
void ApplySettings(engine::World& world, const Options& o);

namespace engine {
class Trace;
}
namespace game {
class RoundMap;
}
// The trace's first line: the program's version, so a trace says what wrote it.
void TraceHeader(engine::Trace& trace);
// The trace's last line, as sim writes it: frames, scene time and the active scene.
void EndTrace(engine::Trace& trace, const engine::World* world);
// The scene a controller family ("touch", "gamepad") starts in, from content/Project/startScenes.json.
bool StartScene(const std::filesystem::path& content, const std::string& controller, std::string& scene,
                std::string& error);
// A scene's refusal followed by where its name came from: the controller's entry in startScenes.json.
std::string StartSceneNote(const std::filesystem::path& content, const std::string& controller,
                           const std::string& error);
// Writes a round's map, one picture per floor, as DIR/<stem>-floor<N>.png; false with the reason.
bool WriteRoundMaps(const game::RoundMap& map, const std::filesystem::path& dir, const std::string& stem,
                    std::string& error);
