/*
 * Sends each line to the given trace, if there is one, and then to the sink or, without a sink, to
 * stderr, where info lines are dropped.
 */
#include "engine/core/Log.h"

#include <cstdio>

#include "engine/trace/Trace.h"

namespace engine::log {

namespace {
// A test hook only: the game never sets it.
Sink s_Sink = nullptr;
void* s_User = nullptr;

// The explicit lengths in the format are needed because a string_view need not end in a null
// character.
void Emit(Trace* trace, std::string_view level, std::string_view text) {
    if (trace) trace->Log(level, text);
    if (s_Sink)
        s_Sink(s_User, level, text);
    else if (level != "info")
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(level.size()), level.data(),
                     static_cast<int>(text.size()), text.data());
}
} // namespace

void Info(Trace* trace, std::string_view text) {
    Emit(trace, "info", text);
}
void Warning(Trace* trace, std::string_view text) {
    Emit(trace, "warning", text);
}
void Error(Trace* trace, std::string_view text) {
    Emit(trace, "error", text);
}


// A null sink brings back the stderr output.
void SetSink(Sink sink, void* user) {
    s_Sink = sink;
    s_User = user;
}

} // namespace engine::log
