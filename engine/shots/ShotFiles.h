#pragma once
// Pictures and what goes with them on disk: a frame's picture (NAME.png), its widget tree beside
// it (NAME.json, written by play's --shot) and the trace of the run that took it, which says
// which views were open and what was warned about.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/shots/Shot.h"

namespace engine::shots {

// What a run's trace holds for its pictures.
struct RunTrace {
    struct ViewEvent {
        long frame = 0;
        enum class Kind { Opened, Closed, SceneLoaded } kind = Kind::Opened;
        std::string object; // the view's object; empty for a scene load
    };
    std::vector<ViewEvent> events;
    std::vector<std::string> warnings; // log lines of the warning and error levels
};

// Reads a trace's view and log lines; false with the file and line in error when it is no trace.
bool ReadRunTrace(const std::filesystem::path& file, RunTrace& trace, std::string& error);
// The views open at the end of a frame: opened and not closed since, nor gone with a scene change.
std::vector<std::string> OpenViewsAt(const RunTrace& trace, long frame);

// Reads NAME.json and the picture NAME.png beside it into a shot; its trace's file, if it names
// one, goes to traceFile. False with the file and the place in error.
bool ReadShot(const std::filesystem::path& tree, Shot& shot, std::filesystem::path& traceFile, std::string& error);

} // namespace engine::shots
