#include "engine/core/Log.h"

#include <cstdio>

#include "engine/trace/Trace.h"

namespace engine::log {

namespace {
Sink s_Sink = nullptr;
void* s_User = nullptr;

void Emit(std::string_view level, std::string_view text) {
    if (Trace* t = Trace::Current()) t->Log(level, text);
    if (s_Sink)
        s_Sink(s_User, level, text);
    else if (level != "info")
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(level.size()), level.data(),
                     static_cast<int>(text.size()), text.data());
}
} // namespace

void Info(std::string_view text) {
    Emit("info", text);
}
void Warning(std::string_view text) {
    Emit("warning", text);
}
void Error(std::string_view text) {
    Emit("error", text);
}

void SetSink(Sink sink, void* user) {
    s_Sink = sink;
    s_User = user;
}

} // namespace engine::log
