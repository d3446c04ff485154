/*
 * Tests the preference store: typed values in memory, and the JSON file that keeps them between
 * runs. The fixture gives each test its own folder and counts the warnings logged, since a store
 * reports trouble through the log and carries on. Many tests close one store and open another on
 * the same path, because a store owns its file until it is destroyed and a second one meanwhile
 * cannot write. The last two fork real processes, to check that the file stays whole through kills
 * and through several writers at once.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/world/World.h"

namespace fs = std::filesystem;
using engine::prefs::FileStore;

namespace {

// A fresh folder per test, removed afterwards.
class PrefsFile : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep test programs that run side by side out of each
        // other's folders.
        m_Dir =
            fs::temp_directory_path() / ("horror-prefs-" + std::to_string(::getpid()) + "-" + info->name());
        // Clears what an earlier run with the same id may have left, as stray files would upset
        // the checks on the folder's contents.
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        engine::log::SetSink(
            [](void* user, std::string_view level, std::string_view text) {
                auto* self = static_cast<PrefsFile*>(user);
                // Other levels are passed over, so a test can demand an exact number of warnings.
                if (level != "warning") return;
                ++self->m_Warnings;
                self->m_LastWarning = text;
            },
            this);
    }
    void TearDown() override {
        // The sink points at this fixture, so it is taken off before the fixture goes away.
        engine::log::SetSink(nullptr, nullptr);
        fs::remove_all(m_Dir);
    }
    fs::path File() const { return m_Dir / "prefs.json"; }
    void WriteFile(const fs::path& p, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before a store opens it. Binary mode keeps the bytes as given.
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string ReadFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path m_Dir;
    int m_Warnings = 0;
    std::string m_LastWarning;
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
        // The inner block destroys this store, and with it its hold on the file, before the second
        // one opens.
        FileStore store(File());
        store.SetInt("Attempts", -42);
        store.SetFloat("MusicVolume", 0.1f);
        store.SetFloat("Tiny", 1e-30f);
        store.SetFloat("Whole", 2.f); // must come back a float, not an int
        store.SetString("Name", "quote \" and \xc3\xa9");
        store.Save();
    }
    FileStore again(File());
    EXPECT_EQ(again.GetInt("Attempts"), -42);
    // Compared exactly, not nearly: the text in the file must carry enough digits to give back the
    // same float.
    EXPECT_EQ(again.GetFloat("MusicVolume"), 0.1f);
    EXPECT_EQ(again.GetFloat("Tiny"), 1e-30f);
    EXPECT_EQ(again.GetFloat("Whole", -1), 2.f);
    EXPECT_EQ(again.GetString("Name"), "quote \" and \xc3\xa9");
    // Loading does not count as a change.
    EXPECT_FALSE(again.dirty());
    EXPECT_EQ(m_Warnings, 0);
    // No temporary file may be left beside the real one after a save.
    EXPECT_FALSE(fs::exists(m_Dir / "prefs.json.tmp"));
}

TEST_F(PrefsFile, BadFilesGiveDefaultsOneWarningAndAreKeptAside) {
    // Each text fails as a whole, whether it is broken JSON or good JSON of the wrong shape. The
    // number rows probe separate limits: 99999999999 is beyond a 32-bit int, 18446744073709551615
    // is the largest unsigned 64-bit value, 1e300 fits a double but not a float, and 1e400 fits
    // neither.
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
        {"huge unsigned for an int", R"({"ints": {"Attempts": 18446744073709551615}})"},
        {"beyond a double", R"({"floats": {"MusicVolume": 1e400}})"},
        {"too deep", R"({"strings": {"a": [[[[[[1]]]]]]}})"},
        {"invalid UTF-8", "{\"strings\": {\"a\": \"\xff\"}}"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        // Each case starts in an empty folder; a .bad file left by the one before would push this
        // one's to another name.
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        // A neighbour that must come through untouched when the bad file is moved.
        WriteFile(m_Dir / "other.txt", "mine");
        WriteFile(File(), text);
        m_Warnings = 0;
        FileStore store(File());
        EXPECT_EQ(m_Warnings, 1);
        EXPECT_FALSE(store.HasKey("Attempts"));
        EXPECT_EQ(store.GetFloat("MusicVolume", 0.5f), 0.5f);
        EXPECT_EQ(store.movedAside(), m_Dir / "prefs.json.bad");
        // The player's bad file is kept byte for byte, so its contents are not lost.
        EXPECT_EQ(ReadFile(m_Dir / "prefs.json.bad"), text);
        EXPECT_FALSE(fs::exists(File()));
        EXPECT_EQ(ReadFile(m_Dir / "other.txt"), "mine");
        // The store works on: the next save writes a good file.
        store.SetInt("Attempts", 1);
        store.Save();
        // This store opens while the first still owns the file; it can read what was saved even
        // though it cannot write.
        EXPECT_EQ(FileStore(File()).GetInt("Attempts"), 1);
    }
}

TEST_F(PrefsFile, ARepeatedKeyKeepsItsLastValueWithOneWarning) {
    using engine::prefs::Value;
    const struct {
        const char* what;
        std::string text;
        // Holds the winning value in its own type, so the comparison at the end checks the type as
        // well as the value.
        Value attempts;
    } cases[] = {
        {"in one section",
         R"({"ints": {"Attempts": 1, "Attempts": 2, "Attempts": 3}, "floats": {"v": 0.25}})", 3},
        // The later one in the file wins, though "floats" sorts before "ints".
        {"in two sections", R"({"ints": {"Attempts": 1}, "floats": {"Attempts": 2.5, "v": 0.25}})", 2.5f},
        {"and another",
         R"({"floats": {"v": 0.25, "v": 0.25}, "strings": {"Attempts": "a", "Attempts": "b"}})",
         std::string("b")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(File(), c.text);
        m_Warnings = 0;
        FileStore store(File());
        // The last case repeats two keys, "v" and "Attempts", and still gets a single warning,
        // which has to name "Attempts".
        EXPECT_EQ(m_Warnings, 1);
        EXPECT_NE(m_LastWarning.find("given twice; the last value is kept"), std::string::npos)
            << m_LastWarning;
        EXPECT_NE(m_LastWarning.find("Attempts"), std::string::npos) << m_LastWarning;
        // A repeated key does not make the file bad, so it stays where it is.
        EXPECT_TRUE(store.movedAside().empty());
        EXPECT_EQ(store.GetFloat("v"), 0.25f);
        // Reads with the getter of the expected type. In the second case 2.5 must come back as a
        // float; had the int won, GetFloat would give the fallback of -1 and the check would fail.
        Value got = store.GetString("Attempts", "none");
        if (std::holds_alternative<int>(c.attempts)) got = store.GetInt("Attempts", -1);
        if (std::holds_alternative<float>(c.attempts)) got = store.GetFloat("Attempts", -1);
        EXPECT_EQ(got, c.attempts);
    }
}

TEST_F(PrefsFile, AnythingButARegularFileIsRefusedAndLeftAlone) {
    // The folder has something in it, so that the check at the end can show it was neither
    // replaced nor emptied.
    fs::create_directories(m_Dir / "folder.json" / "inside");
    WriteFile(m_Dir / "plain", "mine");
    // A plain open of a pipe for reading waits until someone opens the other end, so the store has
    // to tell what it is without getting stuck there.
    ASSERT_EQ(::mkfifo((m_Dir / "pipe").c_str(), 0600), 0);
    // The last two paths fail for other reasons: one has a plain file where a folder should be,
    // and the other ends in a slash and so has no file name.
    const struct {
        fs::path path;
        const char* what;
    } cases[] = {
        {m_Dir / "folder.json", "is a folder"}, {"/dev/null", "is a device"},
        {m_Dir / "pipe", "is a pipe"},          {m_Dir / "plain" / "prefs.json", "plain is not a folder"},
        {m_Dir / "new" / "", "names no file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        std::string error;
        EXPECT_FALSE(FileStore::CheckPath(c.path, error));
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
        m_Warnings = 0;
        {
            FileStore store(c.path);
            EXPECT_EQ(m_Warnings, 1);
            EXPECT_FALSE(store.owner());
            store.SetInt("a", 1); // kept in memory, never written
            EXPECT_EQ(store.GetInt("a"), 1);
            store.Save();
        }
        // A refused path must not gain a lock file or a set-aside copy beside it either.
        for (const char* sibling : {".bad", ".lock"})
            EXPECT_FALSE(fs::exists(fs::path(c.path.string() + sibling))) << sibling;
    }
    EXPECT_TRUE(fs::is_directory(m_Dir / "folder.json" / "inside"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_fifo(m_Dir / "pipe"));
    EXPECT_EQ(ReadFile(m_Dir / "plain"), "mine");
    std::string error;
    // Folders that do not exist yet are no reason to refuse a path.
    EXPECT_TRUE(FileStore::CheckPath(m_Dir / "not" / "yet" / "prefs.json", error)) << error;
}

TEST_F(PrefsFile, OneStoreOwnsTheFileAndASecondKeepsItsChangesInMemory) {
    {
        FileStore first(File());
        ASSERT_TRUE(first.owner());
        first.SetInt("a", 1);
        first.Save();
        m_Warnings = 0;
        {
            FileStore second(File());
            EXPECT_FALSE(second.owner());
            EXPECT_NE(m_LastWarning.find("in use"), std::string::npos) << m_LastWarning;
            EXPECT_EQ(second.GetInt("a"), 1); // it reads what the owner saved
            second.SetInt("a", 2);
            second.SetInt("b", 2);
            second.Save();
            EXPECT_EQ(second.GetInt("a"), 2);
            EXPECT_EQ(second.writeCount(), 0);
        }
        EXPECT_EQ(m_Warnings, 1); // once, however often it saves
        // Not followed by Save: the value reaches the file when the store is destroyed, as the
        // check on "c" below shows.
        first.SetInt("c", 3);
    }
    FileStore next(File()); // the lock went with the first store
    EXPECT_TRUE(next.owner());
    // The second store's 2 stayed in its memory and went with it, so the owner's 1 is still in the
    // file.
    EXPECT_EQ(next.GetInt("a"), 1);
    EXPECT_FALSE(next.HasKey("b"));
    EXPECT_EQ(next.GetInt("c"), 3);
}

TEST_F(PrefsFile, AnEarlierBadFileIsNotOverwritten) {
    WriteFile(m_Dir / "prefs.json.bad", "first");
    WriteFile(File(), "second");
    FileStore store(File());
    EXPECT_EQ(ReadFile(m_Dir / "prefs.json.bad"), "first");
    // The name .bad is taken, so the next free one gets a number.
    EXPECT_EQ(ReadFile(m_Dir / "prefs.json.bad.2"), "second");
}

TEST_F(PrefsFile, ASaveThatChangesNothingDoesNotTouchTheDisk) {
    FileStore store(File());
    store.Save();
    EXPECT_FALSE(fs::exists(File())); // nothing to write yet
    store.SetInt("a", 1);
    store.Save();
    ASSERT_EQ(store.writeCount(), 1);
    // The write time is compared as well as the count, so a write that went uncounted could still
    // show.
    const auto stamp = fs::last_write_time(File());
    store.SetInt("a", 1); // same value
    store.Save();
    store.SetInt("a", 2); // changed and changed back
    store.SetInt("a", 1);
    // What counts is the difference from the values last saved, not whether a setter was called: 1
    // to 2 and back to 1 leaves nothing to write.
    store.Save();
    EXPECT_EQ(store.writeCount(), 1);
    EXPECT_EQ(fs::last_write_time(File()), stamp);
    FileStore reloaded(File());
    reloaded.Save();
    EXPECT_EQ(reloaded.writeCount(), 0);
}

TEST_F(PrefsFile, SavesItselfAtMostOnceASecondOfRealTime) {
    engine::World world({.contentDir = HORROR_CONTENT_DIR});
    auto owned = std::make_unique<FileStore>(File());
    // The world takes over the store, so a plain pointer is kept to look at it; it is good only
    // while the world lives.
    FileStore* store = owned.get();
    world.SetPreferences(std::move(owned));
    // The seconds are those handed to Frame, and the loop itself does not wait. The writes fall in
    // frames 0, 10 and 20, so the file ends up with 20 while memory goes on to 24.
    for (int frame = 0; frame < 25; ++frame) { // 2.5 s at 0.1 s a frame
        world.prefs().SetInt("frame", frame);
        world.Frame(0.1f);
    }
    // At 0 s, 1 s and 2 s of real time.
    EXPECT_EQ(store->writeCount(), 3);
    EXPECT_TRUE(store->dirty());
    world.Frame(0.1f); // nothing changed in this frame's callbacks after the last write window
    EXPECT_EQ(FileStore(File()).GetInt("frame", -1), 20);
    // A direct Save does not wait for the next one-second window, so the 24 is written at once.
    store->Save(); // exit
    EXPECT_EQ(FileStore(File()).GetInt("frame", -1), 24);
}

TEST_F(PrefsFile, NonFiniteFloatIsRefused) {
    {
        FileStore store(File());
        store.SetFloat("v", 0.5f);
        // The refused value leaves the earlier 0.5 in place, while "w", which had no earlier
        // value, is not created at all.
        store.SetFloat("v", std::numeric_limits<float>::quiet_NaN());
        store.SetFloat("w", std::numeric_limits<float>::infinity());
        EXPECT_EQ(m_Warnings, 2);
    }
    FileStore reloaded(File());
    EXPECT_EQ(reloaded.GetFloat("v"), 0.5f);
    EXPECT_FALSE(reloaded.HasKey("w"));
    // Still the two from the setters: the reload adds none, so nothing unreadable got into the
    // file.
    EXPECT_EQ(m_Warnings, 2);
}

TEST(PrefsDefaultFile, FollowsXdgConfigHomeThenHomeAndTakesOverTheOldDataFolderFileOnce) {
    // The variables belong to the whole process, so they are noted here and put back at the end.
    // The checks in between are all EXPECT and not ASSERT, since an early return would skip that.
    const std::string oldXdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    const std::string oldData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_CONFIG_HOME", "/config/x", 1);
    ::setenv("HOME", "/home/u", 1);
    EXPECT_EQ(engine::prefs::DefaultFile("horror"), fs::path("/config/x/horror/prefs.json"));
    ::setenv("XDG_CONFIG_HOME", "relative/path", 1); // not absolute: ignored
    EXPECT_EQ(engine::prefs::DefaultFile("horror"), fs::path("/home/u/.config/horror/prefs.json"));
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(engine::prefs::DefaultFile("horror"), fs::path("/home/u/.config/horror/prefs.json"));
    EXPECT_EQ(engine::prefs::OldDefaultFile("horror"), fs::path("/home/u/.local/share/horror/prefs.json"));
    ::unsetenv("HOME");
    // With neither variable set there is nowhere to put the file, and the empty path says so.
    EXPECT_TRUE(engine::prefs::DefaultFile("horror").empty());

    // A home of the player's: the file in the data folder moves to the config folder, once.
    const fs::path home = fs::temp_directory_path() / ("horror_home_" + std::to_string(::getpid()));
    fs::remove_all(home);
    ::setenv("HOME", home.c_str(), 1);
    // Both XDG variables are unset by now, so the two paths lie under the temporary home and the
    // real user's files are not touched.
    const fs::path old = engine::prefs::OldDefaultFile(), now = engine::prefs::DefaultFile();
    fs::create_directories(old.parent_path());
    // The store is gone when the lambda returns, so it no longer holds the old file when that is
    // moved.
    auto write = [&](float volume) {
        engine::prefs::FileStore store(old);
        store.SetFloat("MusicVolume", volume);
        store.Save();
    };
    write(0.25f);
    EXPECT_NE(engine::prefs::AdoptOldFile(old, now).find("moved"), std::string::npos);
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(engine::prefs::FileStore(now).GetFloat("MusicVolume"), 0.25f);
    // A newer file is never replaced by an old one left behind.
    write(0.75f);
    // An empty message means nothing was moved.
    EXPECT_EQ(engine::prefs::AdoptOldFile(old, now), "");
    EXPECT_EQ(engine::prefs::FileStore(now).GetFloat("MusicVolume"), 0.25f);
    fs::remove_all(home);

    for (auto [name, value] : {std::pair{"XDG_CONFIG_HOME", oldXdg}, std::pair{"XDG_DATA_HOME", oldData},
                               std::pair{"HOME", oldHome}}) {
        // An unset variable was noted as an empty string, so empty goes back to unset.
        if (value.empty())
            ::unsetenv(name);
        else
            ::setenv(name, value.c_str(), 1);
    }
}

// A child process writes and saves in a loop and is killed at a random moment, again and again.
// After every kill the file must load cleanly and hold one consistent generation of values.
TEST_F(PrefsFile, SurvivesTheProcessBeingKilledAtAnyMoment) {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> delayUs(0, 6000);
    // The count found after the last round. It may stand still or grow, but a smaller one would
    // mean that a finished save was lost.
    int last = 0;
    for (int round = 0; round < 200; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child never leaves its loop, so it cannot go on into the rest of the test; only the
        // kill ends it.
        if (child == 0) {
            FileStore store(File());
            // Goes on from the saved count, so generations keep rising from round to round.
            int n = store.GetInt("n");
            for (;;) {
                ++n;
                store.SetInt("n", n);
                // The other two values follow from n, so a file that mixed two generations would
                // show as a mismatch.
                store.SetFloat("half", n * 0.5f);
                store.SetString("text", "generation " + std::to_string(n));
                store.Save();
            }
        }
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone; before that it could still be writing or holding
        // the lock when the file is opened below.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Makes sure the child died by a signal and did not end in some other way.
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

        m_Warnings = 0;
        FileStore store(File());
        ASSERT_EQ(m_Warnings, 0) << "round " << round;
        ASSERT_TRUE(store.movedAside().empty()) << "round " << round;
        const int n = store.GetInt("n");
        ASSERT_GE(n, last) << "round " << round;
        // A child may be killed before its first save, and then there is nothing to compare yet.
        if (n > 0) {
            ASSERT_EQ(store.GetFloat("half"), n * 0.5f) << "round " << round;
            ASSERT_EQ(store.GetString("text"), "generation " + std::to_string(n)) << "round " << round;
        }
        last = n;
    }
    EXPECT_GT(last, 0); // the children did get to write
}

// Six processes open the same file, change it and save, over and over, while this one loads it.
// Every load finds a good file, and no save undoes another: the count goes up by one per write.
TEST_F(PrefsFile, ProcessesSavingAtOnceNeverLoseTheFile) {
    constexpr int kWriters = 6, kRounds = 100;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Goes back to the parent as the exit status, which carries only 8 bits. A store here
            // writes at most once and the rounds after the first 100 stop at the first write, so
            // it stays at 100 or below.
            int written = 0;
            // On a busy machine one writer can hold the lock through another's whole run, so each
            // goes on past its rounds until it has written once.
            for (int round = 0; round < kRounds || (written == 0 && round < 50 * kRounds); ++round) {
                // A new store each round, so the count is read again after others have written. If
                // another process owns the file, this one's Save writes nothing and adds 0 to
                // written.
                FileStore store(File());
                const int n = store.GetInt("n") + 1;
                store.SetInt("n", n);
                store.SetFloat("half", n * 0.5f);
                store.SetString("text", "generation " + std::to_string(n));
                store.Save();
                written += store.writeCount();
                ::usleep(200);
            }
            ::_exit(written);
        }
        children.push_back(child);
    }
    int last = 0, loads = 0, running = kWriters, written = 0, writers = 0;
    while (running > 0) {
        {
            m_LastWarning.clear();
            // The parent takes part in the contest for the file too; the block ends its hold
            // before it looks at the children.
            FileStore store(File());
            ++loads;
            // A warning that the file is in use is to be expected here, so only the one about
            // falling back to defaults counts as a failure.
            ASSERT_EQ(m_LastWarning.find("starting with defaults"), std::string::npos) << m_LastWarning;
            ASSERT_TRUE(store.movedAside().empty());
            const int n = store.GetInt("n");
            ASSERT_GE(n, last);
            if (n > 0) {
                ASSERT_EQ(store.GetFloat("half"), n * 0.5f);
                ASSERT_EQ(store.GetString("text"), "generation " + std::to_string(n));
            }
            last = n;
        }
        for (pid_t& child : children) {
            int status = 0;
            // WNOHANG lets the parent go on loading while children still run. A collected child is
            // set to 0 and skipped, because waitpid would read 0 as any child of the process
            // group.
            if (child <= 0 || ::waitpid(child, &status, WNOHANG) != child) continue;
            ASSERT_TRUE(WIFEXITED(status));
            written += WEXITSTATUS(status);
            writers += WEXITSTATUS(status) > 0;
            child = 0;
            --running;
        }
    }
    FileStore final(File());
    // If two writers both read 5 and both wrote 6, two writes would be counted for a rise of one,
    // and the totals would differ.
    EXPECT_EQ(final.GetInt("n"), written);
    // With a single successful writer there would have been no contest to test.
    EXPECT_GT(writers, 1);
    EXPECT_GT(loads, 1);
    // Neither a temporary file nor a set-aside .bad copy may be left once everyone is done.
    for (const auto& entry : fs::directory_iterator(m_Dir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "prefs.json" || name == "prefs.json.lock") << name;
    }
}

} // namespace
