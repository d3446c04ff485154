#include "Numbers.h"

#include <charconv>
#include <cmath>

namespace {
template <class T>
bool ParseWhole(std::string_view text, T& out) {
    // from_chars takes no '+', which a user may still write.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 10);
    return ec == std::errc() && end == text.data() + text.size();
}
} // namespace

bool ParseUnsigned(std::string_view text, uint64_t& out) {
    return !text.empty() && text.front() != '-' && ParseWhole(text, out);
}

bool ParseSigned(std::string_view text, int64_t& out) {
    return ParseWhole(text, out);
}

bool ParseReal(std::string_view text, double& out) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Out of range (1e400) is an error here, and so is an underflow to zero: the number written
    // is not the number that would be used.
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}
