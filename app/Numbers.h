#pragma once
// Strict numbers from text: the whole text, decimal, in range, or false. Nothing is clamped or
// wrapped, and no octal or hex is guessed from a leading 0.
#include <cstdint>
#include <string_view>

bool ParseUnsigned(std::string_view text, uint64_t& out);
bool ParseSigned(std::string_view text, int64_t& out);
// Finite only.
bool ParseReal(std::string_view text, double& out);
