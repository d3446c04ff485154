/*
 * Runs the game without a window for a fixed number of frames, and holds the settings, trace and
 * round map helpers that the windowed run partly shares. RunSim validates the command line, opens
 * the trace and hands both to Run, which builds the world, loads the scene, steps it and ends the
 * trace. --set texts become typed values in ReadSets before a world exists and reach its
 * preferences only once its store is in place. Failures travel as exit codes, with the reason on
 * stderr and, for content errors, in the trace too.
 */
#include "Run.h"
#include "Version.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>

#include "Numbers.h"
#include "engine/console/WorldState.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/ImageFile.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/trace/Trace.h"
#include "engine/world/World.h"
#include "game/bot/RoundMap.h"
#include "game/bot/RoundWatch.h"
#include "game/core/settings/UserSettings.h"

using namespace game;

namespace {

// A --set value in the type its key is stored with.
struct Setting {
    std::string key;
    engine::prefs::Value value;
};

// A key the user settings know takes their type; any other key takes the type its text reads as.
bool ReadSets(const Options& o, std::vector<Setting>& out, std::string& error) {
    using engine::prefs::ValueType;
    // Entries keep their command line order, and the first bad one stops the reading. By then out
    // may hold the entries before it, so a caller must not use it after false.
    for (const auto& [key, text] : o.sets) {
        const std::optional<ValueType> known = UserSettings::StoredType(key);
        int64_t i = 0;
        double d = 0;
        // Both readings are tried because an unknown key takes its type from them, whole numbers
        // first: 5 is kept as Int, 5.5 as Float and abc as String. A known key skips that choice,
        // so its text must suit its own type.
        const bool isInt = ParseSigned(text, i);
        const bool isReal = ParseReal(text, d);
        const ValueType type = known    ? *known
                               : isInt  ? ValueType::Int
                               : isReal ? ValueType::Float
                                        : ValueType::String;
        const std::string where = "--set " + key + "=" + text + ": ";
        switch (type) {
        case ValueType::Int:
            if (!isInt) {
                error = where + key + " holds a whole number";
                return false;
            }
            // Compared while still 64 bits wide, since the cast below would change the value. With
            // an int of 32 bits, 3000000000 is refused, for an unknown key too; it does not fall
            // back to Float.
            if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
                error = where + "a whole number from " + std::to_string(std::numeric_limits<int>::min()) +
                        " to " + std::to_string(std::numeric_limits<int>::max()) + " is stored";
                return false;
            }
            out.push_back({key, static_cast<int>(i)});
            break;
        case ValueType::Float:
            // Checked after the conversion: a double beyond the float range becomes infinity.
            if (!isReal || !std::isfinite(static_cast<float>(d))) {
                char most[32];
                // %g keeps the limit short, 3.40282e+38, where std::to_string would spell out all
                // its digits.
                std::snprintf(most, sizeof most, "%g",
                              static_cast<double>(std::numeric_limits<float>::max()));
                error = where + key + " holds a number that fits a float (at most " + most + ")";
                return false;
            }
            out.push_back({key, static_cast<float>(d)});
            break;
        case ValueType::String:
            out.push_back({key, text});
            break;
        }
    }
    return true;
}

// Where the run's messages go: stderr always, and the trace so that it says why the run stopped.
class Report {
public:
    // The trace is borrowed and may be null; messages then go to stderr alone.
    explicit Report(engine::Trace* trace) : m_Trace(trace) {}

    // Also writes the trace's end, so End must not follow it. The world is null when the run fails
    // before there is one.
    int ContentError(const std::string& message, engine::World* world) {
        std::fprintf(stderr, "horror: %s\n", message.c_str());
        if (m_Trace) {
            m_Trace->Error(message);
            End(world);
        }
        return kExitBadContent;
    }

    void End(engine::World* world) {
        if (m_Trace) EndTrace(*m_Trace, world);
    }

private:
    engine::Trace* m_Trace;
};

// Runs frames until done; calls afterFrame after each one. Returns the exit code.
template <class AfterFrame>
int Run(const Options& o, const std::vector<Setting>& sets, engine::Trace* trace, AfterFrame afterFrame) {
    Report report(trace);
    engine::WorldDef def;
    def.contentDir = std::filesystem::path(o.contentDir);
    def.seed = o.seed;
    def.headless = true;
    def.trace = trace;
    std::error_code fsError; // a path too long or unreadable is said like a missing one
    if (!std::filesystem::is_directory(def.contentDir / "Scenes", fsError)) {
        const int code =
            report.ContentError(def.contentDir.string() + ": no content here (no Scenes folder)", nullptr);
        // The callback runs on failure as well, after the trace's end is written, so it sees the
        // last lines too.
        afterFrame();
        return code;
    }
    engine::World world(def);
    // The way out for failures once the world exists: it reports, ends the trace with the world's
    // frame count and scene, then gives the callback its last turn.
    auto stop = [&](const std::string& message) {
        const int code = report.ContentError(message, &world);
        afterFrame();
        return code;
    };
    if (!o.level.empty()) world.scenes().SetStandIn(kGameLevel, o.level);
    if (!o.language.empty()) world.platform().SetLanguage(o.language);
    if (!o.controller.empty()) world.platform().SetController(o.controller);
    // Without a given file the store lives in memory, so runs stay reproducible.
    if (!o.prefsFile.empty())
        world.SetPreferences(std::make_unique<engine::prefs::FileStore>(o.prefsFile, world.trace()));
    // Comes after SetPreferences, so the values land in the store the run will use and override
    // what the preferences file held.
    for (const Setting& s : sets)
        world.prefs().Set(s.key, s.value);

    std::string error;
    // The world reads the project tables as it starts; broken ones stop the run before a scene.
    if (!world.contentError().empty()) return stop(world.contentError());
    if (!world.input().configError().empty()) return stop(world.input().configError());
    if (!o.inputScript.empty() && !engine::input::LoadScript(world, o.inputScript, error)) return stop(error);
    if (!world.scenes().LoadNow(o.scene, &error)) return stop(error);
    if (!world.contentError().empty()) return stop(world.contentError());
    std::optional<RoundWatch> watch;
    if (!o.mapDir.empty()) watch.emplace(world, true);
    const long frames = FrameCount(o);
    for (long i = 0; i < frames && !world.quitRequested(); ++i) {
        // Steps by --dt and not by the clock, so the machine's speed does not change what a frame
        // computes.
        world.Frame(static_cast<float>(o.dt));
        if (watch) watch->AfterFrame();
        // Counted on the world's own frames: with hashEvery 50, hashes follow frames 50, 100 and
        // so on. The test for above 0 also keeps the remainder from dividing by zero.
        if (trace && o.hashEvery > 0 && world.time().frameCount % o.hashEvery == 0) {
            char hex[40];
            std::snprintf(hex, sizeof hex, "\"value\":\"%016llx\"",
                          static_cast<unsigned long long>(engine::console::HashWorld(world)));
            trace->Line("hash", hex);
        }
        // Called before the error check, so a frame that ends in a content error gets a second
        // call from stop, once the error is in the trace.
        afterFrame();
        if (!world.contentError().empty()) return stop(world.contentError());
        if (trace && !trace->failure().empty()) break; // no use running on with nowhere to write
    }
    // Reached when the frames run out, the game quits or the trace fails. The last case still
    // returns kExitDone from here; RunSim finds the loss through Finish.
    report.End(&world);
    afterFrame();
    if (watch) {
        watch->map().SetCaption(std::string("HORROR ") + ProgramVersion() + "  SEED " +
                                std::to_string(o.seed) + "  " + RoundWatch::Name(watch->outcome()));
        if (!WriteRoundMaps(watch->map(), o.mapDir, "seed-" + std::to_string(o.seed), error)) {
            std::fprintf(stderr, "horror: the round map was not written: %s\n", error.c_str());
            return kExitWriteFailed;
        }
    }
    return kExitDone;
}

// The trace's writes are checked; a lost trace is a failed run.
void TraceLost(const engine::Trace& trace, const std::string& where) {
    std::fprintf(stderr, "horror: the trace could not be written to %s (%s)\n", where.c_str(),
                 trace.failure().c_str());
}

// What a run needs before anything is loaded: the settings it writes and a usable preferences file.
bool Prepare(const Options& o, std::vector<Setting>& sets) {
    std::string error;
    // A bad --set is reported before the preferences path is looked at, so one message is printed
    // even if both are wrong.
    if (!ReadSets(o, sets, error) ||
        (!o.prefsFile.empty() && !engine::prefs::FileStore::CheckPath(o.prefsFile, error))) {
        std::fprintf(stderr, "horror: %s\n", error.c_str());
        return false;
    }
    return true;
}

} // namespace

void TraceHeader(engine::Trace& trace) {
    trace.Line("program", std::string("\"version\":") + engine::Trace::Quote(ProgramVersion()));
}

void EndTrace(engine::Trace& trace, const engine::World* world) {
    char body[160];
    // The cast is only there to reach scenes() through a const pointer; the scene is just read.
    // Without a world, the line says 0 frames, time 0 and an empty scene name.
    const engine::Scene* active = world ? const_cast<engine::World*>(world)->scenes().activeScene() : nullptr;
    std::snprintf(body, sizeof body,
                  "\"frames\":%ld,\"sceneTime\":%.3f,\"scene\":", world ? world->time().frameCount : 0L,
                  world ? world->time().sceneTime : 0.0);
    // The name is appended outside the fixed buffer, so a long one cannot be cut off there.
    trace.End(std::string(body) + engine::Trace::Quote(active ? active->name() : ""));
}

bool WriteRoundMaps(const RoundMap& map, const std::filesystem::path& dir, const std::string& stem,
                    std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = dir.string() + ": " + ec.message();
        return false;
    }
    // Files count floors from 1: stem seed-7 with two floors gives seed-7-floor1.png and
    // seed-7-floor2.png. A failed write stops here and leaves the earlier pictures in place.
    for (int f = 0; f < map.floorCount(); ++f) {
        const RoundMap::Picture p = map.Draw(f);
        if (!engine::render::WritePng(dir / (stem + "-floor" + std::to_string(f + 1) + ".png"), p.width,
                                      p.height, p.rgb, error))
            return false;
    }
    return true;
}

int RunSim(const Options& o) {
    std::vector<Setting> sets;
    // Checked before the trace is opened, because opening empties the file; a mistyped setting
    // leaves an earlier trace intact.
    if (!Prepare(o, sets)) return kExitBadCommandLine;
    // Declared before the trace, which writes to this stream by reference, so that it is destroyed
    // after it.
    std::unique_ptr<std::ofstream> file;
    std::ostream* out = nullptr;
    if (o.traceFile == "-") {
        out = &std::cout;
    } else if (!o.traceFile.empty()) {
        file = std::make_unique<std::ofstream>(o.traceFile, std::ios::binary | std::ios::trunc);
        if (!*file) {
            std::fprintf(stderr, "horror: cannot write the trace to %s\n", o.traceFile.c_str());
            return kExitBadCommandLine;
        }
        out = file.get();
    }
    std::unique_ptr<engine::Trace> trace;
    if (out) {
        trace = std::make_unique<engine::Trace>(*out);
        TraceHeader(*trace);
    }
    const int code = Run(o, sets, trace.get(), [] {});
    if (trace && !trace->Finish()) {
        TraceLost(*trace, o.traceFile == "-" ? "standard output" : o.traceFile);
        // Bad content stays the first reason the run failed.
        return code == kExitDone ? kExitTraceLost : code;
    }
    return code;
}

// The same checks as Prepare, but the reason goes to the caller instead of stderr and the parsed
// values are dropped. RunPlay calls it before it opens a window.
bool CheckSettings(const Options& o, std::string& error) {
    std::vector<Setting> sets;
    return ReadSets(o, sets, error) &&
           (o.prefsFile.empty() || engine::prefs::FileStore::CheckPath(o.prefsFile, error));
}

void ApplySettings(engine::World& world, const Options& o) {
    std::vector<Setting> sets;
    std::string error;
    // The result is ignored, so CheckSettings must have accepted the same options first. RunPlay
    // does that, and calls this after SetPreferences so the values go into the store it has just
    // set.
    ReadSets(o, sets, error);
    for (const Setting& s : sets)
        world.prefs().Set(s.key, s.value);
}
