/*
 * Drives one Console through Run, first with nothing registered and then with a single handler,
 * checking both the returned flag and the text left in the output string.
 */
#include <gtest/gtest.h>

#include "engine/console/Console.h"

using engine::console::Console;

TEST(Console, RunsRegisteredCommandsWithTheirWordsAndRefusesUnknownOnes) {
    Console c;
    std::string out;
    EXPECT_TRUE(c.Run("help", out));
    EXPECT_EQ(out, "no commands yet");
    EXPECT_FALSE(c.Run("tp 1 2 3", out));
    EXPECT_EQ(out, "unknown command 'tp' (help lists the commands)");

    std::vector<std::string> seen;
    // The views in args are copied into strings because seen is read after Run has returned.
    c.Register("tp", "teleport to x y z", [&](const std::vector<std::string_view>& args, std::string& o) {
        for (auto a : args)
            seen.emplace_back(a);
        o = "done";
        return args.size() == 3;
    });
    EXPECT_TRUE(c.Run("  tp\t1  2 3 ", out));
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(out, "done");
    EXPECT_FALSE(c.Run("tp 1", out)) << "a handler's failure is the line's";
    // A blank line counts as success, not as an unknown command.
    EXPECT_TRUE(c.Run("   ", out));
    EXPECT_TRUE(c.Run("help", out));
    EXPECT_EQ(out, "tp - teleport to x y z");
}
