/*
 * Turns the command line into a checked Options, or into a message with an outcome for the caller.
 * CLI11 sorts the words first: plain texts and flags land in Options at once, while numbers and
 * lists wait as text in a Raw until they are checked. One Options and one Raw serve all
 * subcommands, which works because a run takes at most one. After parsing, sim, play and autoplay
 * pass the same checks and then their own; the other commands settle their few options by
 * themselves.
 */
#include "Options.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string_view>
#include <tuple>

#include <CLI/CLI.hpp>

#include "Numbers.h"
#include "engine/time/Time.h"

// A frame count wins over a time. One of the two must be set, since the optional time is read
// without a test; sim makes sure of that, while play may have neither.
long FrameCount(const Options& o) {
    if (o.frames) return *o.frames;
    // The small slack keeps 5 s at 0.02 s from becoming 251 frames through rounding; any time
    // asked for is at least one frame.
    const long n = static_cast<long>(std::ceil(*o.seconds / o.dt - 1e-9));
    // At 0.02 s a frame, 0.05 s gives 3 frames. A time so tiny that the slack takes it below zero
    // would give 0 and is raised to 1; only a time of exactly 0 runs no frame.
    return *o.seconds > 0 ? std::max(n, 1L) : 0;
}

namespace {

// The command line as written; numbers are checked after the library has sorted the words,
// because its own conversion reads a leading 0 as octal and saturates at the type's limit.
struct Raw {
    // CLI11 keeps references to these strings and fills them during parse, so the Raw must live
    // until the checks are over.
    std::string seed, dt, frames, seconds, size, hashEvery, rounds, jobs;
    std::vector<std::string> sets, shots, meant;
};

// The options both commands take; each command checks what it needs afterwards.
void AddOptions(CLI::App& cmd, Options& o, Raw& raw) {
    // sim and play both bind to the same fields. Defaults stand in Options and stay there unless
    // the option is given.
    cmd.add_option("--scene", o.scene, "the scene to open (default: the start scene for the controls)");
    cmd.add_option("--seed", raw.seed, "the random seed: where the keys lie, what the enemy picks");
    cmd.add_option("--dt", raw.dt, "seconds of game time a frame (default 0.02)");
    cmd.add_option("--frames", raw.frames, "stop after N frames");
    cmd.add_option("--seconds", raw.seconds, "stop after S seconds of game time");
    cmd.add_option("--input", o.inputScript, "an input script (JSON) that presses controls at given frames");
    cmd.add_option("--trace", o.traceFile, "write the trace (JSON lines) to FILE, or - for standard output");
    cmd.add_option("--prefs", o.prefsFile, "the preferences file to read and write");
    cmd.add_option("--language", o.language, "the language of the texts, such as de or ko");
    cmd.add_option("--controller", o.controller, "touch, gamepad or keyboard (with the mouse)");
    cmd.add_option("--content", o.contentDir, "the content folder (default: the installed or built one)");
    cmd.add_option("--hash-every", raw.hashEvery, "write a hash of the world's state every N frames");
    // Each --set takes one KEY=VALUE; the option may be given many times.
    cmd.add_option("--set", raw.sets, "set a preference for this run, KEY=VALUE; may be repeated")
        ->allow_extra_args(false);
}

// Returns false so that a check can set its message and leave in one statement.
bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

// Whether an option the command may not have was given.
bool Given(const CLI::App& cmd, const std::string& name) {
    // An option the command does not have gives null here and counts as not given. This lets Check
    // run unchanged for autoplay, which has no --frames, --seconds or --hash-every.
    const CLI::Option* option = cmd.get_option_no_throw(name);
    return option && option->count() > 0;
}

// Stops at the first fault, with its message in error. A number is parsed only if its option was
// given, so the defaults are left alone. --dt has to come before --seconds, which is divided by
// it.
bool Check(const CLI::App& cmd, const Raw& raw, Options& o, std::string& error) {
    if (Given(cmd, "--seed")) {
        // Every 64-bit seed is a seed; only what does not fit is refused.
        if (!ParseUnsigned(raw.seed, o.seed))
            return Fail(error,
                        "--seed needs a whole number from 0 to 18446744073709551615, not '" + raw.seed + "'");
    }
    if (Given(cmd, "--dt")) {
        // Held as a double for the message. The test itself rounds the step to float first, the
        // type in which a frame's length is handed to the world.
        const double most = engine::Time::kMaxFrameTime;
        // The engine cuts a longer frame to its cap, which would run less time than asked.
        if (!ParseReal(raw.dt, o.dt) || o.dt < kMinFrameTime ||
            static_cast<float>(o.dt) > engine::Time::kMaxFrameTime) {
            char limits[96];
            std::snprintf(limits, sizeof limits, "--dt needs seconds from %g to %g", kMinFrameTime, most);
            return Fail(error, std::string(limits) + ", not '" + raw.dt + "'");
        }
    }
    if (Given(cmd, "--frames")) {
        uint64_t n = 0;
        // Compared while still 64 bits wide and unsigned, so a huge number is refused and not
        // wrapped by the cast to long. 0 is allowed here.
        if (!ParseUnsigned(raw.frames, n) || n > static_cast<uint64_t>(kMaxFrames))
            return Fail(error, "--frames needs a whole number from 0 to " + std::to_string(kMaxFrames) +
                                   ", not '" + raw.frames + "'");
        o.frames = static_cast<long>(n);
    }
    if (Given(cmd, "--hash-every")) {
        uint64_t n = 0;
        // Unlike --frames this starts at 1, as an interval of 0 frames has no meaning.
        if (!ParseUnsigned(raw.hashEvery, n) || n < 1 || n > static_cast<uint64_t>(kMaxFrames))
            return Fail(error, "--hash-every needs a whole number from 1 to " + std::to_string(kMaxFrames) +
                                   ", not '" + raw.hashEvery + "'");
        o.hashEvery = static_cast<long>(n);
    }
    if (Given(cmd, "--seconds")) {
        double s = 0;
        // ParseReal takes finite numbers only, so the division below cannot start from infinity or
        // NaN.
        if (!ParseReal(raw.seconds, s) || s < 0)
            return Fail(error, "--seconds needs a number of seconds >= 0, not '" + raw.seconds + "'");
        // Checked as frames, so a long run at a short frame is refused like a long one.
        if (s / o.dt > static_cast<double>(kMaxFrames)) {
            char why[160];
            std::snprintf(why, sizeof why,
                          "--seconds %s at --dt %g is more than %ld frames, the most one run takes",
                          raw.seconds.c_str(), o.dt, kMaxFrames);
            return Fail(error, why);
        }
        o.seconds = s;
    }
    // Only the length is tested: two or three characters pass, whether or not there are texts for
    // that language. An empty value means no choice.
    if (!o.language.empty() && (o.language.size() < 2 || o.language.size() > 3))
        return Fail(error, "--language needs a language code such as 'de', not '" + o.language + "'");
    // Keyboard and mouse are a desktop's own: the bot plays touch or a gamepad only.
    const bool keyboard = o.controller == "keyboard" && cmd.get_name() != "autoplay";
    // Tested only when given, since an empty controller is how the later code sees that none was
    // chosen.
    if (Given(cmd, "--controller") && o.controller != "touch" && o.controller != "gamepad" && !keyboard)
        return Fail(error, std::string("--controller is touch, gamepad") +
                               (cmd.get_name() == "autoplay" ? "" : " or keyboard") + ", not '" + o.controller + "'");
    for (const std::string& v : raw.sets) {
        // Splits at the first '=', so the value may hold more of them: a=b=c sets a to b=c. An
        // empty value passes, an empty key does not.
        const size_t eq = v.find('=');
        if (eq == std::string::npos || eq == 0) return Fail(error, "--set needs KEY=VALUE, not '" + v + "'");
        o.sets.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    }
    return true;
}

} // namespace

// Registers the commands, lets CLI11 parse, then finishes the one command found. The text in error
// is a fault for Error but the help page for Help; for Version and Run the caller goes by the
// outcome alone.
ParseOutcome ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    CLI::App app("A first-person horror escape game. Without a command it plays (as horror play).", "horror");
    // Zero is allowed because a bare command line plays the game.
    app.require_subcommand(0, 1);
    bool version = false;
    app.add_flag("--version", version, "print the version and the commit it was built from");
    Raw raw;
    CLI::App* sim = app.add_subcommand("sim", "runs the game headless and traced");
    CLI::App* play = app.add_subcommand("play", "plays the game");
    CLI::App* autoplay = app.add_subcommand("autoplay", "a bot plays whole rounds headless");
    AddOptions(*sim, o, raw);
    AddOptions(*play, o, raw);
    sim->add_option("--level", o.level, "the level the start screens open instead of their own");
    sim->add_option("--map", o.mapDir, "write a map of the round, one picture per storey, into DIR");
    // This --scene fills o.level, not o.scene: the bot begins at the start screen and reaches the
    // level from there.
    autoplay->add_option("--scene", o.level, "the level the bot plays (default House)");
    autoplay->add_option("--seed", raw.seed, "the first round's seed; each next round takes the next");
    autoplay->add_option("--dt", raw.dt, "seconds of game time a frame (default 0.02)");
    autoplay->add_option("--mode", o.mode, "normal or dark");
    autoplay->add_option("--difficulty", o.difficulty, "practice, easy, normal or hard (default easy)");
    autoplay->add_option("--rounds", raw.rounds, "how many rounds to play (default 1)");
    autoplay->add_option("--controller", o.controller, "touch or gamepad controls (default touch)");
    // The field is a folder for autoplay, which writes several files a round, but a single file
    // for sim and play.
    autoplay->add_option("--trace", o.traceFile, "write each round's trace into DIR");
    autoplay->add_option("--map", o.mapDir, "write each round's map into DIR");
    autoplay->add_option("--jobs", raw.jobs, "rounds played side by side (default 1)");
    autoplay->add_option("--content", o.contentDir, "the content folder");
    play->add_option("--size", raw.size, "the window's size in pixels, WIDTHxHEIGHT (default 1280x720)");
    play->add_flag("--fullscreen", o.fullscreen, "start in full screen");
    play->add_option("--screenshot", o.screenshot, "write the last of --frames frames to FILE.png and exit");
    play->add_option("--shot", raw.shots, "draw frame FRAME to FILE.png with its widgets in FILE.json; may be repeated")
        ->allow_extra_args(false);
    play->add_flag("--overlay", o.overlay, "show the developer overlay from the start");
    CLI::App* bake = app.add_subcommand("bake-nav", "builds a scene's navigation mesh into its baked file");
    bake->add_option("--scene", o.scene, "the scene whose navigation mesh is built");
    bake->add_option("--content", o.contentDir, "the content folder");
    CLI::App* check = app.add_subcommand("check-level", "reports what is wrong with a level, one line each");
    // Being required, a missing scene is refused by the library; bake-nav takes its scene as an
    // option and tests for it by hand below.
    check->add_option("scene", o.scene, "the level to check")->required();
    check->add_option("--content", o.contentDir, "the content folder");
    CLI::App* shots = app.add_subcommand("check-shots", "checks pictures taken by play --shot against their widgets");
    shots->add_option("paths", o.paths, "the pictures' folders or widget files")->required();
    shots->add_option("--jobs", raw.jobs, "files checked side by side");
    shots->add_option("--meant", raw.meant, "SCREEN=VIEW,...: the views each screen is meant to show; may be repeated")
        ->allow_extra_args(false);
    // What each option's value is, in the help: NAME, N, S, FILE rather than the library's TEXT.
    const std::pair<const char*, const char*> kinds[] = {{"--scene", "NAME"},
                                                         {"--seed", "N"},
                                                         {"--dt", "SECONDS"},
                                                         {"--frames", "N"},
                                                         {"--seconds", "S"},
                                                         {"--input", "SCRIPT.json"},
                                                         {"--trace", "FILE|DIR"},
                                                         {"--prefs", "FILE"},
                                                         {"--language", "CODE"},
                                                         {"--controller", "CONTROLS"},
                                                         {"--content", "DIR"},
                                                         {"--hash-every", "N"},
                                                         {"--set", "KEY=VALUE"},
                                                         {"--level", "NAME"},
                                                         {"--map", "DIR"},
                                                         {"--mode", "normal|dark"},
                                                         {"--difficulty", "LEVEL"},
                                                         {"--rounds", "N"},
                                                         {"--jobs", "J"},
                                                         {"--size", "WxH"},
                                                         {"--screenshot", "FILE.png"},
                                                         {"--shot", "FRAME:FILE.png"},
                                                         {"--meant", "SCREEN=VIEWS"},
                                                         {"paths", "PATH"},
                                                         {"scene", "SCENE"}};
    // Passing an empty filter makes CLI11 return all registered subcommands; without an argument
    // it would return only the parsed ones, and none are parsed yet. Names a command lacks come
    // back null and are skipped.
    for (CLI::App* sub : app.get_subcommands({}))
        for (auto [name, kind] : kinds)
            if (CLI::Option* option = sub->get_option_no_throw(name)) option->type_name(kind);
    auto bad = [&](std::string message) {
        error = std::move(message);
        return ParseOutcome::Error;
    };
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // The exit call writes the help page into these streams instead of the console, so the
        // caller decides where it goes. This catch must stay ahead of the next one, because
        // CallForHelp derives from ParseError.
        std::ostringstream out, err;
        app.exit(e, out, err);
        error = out.str();
        return ParseOutcome::Help;
    } catch (const CLI::ParseError& e) {
        // A first word that is neither an option nor a command gets a clearer message: horror plya
        // reports the unknown command 'plya'. A leading '-', as in horror --bogus, keeps the
        // library's own message. Testing argc first keeps argv[1] readable.
        if (!sim->parsed() && !play->parsed() && !autoplay->parsed() && !bake->parsed() && !check->parsed() &&
            !shots->parsed() && argc > 1 && argv[1][0] != '-')
            return bad("unknown command '" + std::string(argv[1]) + "'");
        return bad(e.what());
    }
    // Comes before the commands' checks, so --version answers even beside a command that lacks
    // something it needs.
    if (version) return ParseOutcome::Version;
    // This command and the next two return without Check, so any number they take has to be tested
    // in their own branch.
    if (bake->parsed()) {
        o.command = bake->get_name();
        if (o.scene.empty()) return bad("bake-nav needs --scene NAME");
        return ParseOutcome::Run;
    }
    if (check->parsed()) {
        o.command = check->get_name();
        return ParseOutcome::Run;
    }
    if (shots->parsed()) {
        o.command = shots->get_name();
        // Stays 0 when --jobs is absent, which leaves the default in o.jobs; a given value is at
        // least 1.
        uint64_t n = 0;
        if (shots->count("--jobs") && (!ParseUnsigned(raw.jobs, n) || n < 1 || n > 256))
            return bad("--jobs needs a whole number from 1 to 256, not '" + raw.jobs + "'");
        if (n) o.jobs = static_cast<long>(n);
        for (const std::string& m : raw.meant) {
            // Needs a screen before the first '=' and at least one character after it.
            const size_t eq = m.find('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == m.size())
                return bad("--meant needs SCREEN=VIEW[,VIEW...], not '" + m + "'");
            std::vector<std::string> views;
            // Cuts at commas and skips empty pieces: Menu=A,,B gives A and B. Without a further
            // comma, find returns npos and min turns it into the text's end; from then passes the
            // end and the loop stops.
            for (size_t from = eq + 1; from <= m.size();) {
                const size_t comma = std::min(m.find(',', from), m.size());
                if (comma > from) views.push_back(m.substr(from, comma - from));
                from = comma + 1;
            }
            o.meant.emplace_back(m.substr(0, eq), std::move(views));
        }
        return ParseOutcome::Run;
    }
    // Without a command the program plays.
    CLI::App* cmd = sim->parsed() ? sim : autoplay->parsed() ? autoplay : play;
    o.command = cmd->get_name();
    // With no command given, play is checked although it was not parsed; its options all count as
    // not given, so the defaults pass through.
    if (!Check(*cmd, raw, o, error)) return ParseOutcome::Error;
    if (o.command == "autoplay") {
        // Filled in only after Check, so an absent option is told apart from a wrong one.
        if (o.level.empty()) o.level = "House";
        if (o.controller.empty()) o.controller = "touch";
        // PlayRound maps these names to enums with a silent fallback, so a misspelt mode or
        // difficulty has to be caught here.
        if (o.mode != "normal" && o.mode != "dark")
            return bad("--mode is normal or dark, not '" + o.mode + "'");
        if (o.difficulty != "practice" && o.difficulty != "easy" && o.difficulty != "normal" &&
            o.difficulty != "hard")
            return bad("--difficulty is practice, easy, normal or hard, not '" + o.difficulty + "'");
        // Each row holds pointers to the raw text and to the field it fills, so one loop applies
        // the same test with a limit of its own.
        for (auto [name, text, most, out] : {std::tuple{"--rounds", &raw.rounds, 1000000L, &o.rounds},
                                             std::tuple{"--jobs", &raw.jobs, 256L, &o.jobs}}) {
            if (!Given(*cmd, name)) continue;
            uint64_t n = 0;
            if (!ParseUnsigned(*text, n) || n < 1 || n > static_cast<uint64_t>(most))
                return bad(std::string(name) + " needs a whole number from 1 to " + std::to_string(most) +
                           ", not '" + *text + "'");
            *out = static_cast<long>(n);
        }
    }
    if (o.command == "play") {
        o.sizeGiven = play->count("--size") > 0;
        if (play->count("--size")) {
            uint64_t w = 0, h = 0;
            const size_t x = raw.size.find('x');
            // Both halves must be whole numbers: 1280x720 splits into 1280 and 720, while x720
            // fails on its empty left half and 1280x720x2 on its right half, 720x2. The limits are
            // tested before the cast to int.
            if (x == std::string::npos || !ParseUnsigned(raw.size.substr(0, x), w) ||
                !ParseUnsigned(raw.size.substr(x + 1), h) || w < 1 || h < 1 || w > 16384 || h > 16384)
                return bad("--size needs WIDTHxHEIGHT in pixels from 1 to 16384, such as 1280x720, not '" +
                           raw.size + "'");
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        }
        // Records that the seed was chosen, since a seed equal to the default could not be told
        // from none by its value.
        o.seedGiven = Given(*cmd, "--seed");
        // Must come before the uses of *o.frames below, which rely on a frame count being there
        // whenever a screenshot is asked for.
        if (!o.screenshot.empty() && !o.frames) return bad("--screenshot needs --frames N");
        // The picture is of the last frame; with none drawn there would be nothing to write.
        if (!o.screenshot.empty() && *o.frames < 1) return bad("--screenshot needs --frames of at least 1");
        for (const std::string& v : raw.shots) {
            // Splits at the first ':', so a file name may hold further colons: 12:a.png means
            // frame 12 and the file a.png.
            const size_t colon = v.find(':');
            uint64_t n = 0;
            if (colon == std::string::npos || !ParseUnsigned(v.substr(0, colon), n) || n < 1 ||
                n > static_cast<uint64_t>(kMaxFrames) || colon + 1 == v.size())
                return bad("--shot needs FRAME:FILE.png with a frame from 1 to " + std::to_string(kMaxFrames) +
                           ", not '" + v + "'");
            o.shots.emplace_back(static_cast<long>(n), v.substr(colon + 1));
        }
        // Pictures are tied to frame numbers, and a run with pictures always ends at a frame
        // count.
        if (!o.shots.empty() && o.seconds) return bad("--shot takes fixed frames, not --seconds");
        // For --shot 30:a.png --shot 10:b.png without --frames, last is 30 and so is the length of
        // the run. With --frames 20 the same pictures are refused, as frame 30 would not be drawn.
        long last = 0;
        for (const auto& [frame, file] : o.shots)
            last = std::max(last, frame);
        if (!o.shots.empty() && !o.frames) o.frames = last; // the run lasts until its last picture
        if (!o.shots.empty() && *o.frames < last)
            return bad("--shot " + std::to_string(last) + ":... lies past --frames " + std::to_string(*o.frames));
        // From here a screenshot is one more shot, on the last frame. It joins after the checks
        // above, which concern only the --shot options.
        if (!o.screenshot.empty()) o.shots.emplace_back(*o.frames, o.screenshot);
        // Puts the shots in frame order; being stable, it keeps those of one frame in the order
        // given, with the screenshot last.
        std::stable_sort(o.shots.begin(), o.shots.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    if (o.command == "sim") {
        if (o.scene.empty()) return bad("sim needs --scene NAME");
        // Equal answers mean both or neither were given. Exactly one set is also what FrameCount
        // needs.
        if (o.frames.has_value() == o.seconds.has_value())
            return bad("sim needs exactly one of --frames N and --seconds S");
    }
    return ParseOutcome::Run;
}
