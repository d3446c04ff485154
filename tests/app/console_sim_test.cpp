// Console teleports on the House through the program: a far one is refused with its reason, a
// move of the whole level away and back is taken, and either way the frames stay quick and the
// round goes on to the end.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/HorrorProcess.h"

namespace {

using json = nlohmann::json;

std::vector<json> Lines(const std::string& text) {
    std::vector<json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(json::parse(line));
    return out;
}

double ChildSeconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

TEST(ConsoleSim, TeleportsOfTheWholeHouseKeepTheFramesQuickAndTheRoundGoing) {
    for (const char* fixture : {"input-console-tp-level-far.json", "input-console-tp-level-away-and-back.json"}) {
        SCOPED_TRACE(fixture);
        const std::string script = std::string(HORROR_FIXTURES_DIR) + "/console/" + fixture;
        // The program's own processor time, so a machine busy with other work does not count.
        const double before = ChildSeconds();
        const horror_test::ProcessResult r =
            horror_test::RunHorror("sim --scene House --seconds 30 --trace - --input " + script);
        const double seconds = ChildSeconds() - before;
        ASSERT_EQ(r.code, 0) << r.err;
        // 1 500 frames; a level flung past float precision took minutes, it takes a few seconds
        // even under the sanitizers.
        EXPECT_LT(seconds / 1500, 0.010) << seconds << " s in all";
        int refused = 0, moved = 0, messagesAfter = 0, endFrames = 0;
        float firstTp = 0;
        for (const json& j : Lines(r.out)) {
            if (j["type"] == "console") {
                if (!firstTp) firstTp = j["t"];
                if (j["ok"] == true) {
                    ++moved;
                } else {
                    ++refused;
                    EXPECT_NE(j["text"].get<std::string>().find("beyond the level's bounds"), std::string::npos) << j;
                }
            }
            if (j["type"] == "message" && firstTp && j["t"] > firstTp) ++messagesAfter;
            if (j["type"] == "end") endFrames = j["frames"];
        }
        EXPECT_GE(refused, 1);
        EXPECT_EQ(moved, std::string(fixture).find("away-and-back") != std::string::npos ? 2 : 0);
        EXPECT_GE(messagesAfter, 1) << "the round's messages go on after the teleports";
        EXPECT_EQ(endFrames, 1500);
    }
}
