#pragma once
// Log lines: into the trace when one runs, warnings and errors also to stderr.
#include <string_view>

namespace engine::log {

void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);

// Where lines go besides the trace; tests capture warnings through this.
using Sink = void (*)(void* user, std::string_view level, std::string_view text);
void SetSink(Sink sink, void* user);

} // namespace engine::log
