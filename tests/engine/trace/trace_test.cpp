#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/trace/Trace.h"

namespace {

// Whatever bytes a message holds, the line is strict JSON; bytes that are not UTF-8 become
// U+FFFD one for one, and good text passes unchanged.
TEST(Trace, EveryLineIsUtf8) {
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        const char* what;
        std::string in, out;
    } cases[] = {
        {"ascii and controls", "a\"b\\\n\x01", "a\"b\\\n\x01"},
        {"two to four bytes", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
         "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"stray continuation", "a\x80z", "a" + r + "z"},
        {"overlong slash", "\xC0\xAF", r + r},
        {"overlong three bytes", "\xE0\x80\xAF", r + r + r},
        {"surrogate", "\xED\xA0\x80", r + r + r},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"cut short at the end", "ok\xE2\x82", "ok" + r + r},
        {"cut short by text", "\xE2z", r + "z"},
        {"high bytes", "\xFE\xFF", r + r},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        engine::Trace trace(out);
        trace.Log("info", c.in);
        trace.Line("message", "\"raw\":\"" + c.in.substr(0, c.in.find_first_of("\"\\\n\x01")) + "\"");
        std::istringstream lines(out.str());
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << c.what;
        const auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << c.what << ": " << line;
        EXPECT_EQ(j["text"], c.out) << c.what;
        // A body built by a caller goes through the same repair.
        ASSERT_TRUE(std::getline(lines, line)) << c.what;
        EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << c.what << ": " << line;
        EXPECT_TRUE(trace.Finish());
    }
}

} // namespace
