/*
 * Formats text from numbered placeholders and starts audio clips, tolerating missing input.
 * FormatWith scans the format once, copying plain text and handing each valid placeholder to
 * Apply, which formats numbers by the specifier and leaves the rest to Plain. Malformed
 * placeholders are copied as they stand, so a bad format shows in the text instead of failing.
 */
#include "game/core/Extensions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace game {

namespace {

// isNumber tells a real zero from the 0 returned for text.
double AsNumber(const FormatArg& a, bool& isNumber) {
    isNumber = true;
    if (auto* i = std::get_if<int>(&a)) return *i;
    if (auto* l = std::get_if<long>(&a)) return static_cast<double>(*l);
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* d = std::get_if<double>(&a)) return *d;
    isNumber = false;
    return 0;
}

std::string Plain(const FormatArg& a) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    if (auto* v = std::get_if<std::string_view>(&a)) return std::string(*v);
    if (auto* c = std::get_if<const char*>(&a)) return *c ? *c : "";
    if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
    if (auto* l = std::get_if<long>(&a)) return std::to_string(*l);
    bool isNumber;
    // Only float and double are left at this point, so isNumber needs no check. %.15g drops
    // trailing zeros: 2.0 prints as "2".
    const double d = AsNumber(a, isNumber);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}

std::string Apply(const FormatArg& a, std::string_view specifier) {
    if (specifier.empty()) return Plain(a);
    bool isNumber;
    const double v = AsNumber(a, isNumber);
    if (!isNumber) return Plain(a);
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(specifier[0])));
    // -1 means no digit count was given, which differs from an explicit 0: 0.256 gives "25.60%"
    // with "P" but "26%" with "P0".
    int digits = -1;
    if (specifier.size() > 1) digits = std::atoi(std::string(specifier.substr(1)).c_str());
    char buf[64];
    switch (kind) {
    case 'P':
        std::snprintf(buf, sizeof buf, "%.*f%%", digits < 0 ? 2 : digits, v * 100.0);
        return buf;
    case 'F':
    case 'N':
        std::snprintf(buf, sizeof buf, "%.*f", digits < 0 ? 2 : digits, v);
        return buf;
    case 'D':
        // Here the digits are a minimum width filled with zeros, so 7 with "D3" gives "007"; a
        // fraction is rounded first, halves away from zero.
        std::snprintf(buf, sizeof buf, "%0*lld", digits < 0 ? 1 : digits,
                      static_cast<long long>(std::llround(v)));
        return buf;
    default:
        return Plain(a);
    }
}

} // namespace

void AudioExtensions::PlayClip(engine::audio::AudioSource* source,
                               const engine::AssetRef<engine::audio::AudioClip>& clip, bool isLoop) {
    if (!source || !clip) return;
    if (!isLoop) {
        source->PlayOneShot(clip);
        return;
    }
    source->SetClip(clip);
    source->Play();
    source->loop = true;
}

std::string StringExtensions::FormatWith(const char* format, const std::vector<FormatArg>& args) {
    if (!format) return {};
    const std::string_view f(format);
    std::string out;
    out.reserve(f.size() + 16);
    for (size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        // Doubled braces are handled before placeholders, so "{{0}}" comes out as "{0}" and takes
        // no argument.
        if (c == '{' && i + 1 < f.size() && f[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < f.size() && f[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        const size_t close = f.find('}', i);
        // Without a closing brace the rest is copied unchanged and the scan ends.
        if (close == std::string_view::npos) {
            out += f.substr(i);
            break;
        }
        const std::string_view inner = f.substr(i + 1, close - i - 1);
        const size_t colon = inner.find(':');
        const std::string_view indexText = inner.substr(0, colon);
        const std::string_view specifier =
            colon == std::string_view::npos ? std::string_view{} : inner.substr(colon + 1);
        char* end = nullptr;
        const std::string indexStr(indexText);
        const long index = std::strtol(indexStr.c_str(), &end, 10);
        // strtol stops at the first character it cannot use, so *end rejects an index such as
        // "1x"; the empty test catches "{}", which would otherwise read as 0.
        if (indexStr.empty() || *end != '\0' || index < 0 || static_cast<size_t>(index) >= args.size()) {
            out += f.substr(i, close - i + 1);
        } else {
            out += Apply(args[static_cast<size_t>(index)], specifier);
        }
        // Moves to the closing brace; the loop's own step then passes it.
        i = close;
    }
    return out;
}

} // namespace game
