#pragma once
// Log lines: into the trace of the world they belong to, when it has one; warnings and errors
// also to stderr. Code with no world at hand passes the trace it was given (or null).
#include <string_view>

namespace engine {
class Trace;
class World;
} // namespace engine

namespace engine::log {

// Into the world's trace; defined with the world, which the ground floor does not include.
void Info(const World& world, std::string_view text);
void Warning(const World& world, std::string_view text);
void Error(const World& world, std::string_view text);

void Info(Trace* trace, std::string_view text);
void Warning(Trace* trace, std::string_view text);
void Error(Trace* trace, std::string_view text);

// Where lines go besides the trace; tests capture warnings through this.
using Sink = void (*)(void* user, std::string_view level, std::string_view text);
void SetSink(Sink sink, void* user);

} // namespace engine::log
