// The start-scene table is content like any other: read strictly, and a scene it names that
// cannot be loaded is reported with the table's name beside the scene's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "HorrorProcess.h"

namespace fs = std::filesystem;

namespace {

// The real content, with its own start-scene table and one extra, broken scene.
struct StartContent {
    fs::path path;
    explicit StartContent(const std::string& table) {
        static int n = 0;
        path = fs::temp_directory_path() / ("horror_start_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        fs::remove_all(path);
        fs::create_directories(path);
        const fs::path real = HORROR_CONTENT_DIR;
        for (const auto& e : fs::directory_iterator(real))
            if (e.path().filename() != "Project" && e.path().filename() != "Scenes")
                fs::create_directory_symlink(e.path(), path / e.path().filename());
        for (const char* dir : {"Project", "Scenes"}) {
            fs::create_directories(path / dir);
            for (const auto& e : fs::directory_iterator(real / dir))
                if (e.path().filename() != "startScenes.json")
                    fs::create_symlink(e.path(), path / dir / e.path().filename());
        }
        std::ofstream(path / "Scenes/Broken.json") << "{\"name\": \"Broken\", \"children\": [";
        std::ofstream(path / "Project/startScenes.json", std::ios::binary) << table;
    }
    ~StartContent() { fs::remove_all(path); }
};

TEST(StartScenes, DamagedTablesAndScenesTheyNameAreBadContentNamingTheTable) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string table;
        int code;            // autoplay counts a round that cannot start as bad, exit 1
        const char* because; // in the message, beside the table's name
    } cases[] = {
        {"a key twice", R"({"touch": "StartScreen", "touch": "House", "gamepad": "NintendoStartScene"})", 3,
         "appears twice"},
        {"a NUL", "{\"touch\": \"StartScreen\"}\0{\"touch\": \"House\"}"s, 3, "NUL byte"},
        {"an unknown scene", R"({"touch": "Nowhere", "gamepad": "NintendoStartScene"})", 3,
         "no scene named 'Nowhere'"},
        {"a scene name with folders", R"({"touch": "../Scenes/House", "gamepad": "NintendoStartScene"})", 3,
         "is refused"},
        {"a broken scene", R"({"touch": "Broken", "gamepad": "NintendoStartScene"})", 1, "Broken.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StartContent content(c.table);
        const auto r = horror_test::RunHorror("autoplay --rounds 1 --controller touch --content " +
                                              content.path.string());
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.err.find("startScenes.json"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.because), std::string::npos) << r.err;
    }
}

} // namespace
