// horror autoplay: a bot plays whole rounds, each in a world of its own, from the start screen
// to the round's end and back, by input only; each round's input is kept so `horror sim`
// replays it exactly.
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "Run.h"
#include "Version.h"
#include "engine/input/Input.h"
#include "engine/platform/FileWrite.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/trace/Trace.h"
#include "engine/world/World.h"
#include "game/bot/Bot.h"
#include "game/bot/RoundMap.h"
#include "game/bot/RoundWatch.h"

using namespace game;

namespace {

using Clock = std::chrono::steady_clock;

// The trace goes to its file, if any, and its last lines are kept for a report.
class TailBuffer final : public std::streambuf {
public:
    // Room for twice kKeep is taken up front, because the tail grows to that size before xsputn
    // cuts it.
    explicit TailBuffer(std::ostream* file) : m_File(file) { m_Tail.reserve(2 * kKeep); }

    // Walks back over n + 1 newlines, since the newline that ends the text closes the last line
    // and starts none. With n = 2 and lines a, b and c, each ended by a newline, the third newline
    // from the end is the one after a, so b and c come back. With fewer newlines held, the whole
    // tail comes back, and its first line may then be cut short.
    std::string LastLines(int n) const {
        size_t at = m_Tail.size();
        for (int i = 0; i <= n && at > 0; ++i) {
            const size_t nl = m_Tail.rfind('\n', at - 1);
            if (nl == std::string::npos) return m_Tail;
            at = nl;
            if (i == n) return m_Tail.substr(at + 1);
        }
        return m_Tail.substr(at);
    }

protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        const char ch = static_cast<char>(c);
        xsputn(&ch, 1);
        return c;
    }
    // No put area is set, so the stream's characters come here directly or by way of overflow. The
    // tail takes the bytes even when the file refuses them; returning 0 then turns the ostream
    // bad. Without a file the write counts as done.
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (m_File) m_File->write(s, n);
        m_Tail.append(s, static_cast<size_t>(n));
        // The tail is cut to its last 8192 bytes only once it passes 16384, so most small writes
        // do not have to move the whole string.
        if (m_Tail.size() > 2 * kKeep) m_Tail.erase(0, m_Tail.size() - kKeep);
        return m_File && !*m_File ? 0 : n;
    }
    // The trace flushes line by line; the file's refusal (a full disk) reaches the trace here.
    int sync() override { return m_File && !m_File->flush() ? -1 : 0; }

private:
    static constexpr size_t kKeep = 8192;
    std::ostream* m_File;
    std::string m_Tail;
};

// Times the bot's share of each frame: it thinks inside the input poll.
class TimedBot final : public engine::input::Backend {
public:
    explicit TimedBot(std::unique_ptr<Bot> bot) : m_Bot(std::move(bot)) {}
    // The time adds up over the round's frames, and PlayRound reads the sum once its loop has
    // ended.
    void Poll(engine::input::Input& input, long frame, double realTime) override {
        const auto t0 = Clock::now();
        m_Bot->Poll(input, frame, realTime);
        m_Seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    const Bot& bot() const { return *m_Bot; }
    double seconds() const { return m_Seconds; }

private:
    std::unique_ptr<Bot> m_Bot;
    double m_Seconds = 0;
};

// Crosses the pipe from worker to parent as raw bytes, so it must stay trivially copyable: a
// std::string or a pointer here would mean nothing in the other process. That is why the line is a
// char array. Keep it under PIPE_BUF (4096 bytes on Linux) too, so that one write arrives whole in
// one read.
struct Result {
    long index = 0;
    uint64_t seed = 0;
    int outcome = 0; // RoundWatch::Outcome, or -1 for content that would not load
    int attempts = 0;
    double roundTime = 0;
    long frames = 0;
    double wallSeconds = 0, botSeconds = 0;
    long peakKb = 0;
    char line[256] = {}; // the round's line, printed in round order however the jobs finish
};

// Outcome of a round that stopped because what it writes had nowhere to go.
constexpr int kNotWritten = -2;

// A name outside the first three falls through to Easy; ParseOptions has refused unknown names
// before this runs.
EDifficulty DifficultyOf(const std::string& s) {
    return s == "practice" ? EDifficulty::Practice
           : s == "normal" ? EDifficulty::Normal
           : s == "hard"   ? EDifficulty::Hard
                           : EDifficulty::Easy;
}

// The common file name of a round's trace, input, replay command and maps. Within one run only the
// seed differs, and it alone keeps the rounds' files apart.
std::string Stem(const Options& o, uint64_t seed) {
    return o.mode + "-" + o.difficulty + "-" + o.controller + "-" + std::to_string(seed);
}

// The command that plays the round again from its recorded input.
std::string ReplayCommand(const Options& o, const std::string& start, uint64_t seed, long frames,
                          const std::string& input) {
    char dt[32];
    // 17 significant digits bring a double back bit for bit; a shorter form could replay with a
    // slightly different step and drift from the recorded round.
    std::snprintf(dt, sizeof dt, "%.17g", o.dt);
    std::string cmd = "horror sim --scene " + start + " --seed " + std::to_string(seed) + " --dt " + dt +
                      " --frames " + std::to_string(frames) + " --controller " + o.controller + " --input " +
                      input;
    if (o.level != kGameLevel) cmd += " --level " + o.level;
    if (!o.contentDir.empty()) cmd += " --content " + o.contentDir;
    return cmd;
}

// The high-water mark of the whole process, in kilobytes on Linux. It does not fall between
// rounds, so with one job a later round also reports the peak of those before it.
long PeakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Plays one round; prints its line and, for a soft-lock, the seed and the trace's last lines.
Result PlayRound(const Options& o, const std::string& start, long index) {
    Result r;
    r.index = index;
    // With --seed 100 and three rounds, the seeds are 100, 101 and 102, whichever job plays them;
    // past the largest seed the sum wraps to 0.
    r.seed = o.seed + static_cast<uint64_t>(index);
    const auto began = Clock::now();
    const std::string stem = Stem(o, r.seed);
    // Returns a copy of r with its line still empty, so a round that ends this way shows on stderr
    // and in the exit code but has no line of its own on stdout.
    auto notWritten = [&](const std::string& what, const std::string& why) {
        std::fprintf(stderr, "horror: round %ld (seed %llu): the %s was not written: %s\n", index + 1,
                     static_cast<unsigned long long>(r.seed), what.c_str(), why.c_str());
        r.outcome = kNotWritten;
        return r;
    };
    // The folders are made before the round, so a place that cannot be written stops it at once.
    for (const std::string& dir : {o.traceFile, o.mapDir}) {
        std::error_code ec;
        // A folder that already exists is no error: ec stays clear.
        if (!dir.empty()) std::filesystem::create_directories(dir, ec);
        if (ec) return notWritten(dir == o.traceFile ? "trace" : "map", dir + ": " + ec.message());
    }
    std::unique_ptr<std::ofstream> file;
    if (!o.traceFile.empty()) {
        const auto path = std::filesystem::path(o.traceFile) / (stem + ".trace");
        // Cleared so that the message below cannot report an error left over from an earlier call.
        errno = 0;
        file = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
        if (!*file) return notWritten("trace", path.string() + ": " + std::strerror(errno));
    }
    // The order of these locals matters: they are destroyed in reverse, so the world goes before
    // the trace, the trace before its stream, and the file last. Without a file the buffer still
    // keeps the tail for the soft-lock report.
    TailBuffer tail(file.get());
    std::ostream out(&tail);
    engine::Trace trace(out);
    TraceHeader(trace);

    // Each round has a world of its own (its texts and settings too), so it starts as a fresh
    // process would and its replay by sim matches byte for byte.
    engine::WorldDef def;
    def.contentDir = std::filesystem::path(o.contentDir);
    def.seed = r.seed;
    def.headless = true;
    def.trace = &trace;
    engine::World world(def);
    world.platform().SetController(o.controller);
    // Set before the first scene loads, so the start screens' way into kGameLevel leads to the
    // chosen level.
    if (o.level != kGameLevel) world.scenes().SetStandIn(kGameLevel, o.level);
    BotPlan plan;
    plan.mode = o.mode == "dark" ? EGameMode::Dark : EGameMode::Normal;
    plan.difficulty = DifficultyOf(o.difficulty);
    plan.gamepad = o.controller == "gamepad";
    plan.seed = r.seed;
    auto timed = std::make_unique<TimedBot>(std::make_unique<Bot>(world, plan));
    // Taken before the move below gives the object to the input; the pointer is good only while
    // the world keeps this backend.
    TimedBot* bot = timed.get();
    world.input().SetBackend(std::move(timed));
    RoundWatch watch(world, !o.mapDir.empty());
    std::string error;
    if (!world.contentError().empty()) {
        std::fprintf(stderr, "horror: %s\n", world.contentError().c_str());
        r.outcome = -1;
        return r;
    }
    if (!world.scenes().LoadNow(start, &error)) {
        const std::filesystem::path content = std::filesystem::path(o.contentDir);
        std::fprintf(stderr, "horror: %s\n", StartSceneNote(content, o.controller, error).c_str());
        r.outcome = -1;
        return r;
    }
    // Far beyond the longest round the watch lets run.
    const long most = static_cast<long>((RoundWatch::kRoundLimit + 600) / o.dt);
    // No use playing on with nowhere to write the trace.
    while (!watch.done() && world.time().frameCount < most && world.contentError().empty() &&
           trace.failure().empty()) {
        // The step is fixed, not measured, so a slow machine or many jobs change how long a round
        // takes to play but not what happens in it.
        world.Frame(static_cast<float>(o.dt));
        watch.AfterFrame();
    }
    // The trace is closed off while the world still exists, and Finish then tells whether all of
    // it was written. A loop that stopped on a trace failure ends in that same branch.
    EndTrace(trace, &world);
    if (!trace.Finish())
        return notWritten("trace", (std::filesystem::path(o.traceFile) / (stem + ".trace")).string() + ": " +
                                       trace.failure());
    r.frames = world.time().frameCount;
    // A content error met during play overrides whatever the watch made of the round.
    r.outcome = world.contentError().empty() ? static_cast<int>(watch.outcome()) : -1;
    r.attempts = watch.attempts();
    r.roundTime = watch.roundTime();
    r.botSeconds = bot->seconds();
    if (!o.traceFile.empty()) {
        const auto dir = std::filesystem::path(o.traceFile);
        const auto input = dir / (stem + ".input.json");
        // Script and frame count are both taken after the loop, so the replay command runs exactly
        // as many frames as the recording.
        const std::string script = bot->bot().hands().Script();
        const std::string replay = ReplayCommand(o, start, r.seed, r.frames, input.string()) + "\n";
        if (!engine::WriteWholeFile(input, script.data(), script.size(), error))
            return notWritten("recorded input", error);
        if (!engine::WriteWholeFile(dir / (stem + ".replay"), replay.data(), replay.size(), error))
            return notWritten("replay command", error);
    }
    if (!o.mapDir.empty()) {
        watch.map().SetCaption(std::string("HORROR ") + ProgramVersion() + "  SEED " +
                               std::to_string(r.seed) + "  " + o.mode + " " + o.difficulty + "  " +
                               RoundWatch::Name(watch.outcome()));
        if (!WriteRoundMaps(watch.map(), o.mapDir, stem, error)) return notWritten("round map", error);
    }
    // Counts from the start of PlayRound, so loading the world and writing the files are included.
    r.wallSeconds = std::chrono::duration<double>(Clock::now() - began).count();
    r.peakKb = PeakKb();
    // For bad content this cast holds no real outcome, so the line below tests r.outcome < 0
    // before it asks for a name. A round that was not written has already returned.
    const auto outcome = static_cast<RoundWatch::Outcome>(r.outcome);
    std::snprintf(
        r.line, sizeof r.line,
        "round %ld  mode %s  difficulty %s  seed %llu  result %s  attempts %d  time %.1f s  memory %ld MB\n",
        index + 1, o.mode.c_str(), o.difficulty.c_str(), static_cast<unsigned long long>(r.seed),
        r.outcome < 0 ? "bad content" : RoundWatch::Name(outcome), r.attempts, r.roundTime, r.peakKb / 1024);
    // With more jobs this runs in a worker, where printing would mix up the order; the parent
    // prints r.line instead.
    if (o.jobs <= 1) std::fputs(r.line, stdout);
    // The report goes straight to stderr, also from a worker, so it can appear before the round's
    // own line.
    if (outcome == RoundWatch::Outcome::SoftLocked || outcome == RoundWatch::Outcome::TooLong) {
        std::fprintf(stderr,
                     "horror: seed %llu soft-locked (%s; last change: %s at %.1f s of the round)\n"
                     "the trace's last lines:\n%s",
                     static_cast<unsigned long long>(r.seed), RoundWatch::Name(outcome),
                     watch.lastChange().c_str(), r.roundTime, tail.LastLines(12).c_str());
        if (!o.traceFile.empty())
            std::fprintf(stderr, "replay: %s\n",
                         ReplayCommand(o, start, r.seed, r.frames,
                                       (std::filesystem::path(o.traceFile) / (stem + ".input.json")).string())
                             .c_str());
    }
    std::fflush(stdout);
    return r;
}

// Takes a copy because it sorts. An even count averages the middle two: 4, 1, 3, 2 gives 2.5. No
// values give 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

// Plays the rounds in this process for one job, or spread over forked workers, then sums up
// whatever results came back. The start scene is settled once, before any fork, so missing content
// is reported a single time.
int RunAutoplay(const Options& o) {
    const std::filesystem::path content = std::filesystem::path(o.contentDir);
    std::string start, error;
    if (!StartScene(content, o.controller, start, error)) {
        std::fprintf(stderr, "horror: %s\n", error.c_str());
        return kExitBadContent;
    }
    const auto began = Clock::now();
    std::vector<Result> results;
    if (o.jobs <= 1) {
        for (long i = 0; i < o.rounds; ++i)
            results.push_back(PlayRound(o, start, i));
    } else {
        // Each job is a process of its own, so rounds share nothing; results come back by pipe.
        std::vector<std::pair<pid_t, int>> workers;
        // No more workers than rounds. Worker j takes every o.jobs-th round from j: with 10 rounds
        // and 4 jobs, worker 0 plays indexes 0, 4 and 8, and worker 3 plays 3 and 7.
        for (long j = 0; j < std::min(o.jobs, o.rounds); ++j) {
            int fds[2];
            if (pipe(fds) != 0) return kExitBadCommandLine;
            // Text still buffered at the fork would be copied into the child and printed a second
            // time by its own flush.
            std::fflush(stdout);
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                for (long i = j; i < o.rounds; i += o.jobs) {
                    const Result r = PlayRound(o, start, i);
                    // A worker that cannot hand over a result stops here; its remaining rounds
                    // then count as missing in the parent.
                    if (write(fds[1], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) _exit(1);
                }
                close(fds[1]);
                // _exit leaves without the parent's inherited exit handlers and buffers being run
                // or flushed again.
                _exit(0);
            }
            // The parent must drop its write end, or the pipe would never report its end and the
            // loop below would not finish. Doing it before the next fork keeps later workers from
            // inheriting it.
            close(fds[1]);
            workers.emplace_back(pid, fds[0]);
        }
        // Lines are printed as soon as every round before them has reported.
        std::vector<pollfd> open;
        for (auto [pid, fd] : workers)
            open.push_back({fd, POLLIN, 0});
        std::vector<bool> arrived(static_cast<size_t>(o.rounds), false);
        std::vector<Result> byIndex(static_cast<size_t>(o.rounds));
        long next = 0;
        while (!open.empty()) {
            if (poll(open.data(), open.size(), -1) < 0 && errno != EINTR) break;
            // k advances only in the body, because erasing a finished pipe moves the next one into
            // its place.
            for (size_t k = 0; k < open.size();) {
                Result r;
                if (open[k].revents == 0) {
                    ++k;
                    continue;
                }
                // The end of the pipe reads as 0 bytes and closes this worker's entry, whether it
                // finished or crashed.
                if (read(open[k].fd, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) {
                    close(open[k].fd);
                    open.erase(open.begin() + static_cast<long>(k));
                    continue;
                }
                if (r.index >= 0 && r.index < o.rounds) {
                    arrived[static_cast<size_t>(r.index)] = true;
                    byIndex[static_cast<size_t>(r.index)] = r;
                }
                results.push_back(r);
                // Cleared so that an interrupted poll cannot leave an old event behind, which
                // would lead to a read that blocks.
                open[k].revents = 0;
                ++k;
            }
            // If index 2 reports before index 1, only index 0 is printed; once 1 arrives, 1 and 2
            // follow together.
            for (; next < o.rounds && arrived[static_cast<size_t>(next)]; ++next)
                std::fputs(byIndex[static_cast<size_t>(next)].line, stdout);
            std::fflush(stdout);
        }
        // Only reaps the workers. A crash is noticed by the results that are missing, not by the
        // status.
        for (auto [pid, fd] : workers) {
            int status = 0;
            waitpid(pid, &status, 0);
        }
        // Results came in order of arrival; sorting makes the sums below add up in the same order
        // as with one job.
        std::sort(results.begin(), results.end(),
                  [](const Result& a, const Result& b) { return a.index < b.index; });
    }
    const double wall = std::chrono::duration<double>(Clock::now() - began).count();

    int won = 0, lost = 0, stuck = 0, bad = 0, unwritten = 0;
    std::vector<double> times;
    double botSeconds = 0, roundSeconds = 0;
    long frames = 0, peak = 0;
    for (const Result& r : results) {
        switch (r.outcome) {
        case static_cast<int>(RoundWatch::Outcome::Won):
            ++won;
            break;
        case static_cast<int>(RoundWatch::Outcome::Lost):
            ++lost;
            break;
        case -1:
            ++bad;
            break;
        case kNotWritten:
            ++unwritten;
            break;
        default:
            ++stuck;
            break;
        }
        times.push_back(r.roundTime);
        botSeconds += r.botSeconds;
        roundSeconds += r.wallSeconds;
        frames += r.frames;
        peak = std::max(peak, r.peakKb);
    }
    // Rounds that left no Result at all, unlike unwritten ones, which did report.
    const long missing = o.rounds - static_cast<long>(results.size());
    // Bad content is counted in the soft-lock column. The win rate is taken over reported rounds:
    // 6 won of 8 reported is 75 %, even if 10 were asked for.
    std::printf("\n| mode | difficulty | controller | rounds | success | failure | soft-lock | win %% | "
                "median time s |\n"
                "|---|---|---|---|---|---|---|---|---|\n"
                "| %s | %s | %s | %ld | %d | %d | %d | %.0f | %.1f |\n",
                o.mode.c_str(), o.difficulty.c_str(), o.controller.c_str(), o.rounds, won, lost, stuck + bad,
                results.empty() ? 0.0 : 100.0 * won / static_cast<double>(results.size()), Median(times));
    // The rate uses the elapsed time of the whole run, the bot's share the summed time of the
    // rounds. Four jobs of 10 s each add 40 s to roundSeconds but only about 10 s to wall.
    std::printf("%.1f rounds a minute on %ld job(s); the bot's thinking %.1f %% of the frame time (%.1f us a "
                "frame); peak memory %.0f MB\n",
                wall > 0 ? 60.0 * static_cast<double>(results.size()) / wall : 0.0, o.jobs,
                roundSeconds > 0 ? 100.0 * botSeconds / roundSeconds : 0.0,
                frames ? 1e6 * botSeconds / static_cast<double>(frames) : 0.0,
                static_cast<double>(peak) / 1024.0);
    if (missing > 0) std::fprintf(stderr, "horror: %ld round(s) never reported (a job crashed)\n", missing);
    // A lost round is a proper result and keeps the exit code at 0.
    return stuck || bad || unwritten || missing ? 1 : 0;
}
