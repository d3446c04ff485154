// horror check-shots: the picture checks over pictures that play --shot took, each beside its
// widget tree and named with its run's trace. One line per fault:
//   SCREEN WIDTHxHEIGHT LANGUAGE: WIDGET: what is wrong
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "Run.h"
#include "engine/shots/ShotChecks.h"
#include "engine/shots/ShotFiles.h"

namespace fs = std::filesystem;
using namespace engine::shots;

namespace {

// The warnings a run printed besides its trace (the graphics side has no trace): NAME.log by
// NAME.trace, the lines that begin "warning:" or "error:".
void ReadLogWarnings(const fs::path& trace, std::vector<std::string>& out) {
    std::FILE* f = std::fopen(fs::path(trace).replace_extension(".log").string().c_str(), "r");
    if (!f) return;
    char line[2048];
    while (std::fgets(line, sizeof line, f)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        if (s.rfind("warning: ", 0) == 0 || s.rfind("error: ", 0) == 0) out.push_back(s);
    }
    std::fclose(f);
}

struct Run {
    RunTrace trace;
    std::string error; // the trace could not be read
    std::string name; // "RUN SHAPE LANGUAGE": the trace's name and its pictures', which its warnings go under
};

} // namespace

int RunCheckShots(const Options& o) {
    const auto started = std::chrono::steady_clock::now();
    std::vector<fs::path> trees;
    for (const std::string& p : o.paths) {
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            for (auto it = fs::recursive_directory_iterator(p, ec); !ec && it != fs::recursive_directory_iterator();
                 it.increment(ec))
                if (it->path().extension() == ".json" && fs::exists(fs::path(it->path()).replace_extension(".png")))
                    trees.push_back(it->path());
        } else if (fs::is_regular_file(p, ec)) {
            trees.emplace_back(p);
        } else {
            std::fprintf(stderr, "horror: %s: no such folder or widget tree\n", p.c_str());
            return kExitBadCommandLine;
        }
    }
    std::sort(trees.begin(), trees.end());

    std::mutex lock;
    std::map<fs::path, Run> runs;
    std::vector<std::string> lines, errors;
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next++) < trees.size();) {
            Shot shot;
            fs::path traceFile;
            std::string error;
            if (!ReadShot(trees[i], shot, traceFile, error)) {
                std::lock_guard<std::mutex> g(lock);
                errors.push_back(error);
                continue;
            }
            const std::string name = shot.screen + " " + shot.shape() + " " + shot.language;
            if (!traceFile.empty()) {
                std::lock_guard<std::mutex> g(lock);
                auto [it, fresh] = runs.try_emplace(traceFile);
                Run& run = it->second;
                if (fresh) {
                    if (ReadRunTrace(traceFile, run.trace, run.error)) ReadLogWarnings(traceFile, run.trace.warnings);
                }
                if (fresh) run.name = traceFile.stem().string() + " " + shot.shape() + " " + shot.language;
                shot.openViews = OpenViewsAt(run.trace, shot.frame);
            }
            for (const auto& [screen, views] : o.meant)
                if (screen == shot.screen) shot.meantViews.insert(shot.meantViews.end(), views.begin(), views.end());
            std::vector<ShotFault> faults;
            CheckShot(shot, faults);
            std::lock_guard<std::mutex> g(lock);
            for (const ShotFault& f : faults)
                lines.push_back(name + ": " + f.where + ": " + f.what);
        }
    };
    std::vector<std::thread> threads;
    const long jobs = std::max(1L, std::min<long>(o.jobs, static_cast<long>(trees.size())));
    for (long j = 0; j < jobs; ++j)
        threads.emplace_back(work);
    for (std::thread& t : threads)
        t.join();
    for (auto& [file, run] : runs) {
        if (!run.error.empty()) errors.push_back(run.error);
        // A warning is said once in a run, under the run's name: the log does not say which frame.
        std::set<std::string> said;
        for (const std::string& w : run.trace.warnings)
            if (said.insert(w).second) lines.push_back(run.name + ": log: " + w);
    }
    std::sort(lines.begin(), lines.end());
    for (const std::string& l : lines)
        std::printf("%s\n", l.c_str());
    for (const std::string& e : errors)
        std::fprintf(stderr, "horror: %s\n", e.c_str());
    std::fflush(stdout);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "horror: check-shots: %zu picture%s of %zu run%s in %.1f s: %zu fault%s\n", trees.size(),
                 trees.size() == 1 ? "" : "s", runs.size(), runs.size() == 1 ? "" : "s", seconds, lines.size(),
                 lines.size() == 1 ? "" : "s");
    if (!errors.empty()) return kExitBadContent;
    return lines.empty() ? kExitDone : kExitShotFaults;
}
