#pragma once
// The command line of the horror program.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct Options {
    std::string command; // "sim", "play", "autoplay", "bake-nav", "check-level" or "check-shots"
    std::string scene;
    uint64_t seed = 1;
    double dt = 0.02; // seconds of real time per frame
    std::optional<long> frames;
    std::optional<double> seconds;
    std::string inputScript;
    std::string traceFile; // "-" for standard output
    std::string prefsFile;
    std::string language;
    std::string controller; // "touch" or "gamepad"; empty: the level decides
    std::string contentDir;
    std::vector<std::pair<std::string, std::string>> sets;
    long hashEvery = 0; // frames between two state hashes in the trace; 0 for none
    std::string level;  // sim: the level the start screens play instead of theirs; autoplay: --scene
    std::string mapDir; // a round map per floor per round is written here
    // autoplay only
    std::string mode = "normal";     // normal or dark
    std::string difficulty = "easy"; // practice, easy, normal or hard
    long rounds = 1;
    long jobs = 1;
    // check-shots only: the folders (or widget trees) to check, and the views each screen is meant
    // to show (--meant SCREEN=VIEW,VIEW)
    std::vector<std::string> paths;
    std::vector<std::pair<std::string, std::vector<std::string>>> meant;
    // play only
    int width = 1280, height = 720; // the window, pixels
    bool fullscreen = false;
    std::string screenshot; // write the last of --frames here and exit
    // Pictures of given frames (--shot FRAME:FILE.png, and --screenshot as the last frame), in
    // frame order; each --shot gets its widget tree beside it (FILE.json).
    std::vector<std::pair<long, std::string>> shots;
    bool overlay = false;   // the developer overlay shown from the start, screenshots included
    bool seedGiven = false; // without --seed, each launch plays a new house
    bool sizeGiven = false; // without --size or --fullscreen, the window is as the player left it
};

// The most frames one run may take; far beyond any test, and the frame counter's room stays ample.
inline constexpr long kMaxFrames = 1'000'000'000;
// The frame time a run may ask for: the engine cuts longer frames, and shorter ones round to nothing.
inline constexpr double kMinFrameTime = 1e-6;

enum class ParseOutcome { Run, Help, Version, Error };

// Parses argv. Error: the reason is in error; Help: the help asked for is in error.
ParseOutcome ParseOptions(int argc, char** argv, Options& out, std::string& error);
// Frames the run takes: --frames, or --seconds rounded up to whole frames.
long FrameCount(const Options& options);
