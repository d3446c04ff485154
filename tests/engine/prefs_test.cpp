/*
 * Exercises the preference store in memory, on disk and inside a running world. The file tests
 * share a fixture that gives each test its own folder and counts logged warnings, so a test can
 * check both the bytes on disk and how often the store complained. The usual round builds a
 * FileStore on a path, changes it, saves it and builds a second one on the same path, because
 * loading and setting bad files aside happen in the constructor. The last test swaps the tidy
 * writer for a child process that is killed in mid-loop.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Preferences.h"

namespace fs = std::filesystem;
using engine::prefs::FileStore;

namespace {

// A fresh folder per test, removed afterwards.
class PrefsFile : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps parallel runs of the binary apart, and the test name keeps the
        // tests of one run apart.
        m_Dir =
            fs::temp_directory_path() / ("horror-prefs-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        // The counter reaches the callback through the user pointer, so the sink must not outlive
        // the fixture.
        engine::log::SetSink(
            [](void* user, std::string_view level, std::string_view) {
                if (level == "warning") ++*static_cast<int*>(user);
            },
            &m_Warnings);
    }
    void TearDown() override {
        // Unhooked while m_Warnings still exists; a later log message would otherwise write
        // through a dangling pointer.
        engine::log::SetSink(nullptr, nullptr);
        fs::remove_all(m_Dir);
    }
    fs::path File() const { return m_Dir / "prefs.json"; }
    void WriteFile(const fs::path& p, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before a store opens it.
        std::ofstream(p, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    static std::string ReadFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path m_Dir;
    int m_Warnings = 0;
};

TEST(Preferences, TypesStayApartAndWrongTypeReadsFallback) {
    engine::prefs::Preferences p;
    p.SetInt("a", 3);
    p.SetFloat("b", 0.25f);
    p.SetString("c", "x");
    EXPECT_EQ(p.GetInt("a"), 3);
    EXPECT_EQ(p.GetFloat("a", -1), -1); // an int is not a float
    EXPECT_EQ(p.GetInt("b", 7), 7);
    EXPECT_EQ(p.GetString("a", "none"), "none");
    EXPECT_EQ(p.GetFloat("missing", 0.5f), 0.5f);
    p.DeleteKey("a");
    EXPECT_FALSE(p.HasKey("a"));
}

TEST_F(PrefsFile, ValuesSurviveAReloadExactly) {
    {
        // The inner scope destroys this store before the next is built, so the values read back
        // can only have come from the file.
        FileStore store(File());
        store.SetInt("Attempts", -42);
        // 0.1 has no exact binary form, so the saved text needs enough digits to round back to the
        // same float; the check below allows no tolerance.
        store.SetFloat("MusicVolume", 0.1f);
        store.SetFloat("Tiny", 1e-30f);
        store.SetFloat("Whole", 2.f); // must come back a float, not an int
        store.SetString("Name", "quote \" and \xc3\xa9");
        store.Save();
    }
    FileStore again(File());
    EXPECT_EQ(again.GetInt("Attempts"), -42);
    EXPECT_EQ(again.GetFloat("MusicVolume"), 0.1f);
    EXPECT_EQ(again.GetFloat("Tiny"), 1e-30f);
    EXPECT_EQ(again.GetFloat("Whole", -1), 2.f);
    EXPECT_EQ(again.GetString("Name"), "quote \" and \xc3\xa9");
    // Loading must not count as a change, or the next Save would rewrite an untouched file.
    EXPECT_FALSE(again.dirty());
    EXPECT_EQ(m_Warnings, 0);
    EXPECT_FALSE(fs::exists(m_Dir / "prefs.json.tmp"));
}

TEST_F(PrefsFile, BadFilesGiveDefaultsOneWarningAndAreKeptAside) {
    // Each pair is a trace label and the whole text of the file. The range cases are well-formed
    // JSON that does not fit the type: 99999999999 is above the int limit of 2147483647, and 1e300
    // is above the float limit of about 3.4e38.
    const std::pair<const char*, std::string> cases[] = {
        {"garbage", "\x01\x02 not json at all"},
        {"truncated", R"({"version": 1, "ints": {"Attempts": 4)"},
        {"empty", ""},
        {"top level array", "[1, 2]"},
        {"string for an int", R"({"ints": {"Attempts": "four"}})"},
        {"float for an int", R"({"ints": {"Attempts": 4.5}})"},
        {"section not an object", R"({"floats": [0.5]})"},
        {"int out of range", R"({"ints": {"Attempts": 99999999999}})"},
        {"float out of range", R"({"floats": {"MusicVolume": 1e300}})"},
        {"unknown section", R"({"bools": {"a": true}})"},
        {"key in two sections", R"({"ints": {"a": 1}, "floats": {"a": 1.5}})"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        // Without a clean folder the previous case's prefs.json.bad would still be there, and this
        // file would go to prefs.json.bad.2 instead.
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        WriteFile(m_Dir / "other.txt", "mine");
        WriteFile(File(), text);
        m_Warnings = 0;
        FileStore store(File());
        EXPECT_EQ(m_Warnings, 1);
        EXPECT_FALSE(store.HasKey("Attempts"));
        EXPECT_EQ(store.GetFloat("MusicVolume", 0.5f), 0.5f);
        EXPECT_EQ(store.movedAside(), m_Dir / "prefs.json.bad");
        EXPECT_EQ(ReadFile(m_Dir / "prefs.json.bad"), text);
        // The bad file is moved, not copied, which leaves the path free for the save below.
        EXPECT_FALSE(fs::exists(File()));
        EXPECT_EQ(ReadFile(m_Dir / "other.txt"), "mine");
        // The store works on: the next save writes a good file.
        store.SetInt("Attempts", 1);
        store.Save();
        EXPECT_EQ(FileStore(File()).GetInt("Attempts"), 1);
    }
}

TEST_F(PrefsFile, AnEarlierBadFileIsNotOverwritten) {
    WriteFile(m_Dir / "prefs.json.bad", "first");
    WriteFile(File(), "second");
    FileStore store(File());
    EXPECT_EQ(ReadFile(m_Dir / "prefs.json.bad"), "first");
    EXPECT_EQ(ReadFile(m_Dir / "prefs.json.bad.2"), "second");
}

TEST_F(PrefsFile, ASaveThatChangesNothingDoesNotTouchTheDisk) {
    FileStore store(File());
    store.Save();
    EXPECT_FALSE(fs::exists(File())); // nothing to write yet
    store.SetInt("a", 1);
    store.Save();
    ASSERT_EQ(store.writeCount(), 1);
    const auto stamp = fs::last_write_time(File());
    store.SetInt("a", 1); // same value
    store.Save();
    // A change is judged against the last written values, not by calls to SetInt: 1 to 2 to 1 ends
    // where the file already is, so nothing is written.
    store.SetInt("a", 2); // changed and changed back
    store.SetInt("a", 1);
    store.Save();
    EXPECT_EQ(store.writeCount(), 1);
    EXPECT_EQ(fs::last_write_time(File()), stamp);
    // The loaded values become the new baseline, so a store that has only loaded has nothing to
    // write.
    FileStore reloaded(File());
    reloaded.Save();
    EXPECT_EQ(reloaded.writeCount(), 0);
}

TEST_F(PrefsFile, SavesItselfAtMostOnceASecondOfRealTime) {
    engine::World world({.contentDir = HORROR_CONTENT_DIR});
    auto owned = std::make_unique<FileStore>(File());
    // The world takes ownership, so this pointer is good only while the world lives and keeps the
    // store.
    FileStore* store = owned.get();
    world.SetPreferences(std::move(owned));
    // The value is set before the frame runs, so the writes fall in frames 0, 10 and 20 and the
    // file ends up holding 20. Frames 21 to 24 stay in memory, which is why the store is still
    // dirty.
    for (int frame = 0; frame < 25; ++frame) { // 2.5 s at 0.1 s a frame
        world.prefs().SetInt("frame", frame);
        world.Frame(0.1f);
    }
    // At 0 s, 1 s and 2 s of real time.
    EXPECT_EQ(store->writeCount(), 3);
    EXPECT_TRUE(store->dirty());
    world.Frame(0.1f); // nothing changed in this frame's callbacks after the last write window
    EXPECT_EQ(FileStore(File()).GetInt("frame", -1), 20);
    // An explicit Save does not wait for the second to pass.
    store->Save(); // exit
    EXPECT_EQ(FileStore(File()).GetInt("frame", -1), 24);
}

TEST_F(PrefsFile, NonFiniteFloatIsRefused) {
    FileStore store(File());
    store.SetFloat("v", 0.5f);
    // A refused value leaves the key as it was: "v" keeps 0.5 and "w" is never created. Each
    // refusal warns once.
    store.SetFloat("v", std::numeric_limits<float>::quiet_NaN());
    store.SetFloat("w", std::numeric_limits<float>::infinity());
    EXPECT_EQ(m_Warnings, 2);
    store.Save();
    FileStore reloaded(File());
    EXPECT_EQ(reloaded.GetFloat("v"), 0.5f);
    EXPECT_FALSE(reloaded.HasKey("w"));
    EXPECT_EQ(m_Warnings, 2);
}

TEST(PrefsDefaultFile, FollowsXdgDataHomeThenHome) {
    // Copied into strings because setenv may invalidate the pointer getenv returned. The
    // environment belongs to the whole process, so it is put back for the tests that follow.
    const std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_DATA_HOME", "/data/x", 1);
    ::setenv("HOME", "/home/u", 1);
    EXPECT_EQ(engine::prefs::DefaultFile("horror"), fs::path("/data/x/horror/prefs.json"));
    ::setenv("XDG_DATA_HOME", "relative/path", 1); // not absolute: ignored
    EXPECT_EQ(engine::prefs::DefaultFile("horror"), fs::path("/home/u/.local/share/horror/prefs.json"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(engine::prefs::DefaultFile("horror"), fs::path("/home/u/.local/share/horror/prefs.json"));
    ::unsetenv("HOME");
    EXPECT_TRUE(engine::prefs::DefaultFile("horror").empty());
    if (oldXdg.empty())
        ::unsetenv("XDG_DATA_HOME");
    else
        ::setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    // HOME is already unset here, so an empty old value needs no work.
    if (!oldHome.empty()) ::setenv("HOME", oldHome.c_str(), 1);
}

// A child process writes and saves in a loop and is killed at a random moment, again and again.
// After every kill the file must load cleanly and hold one consistent generation of values.
TEST_F(PrefsFile, SurvivesTheProcessBeingKilledAtAnyMoment) {
    // The fixed seed repeats the same delays on each run, though where a kill lands still depends
    // on scheduling.
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> delayUs(0, 6000);
    int last = 0;
    for (int round = 0; round < 200; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop, so it cannot run on into the test framework's
            // code; only the signal ends it.
            FileStore store(File());
            // Counting on from the saved number makes n rise across rounds, which is what lets the
            // parent demand that it never falls.
            int n = store.GetInt("n");
            for (;;) {
                ++n;
                store.SetInt("n", n);
                // All three values follow from n, so 7 goes with 3.5 and "generation 7"; a mix of
                // two saves would show.
                store.SetFloat("half", n * 0.5f);
                store.SetString("text", "generation " + std::to_string(n));
                store.Save();
            }
        }
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting reaps the child and makes sure it has stopped writing before the parent opens
        // the file.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

        m_Warnings = 0;
        FileStore store(File());
        ASSERT_EQ(m_Warnings, 0) << "round " << round;
        ASSERT_TRUE(store.movedAside().empty()) << "round " << round;
        const int n = store.GetInt("n");
        ASSERT_GE(n, last) << "round " << round;
        // n is 0 until a first save has completed, and then the other two keys do not exist
        // either.
        if (n > 0) {
            ASSERT_EQ(store.GetFloat("half"), n * 0.5f) << "round " << round;
            ASSERT_EQ(store.GetString("text"), "generation " + std::to_string(n)) << "round " << round;
        }
        last = n;
    }
    EXPECT_GT(last, 0); // the children did get to write
}

} // namespace
