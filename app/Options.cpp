#include "Options.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

const char* Usage() {
    return "usage:\n"
           "  horror play [--scene NAME] [--controller touch|gamepad] [--size WxH] [--fullscreen] "
           "[--overlay]\n"
           "              [--frames N [--screenshot FILE.png] | --seconds S] [--input SCRIPT.json] "
           "[--content DIR]\n"
           "  horror sim --scene NAME [--seed N] [--dt SECONDS] (--frames N | --seconds S)\n"
           "             [--input SCRIPT.json] [--trace FILE|-] [--prefs FILE] [--language CODE]\n"
           "             [--controller touch|gamepad] [--content DIR] [--set KEY=VALUE ...]\n";
}

namespace {
bool ParseNumber(std::string_view text, double& out) {
    const std::string s(text);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0' && std::isfinite(out);
}
bool ParseInteger(std::string_view text, long long& out) {
    const std::string s(text);
    char* end = nullptr;
    out = std::strtoll(s.c_str(), &end, 10);
    return !s.empty() && end && *end == '\0';
}
} // namespace

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    if (argc < 2) {
        error = "missing command";
        return false;
    }
    o.command = argv[1];
    if (o.command != "sim" && o.command != "play") {
        error = "unknown command '" + o.command + "'";
        return false;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--scene") {
            if (!value(o.scene)) return false;
        } else if (arg == "--seed") {
            long long n;
            if (!value(v)) return false;
            if (!ParseInteger(v, n) || n < 0) {
                error = "--seed needs a whole number >= 0, not '" + v + "'";
                return false;
            }
            o.seed = static_cast<uint64_t>(n);
        } else if (arg == "--dt") {
            double d;
            if (!value(v)) return false;
            if (!ParseNumber(v, d) || d <= 0 || d > 1) {
                error = "--dt needs seconds in (0, 1], not '" + v + "'";
                return false;
            }
            o.dt = d;
        } else if (arg == "--frames") {
            long long n;
            if (!value(v)) return false;
            if (!ParseInteger(v, n) || n < 0) {
                error = "--frames needs a whole number >= 0, not '" + v + "'";
                return false;
            }
            o.frames = static_cast<long>(n);
        } else if (arg == "--seconds") {
            double d;
            if (!value(v)) return false;
            if (!ParseNumber(v, d) || d < 0) {
                error = "--seconds needs a number >= 0, not '" + v + "'";
                return false;
            }
            o.seconds = d;
        } else if (arg == "--input") {
            if (!value(o.inputScript)) return false;
        } else if (arg == "--trace") {
            if (!value(o.traceFile)) return false;
        } else if (arg == "--prefs") {
            if (!value(o.prefsFile)) return false;
        } else if (arg == "--language") {
            if (!value(o.language)) return false;
            if (o.language.size() < 2 || o.language.size() > 3) {
                error = "--language needs a language code such as 'de', not '" + o.language + "'";
                return false;
            }
        } else if (arg == "--controller") {
            if (!value(o.controller)) return false;
            o.controllerGiven = true;
            if (o.controller != "touch" && o.controller != "gamepad") {
                error = "--controller is touch or gamepad, not '" + o.controller + "'";
                return false;
            }
        } else if (o.command == "play" && arg == "--size") {
            if (!value(v)) return false;
            int w = 0, h = 0;
            char tail = 0;
            if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 1 || h < 1 || w > 16384 ||
                h > 16384) {
                error = "--size needs WIDTHxHEIGHT in pixels such as 1280x720, not '" + v + "'";
                return false;
            }
            o.width = w;
            o.height = h;
        } else if (o.command == "play" && arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (o.command == "play" && arg == "--overlay") {
            o.overlay = true;
        } else if (o.command == "play" && arg == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (arg == "--content") {
            if (!value(o.contentDir)) return false;
        } else if (arg == "--set") {
            if (!value(v)) return false;
            const size_t eq = v.find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "--set needs KEY=VALUE, not '" + v + "'";
                return false;
            }
            o.sets.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else {
            error = "unknown option '" + std::string(arg) + "'";
            return false;
        }
    }
    if (o.command == "play" && !o.screenshot.empty() && !o.frames) {
        error = "--screenshot needs --frames N";
        return false;
    }
    if (o.command == "sim") {
        if (o.scene.empty()) {
            error = "sim needs --scene NAME";
            return false;
        }
        if (o.frames.has_value() == o.seconds.has_value()) {
            error = "sim needs exactly one of --frames N and --seconds S";
            return false;
        }
    }
    return true;
}
