#pragma once
// The command line of the horror program.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct Options {
    std::string command; // "sim" or "play"
    std::string scene;
    uint64_t seed = 1;
    double dt = 0.02; // seconds of real time per frame
    std::optional<long> frames;
    std::optional<double> seconds;
    std::string inputScript;
    std::string traceFile; // "-" for standard output
    std::string prefsFile;
    std::string language;
    std::string controller = "touch";
    bool controllerGiven = false;
    // play only
    int width = 1280, height = 720;
    bool fullscreen = false;
    std::string screenshot; // write the last frame here and exit
    bool overlay = false;   // the developer overlay shown from the start, screenshots included
    std::string contentDir;
    std::vector<std::pair<std::string, std::string>> sets;
};

// Parses argv; on a bad command line returns false with the reason in error.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* Usage();
