/*
 * Checks the game's translated texts from the raw lines up to the widget that shows them. Each
 * fixture test gets a world on a content folder and reaches that world's text manager through one
 * accessor; the parser and the language mapping are tested without a world. The first tests read
 * small fixture files, which fix the line format, the reload rules and the warnings. The later
 * ones run on the game's own content and compare its languages with each other, with the ids in
 * the settings and with what a placed text widget shows. Warnings go through one log sink for the
 * whole program, so a test collects them within a scope.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneBuilder.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "game/core/settings/SettingsManager.h"
#include "game/core/text/LocalizationManager.h"
#include "game/core/text/LocalizedText.h"

using namespace game;

namespace {

// These codes are also the file names under Texts/. "cn" holds the English texts and is the
// reference for the others. A language that is not listed here is not looked at by the tests that
// loop over this array.
const char* kLanguages[] = {"cs", "fr", "de", "it", "ko", "pt", "ru", "es", "cn"};

// Collects the log's warnings for as long as it lives. The sink holds a raw pointer to this
// object, so it has to stay where it was made. The destructor clears the sink and does not restore
// an earlier one, so a second capture inside the first would leave the outer one deaf.
struct WarningCapture {
    std::vector<std::string> warnings;
    WarningCapture() {
        engine::log::SetSink(
            [](void* user, std::string_view level, std::string_view text) {
                // The view is copied into a string of its own, so the entry can be read after the
                // log call has ended.
                if (level == "warning") static_cast<WarningCapture*>(user)->warnings.emplace_back(text);
            },
            this);
    }
    ~WarningCapture() { engine::log::SetSink(nullptr, nullptr); }
};

// A world of its own on the given content folder, whose texts start with nothing loaded.
class LocalizationTest : public ::testing::Test {
protected:
    // The folder is a parameter so that a derived fixture can run the same set-up on other
    // content.
    explicit LocalizationTest(const char* contentDir = HORROR_FIXTURES_DIR "/texts")
        : world({.contentDir = contentDir}) {}
    LocalizationManager& texts() { return LocalizationManager::Of(world); }

    engine::World world;
};

// Returns the map by value and hands on the parser's result, the number of lines it could not use,
// when the caller asks for it.
std::unordered_map<int, std::string> Parse(std::string_view text, int* skipped = nullptr) {
    std::unordered_map<int, std::string> out;
    const int n = LocalizationManager::Parse(text, out);
    if (skipped) *skipped = n;
    return out;
}

} // namespace

// One file with good and bad lines goes through a real Load, so the stored texts and the warnings
// are checked together.
TEST_F(LocalizationTest, LinesMapIdsToTheRestOfTheLine) {
    WarningCapture log;
    texts().Load("mixed");
    EXPECT_EQ(texts().currentLanguage(), "mixed");

    const struct {
        int id;
        const char* text;
    } cases[] = {
        {12, "A sentence with  blanks."}, // inner blanks kept; the repeated 12 later is not taken
        {7, ""},                          // "7 " maps to the empty text
        {-3, "negative"},
        {4, "plus"},
        {5, "two\\nlines"}, // stored as written; only the widget turns it into a break
    };
    for (const auto& c : cases)
        EXPECT_EQ(texts().GetText(c.id), c.text) << c.id;
    // " 8 leading blank", "noid", "x1 not a number" and an id beyond int are skipped.
    EXPECT_EQ(texts().textCount(), 5u);
    // An id that is not stored reads as the empty text, the same as id 7, which is stored empty.
    // The count above is what tells the two apart.
    EXPECT_EQ(texts().GetText(8), "");
    EXPECT_EQ(texts().GetText(1), "");

    // Must stop the test on a mismatch, because the lines below index both entries.
    ASSERT_EQ(log.warnings.size(), 2u);
    EXPECT_NE(log.warnings[0].find("skipped 4"), std::string::npos) << log.warnings[0];
    EXPECT_NE(log.warnings[0].find("line 3"), std::string::npos) << log.warnings[0];
    EXPECT_NE(log.warnings[1].find("Texts/mixed"), std::string::npos) << log.warnings[1];
}

// An id is an optional single sign and digits that fit an int, followed by a blank: a tab does not
// count as one, and "+-7" or "7x" is no id. \n, \r\n and a lone \r each end a line. Empty lines
// are passed over without being counted as skipped. At the limits, 2147483647 and -2147483648 are
// taken and 2147483648 is skipped.
TEST(LocalizationParse, IdsAndLineBreaks) {
    const struct {
        const char* text;
        int skipped;
        std::vector<std::pair<int, std::string>> expected;
    } cases[] = {
        {"1 one\n2 two", 0, {{1, "one"}, {2, "two"}}},
        {"1 one\r\n2 two\r\n", 0, {{1, "one"}, {2, "two"}}},
        {"1 one\r2 two\r", 0, {{1, "one"}, {2, "two"}}},
        {"\n\r\n\r\n1 one\n\n\n", 0, {{1, "one"}}},
        {"1\n2\t tab\n", 2, {}},
        {"-0 zero\n+7 seven\n+-7 x\n--7 x\n7x y\n", 3, {{0, "zero"}, {7, "seven"}}},
        {"2147483647 max\n2147483648 over\n-2147483648 min\n",
         1,
         {{2147483647, "max"}, {-2147483648, "min"}}},
        {"", 0, {}},
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so a count that was not written shows up as a
        // failure.
        int skipped = -1;
        const auto map = Parse(c.text, &skipped);
        EXPECT_EQ(skipped, c.skipped) << c.text;
        // Equal sizes, with each expected id found below, mean that the map holds nothing else.
        EXPECT_EQ(map.size(), c.expected.size()) << c.text;
        for (const auto& [id, text] : c.expected) {
            auto it = map.find(id);
            ASSERT_NE(it, map.end()) << c.text << " id " << id;
            EXPECT_EQ(it->second, text) << c.text;
        }
    }
}

TEST_F(LocalizationTest, LineEndingsDoNotMatter) {
    texts().Load("lf");
    // Copies, because the next Load replaces the texts they came from.
    const std::string lf[] = {texts().GetText(1), texts().GetText(2), texts().GetText(3)};
    // Without a known text here, three empty results would also compare equal below.
    EXPECT_EQ(lf[2], "three");
    for (const char* file : {"crlf", "cr"}) {
        texts().Load(file);
        EXPECT_EQ(texts().textCount(), 3u) << file;
        for (int id = 1; id <= 3; ++id)
            EXPECT_EQ(texts().GetText(id), lf[id - 1]) << file;
    }
}

// The file is rewritten behind the manager's back: the old text shows that it was not read again,
// the new one that it was.
TEST_F(LocalizationTest, ALanguageIsReadOnceUntilAnotherIsLoaded) {
    // The process id keeps test programs that run at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("horror-texts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Resources/Texts");
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before Load reads it. Opening it also empties the old file.
    const auto write = [&](const char* text) { std::ofstream(dir / "Resources/Texts/xx.txt") << text; };
    engine::World temp({.contentDir = dir});
    LocalizationManager& tempTexts = LocalizationManager::Of(temp);

    write("1 first\n");
    tempTexts.Load("xx");
    // The version has to stay the same when the current language is loaded again, since nothing
    // changed.
    const int version = tempTexts.version();
    write("1 second\n");
    tempTexts.Load("xx");
    EXPECT_EQ(tempTexts.GetText(1), "first");
    EXPECT_EQ(tempTexts.version(), version);

    tempTexts.Load("yy"); // missing: leaves no texts
    EXPECT_EQ(tempTexts.GetText(1), "");
    tempTexts.Load("xx");
    EXPECT_EQ(tempTexts.GetText(1), "second");
    // Reached even when a check above fails, because EXPECT lets the test go on.
    std::filesystem::remove_all(dir);
}

// Both worlds are alive at once, and the first is checked again after the second has loaded, so
// state shared between them would show.
TEST_F(LocalizationTest, EachWorldHasTextsOfItsOwnFromItsOwnContent) {
    engine::World other({.contentDir = HORROR_CONTENT_DIR});
    texts().Load("lf");
    LocalizationManager& otherTexts = LocalizationManager::Of(other);
    EXPECT_NE(&otherTexts, &texts());
    EXPECT_EQ(&LocalizationManager::Of(other), &otherTexts) << "made once per world";
    EXPECT_EQ(otherTexts.currentLanguage(), "") << "nothing loaded in a world that loaded nothing";
    EXPECT_EQ(otherTexts.GetText(1), "");

    otherTexts.Load("de");
    EXPECT_EQ(otherTexts.GetText(801), "Spielen");
    EXPECT_NE(otherTexts.GetText(3), "three") << "the fixture texts of the first world are not read here";
    EXPECT_EQ(texts().currentLanguage(), "lf");
    EXPECT_EQ(texts().GetText(3), "three");
    EXPECT_EQ(texts().GetText(801), "");
}

TEST_F(LocalizationTest, AMissingResourceWarnsOnceAndLeavesNoTexts) {
    EXPECT_EQ(texts().GetText(1), ""); // nothing loaded yet
    texts().Load("lf");
    // Starts after "lf" is loaded, so that only the loads of "zz" are counted. The second of them
    // is silent because a language that failed to load still counts as the current one.
    WarningCapture log;
    texts().Load("zz");
    texts().Load("zz");
    EXPECT_EQ(texts().textCount(), 0u);
    EXPECT_EQ(texts().GetText(1), "");
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("zz"), std::string::npos) << log.warnings[0];
}

// The first two letters decide, in either case, if the name ends there or goes on with '_' or '-':
// "pt_BR" gives "pt", but "deu" is not cut to "de". Whatever has no texts of its own, the empty
// name and "en" included, falls back to "cn".
TEST(LocalizationLanguage, SystemLanguagesMapToResourceCodes) {
    const struct {
        const char* system;
        const char* code;
    } cases[] = {{"cs", "cs"}, {"fr", "fr"}, {"de", "de"}, {"it", "it"},    {"ko", "ko"},    {"pt", "pt"},
                 {"ru", "ru"}, {"es", "es"}, {"DE", "de"}, {"pt_BR", "pt"}, {"es-MX", "es"}, {"zh", "cn"},
                 {"en", "cn"}, {"ja", "cn"}, {"", "cn"},   {"deu", "cn"},   {"cn", "cn"},    {"d", "cn"}};
    for (const auto& c : cases)
        EXPECT_STREQ(LocalizationManager::LanguageCode(c.system), c.code) << c.system;
}

class ContentTextsTest : public LocalizationTest {
protected:
    ContentTextsTest() : LocalizationTest(HORROR_CONTENT_DIR) {}
};

TEST_F(ContentTextsTest, TheSystemLanguageIsLoadedFromThePlatform) {
    world.platform().SetLanguage("ru");
    texts().LoadSystemLanguage();
    EXPECT_EQ(texts().currentLanguage(), "ru");
    EXPECT_EQ(world.ui().textLanguage(), "ru") << "the widgets' fonts follow the texts";
    // Changing the platform's language is not enough; the texts follow when they are reloaded. The
    // code becomes "cn" while the widgets are told "en", so the resource code must not be used to
    // choose fonts.
    world.platform().SetLanguage("en");
    texts().ReloadLanguage();
    EXPECT_EQ(texts().currentLanguage(), "cn");
    EXPECT_EQ(texts().GetText(801), "Play");
    EXPECT_EQ(world.ui().textLanguage(), "en") << "the English texts are drawn in English fonts";
}

TEST_F(ContentTextsTest, EveryLanguageHasCleanTranslationsOfTheSameIds) {
    std::unordered_map<int, std::string> english;
    {
        WarningCapture log;
        texts().Load("cn");
        EXPECT_TRUE(log.warnings.empty());
        std::string text, error;
        // Read a second time as raw text, because the comparison needs the whole map and the count
        // of unusable lines.
        ASSERT_TRUE(world.assets().LoadText("Texts/cn", text, error)) << error;
        EXPECT_EQ(LocalizationManager::Parse(text, english), 0);
    }
    // With an empty reference the loops below would compare nothing and pass.
    ASSERT_GT(english.size(), 50u);
    for (const char* lang : kLanguages) {
        std::string text, error;
        ASSERT_TRUE(world.assets().LoadText(std::string("Texts/") + lang, text, error)) << error;
        std::unordered_map<int, std::string> map;
        int duplicates = -1;
        EXPECT_EQ(LocalizationManager::Parse(text, map, nullptr, &duplicates), 0) << lang;
        EXPECT_EQ(duplicates, 0) << lang;
        size_t same = 0;
        for (const auto& [id, en] : english) {
            auto it = map.find(id);
            if (it == map.end()) {
                ADD_FAILURE() << lang << " lacks id " << id;
                // There is no entry to look at, and going on reports the other missing ids in the
                // same run.
                continue;
            }
            EXPECT_FALSE(it->second.empty()) << lang << " " << id;
            // The placeholder must be in both texts or in neither, or a value would be lost or a
            // bare {0} shown.
            EXPECT_EQ(it->second.find("{0}") != std::string::npos, en.find("{0}") != std::string::npos)
                << lang << " " << id;
            same += it->second == en;
        }
        // The other direction of the loop above; together they require equal sets of ids.
        for (const auto& [id, t] : map)
            EXPECT_TRUE(english.count(id)) << lang << " has an id cn lacks: " << id;
        // Words like "Normal" or "Pause" may stay the same; whole copies may not.
        if (std::string(lang) != "cn") {
            // Fewer than a fifth may be the same: of 100 texts, 19 pass (95 < 100) and 20 fail.
            EXPECT_LT(same * 5, english.size()) << lang << " looks copied";
        }
    }
}

TEST_F(ContentTextsTest, EveryTextIdOfTheSettingsExistsInEveryLanguage) {
    const GameSettings& s = SettingsManager::Of(world).GameSettings();
    ASSERT_TRUE(SettingsManager::Of(world).IsLoaded()) << SettingsManager::Of(world).LoadError();
    // A set, as several settings may share one text id.
    std::set<int> ids = {s.Texts.StartTextID, s.Texts.RespawnTextID, s.Texts.EnemyKnockedDownTextID};
    for (const DifficultySettings& d : s.Difficulties)
        ids.insert({d.LabelID, d.DescriptionID});
    for (const MessageSettings& m : s.Messages)
        ids.insert(m.TextID);
    for (const TutorialSettings* t : {&s.Tutorial, &s.TutorialStandalone})
        for (const TutorialData& d : t->Data)
            ids.insert(d.DescriptionID);

    for (const char* lang : kLanguages) {
        texts().Load(lang);
        // A missing id and an empty translation both read as empty, so one check covers both.
        for (int id : ids)
            EXPECT_FALSE(texts().GetText(id).empty()) << lang << " lacks id " << id;
        EXPECT_NE(texts().GetText(s.Texts.RespawnTextID).find("{0}"), std::string::npos) << lang;
        EXPECT_NE(texts().GetText(s.Texts.EnemyKnockedDownTextID).find("{0}"), std::string::npos) << lang;
    }
}

namespace {

// A text widget with a LocalizedText, built from scene data as a level would hold it.
engine::GameObject* PlaceText(engine::World& world, int textID, const char* fixed) {
    // The fixed text goes into the JSON as it is, so it must not contain quotes or backslashes.
    const std::string scene = R"({"objects":[{"name":"Label","components":[{"type":"Text","text":")" +
                              std::string(fixed) + R"("},{"type":"LocalizedText","TextID":)" +
                              std::to_string(textID) + "}]}]}";
    std::vector<engine::GameObject*> roots;
    std::string error;
    EXPECT_TRUE(engine::SceneBuilder::BuildSceneText(world, scene, "label.json", roots, error)) << error;
    engine::SceneBuilder::Place(world, *world.scenes().activeScene(), roots);
    // A failed build is reported above without ending the test, so callers have to check for null.
    return roots.empty() ? nullptr : roots[0];
}

} // namespace

TEST_F(ContentTextsTest, LocalizedTextShowsAFixedTextOrTheTextOfItsId) {
    texts().Load("de");
    // Id 0 stands for "no id": the text written in the widget stays. With an id, as in the next
    // line, the widget's own text is replaced.
    engine::GameObject* fixed = PlaceText(world, 0, "Fixed");
    engine::GameObject* byId = PlaceText(world, 825, "ignored");
    ASSERT_TRUE(fixed && byId);
    auto* fixedText = fixed->GetComponent<LocalizedText>();
    auto* idText = byId->GetComponent<LocalizedText>();

    EXPECT_EQ(fixedText->text(), "Fixed");
    EXPECT_EQ(fixed->GetComponent<engine::ui::Text>()->text, "Fixed");
    const std::string german =
        "Deine Bewertung hilft uns, weitere Spiele zu machen.\nEs dauert nur einen Moment.";
    EXPECT_EQ(idText->GetDisplayText(), german);
    EXPECT_EQ(byId->GetComponent<engine::ui::Text>()->text, german);

    // Setting a text from code replaces the id for good.
    idText->SetText("Now fixed\\ntoo");
    EXPECT_EQ(idText->textID(), 0);
    EXPECT_EQ(idText->text(), "Now fixed\ntoo");
    // A new language and a frame would refresh a label that still had its id, so this shows that
    // the link is gone.
    texts().Load("fr");
    world.Frame(0.02f);
    EXPECT_EQ(byId->GetComponent<engine::ui::Text>()->text, "Now fixed\ntoo");
}

TEST_F(ContentTextsTest, LocalizedTextFollowsTheLanguageOnceItLoads) {
    // Placed before any language is loaded, as a scene's widgets are.
    engine::GameObject* label = PlaceText(world, 801, "");
    ASSERT_TRUE(label);
    const engine::ui::Text& widget = *label->GetComponent<engine::ui::Text>();
    EXPECT_EQ(widget.text, "");

    texts().Load("it");
    // The label picks up the new language during a frame, not inside Load.
    world.Frame(0.02f);
    EXPECT_EQ(widget.text, "Gioca");
    texts().Load("ko");
    world.Frame(0.02f);
    EXPECT_EQ(widget.text, "플레이");

    // The cache is kept until marked dirty.
    LocalizedText& localized = *label->GetComponent<LocalizedText>();
    // Compares addresses, not contents: the same string object has to come back.
    const std::string* cached = &localized.GetDisplayText();
    EXPECT_EQ(&localized.GetDisplayText(), cached);
    localized.SetTextDirty();
    EXPECT_EQ(localized.text(), "플레이");
}
