/*
 * Checks how game settings are read from JSON assets, which records the lookups return and what a
 * failed load leaves behind. SettingsManager::Of reads the main asset once for a world and keeps
 * the outcome, while the static Load reads a named file into a caller's GameSettings and reports
 * through an error string. Several tests state values held in small fixture files, so the two have
 * to change together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world/World.h"
#include "engine/data/Assets.h"
#include "game/core/settings/SettingsManager.h"

using namespace game;

namespace {

// Adjacent string literals are joined, so the build has to define the macro as a literal. Asset
// names below carry no extension, though error texts show .json.
const char* kFixtures = HORROR_FIXTURES_DIR "/settings";

// A failed load is recorded but does not stop the test, and the caller then gets the default
// settings that Load leaves. The result is a value of its own, free of the world's lifetime.
GameSettings LoadFixture(engine::World& world, const char* name) {
    GameSettings s;
    std::string error;
    EXPECT_TRUE(SettingsManager::Load(world.assets(), std::string("Settings/") + name, s, error)) << error;
    return s;
}

} // namespace

TEST(Settings, ContentAssetIsCompleteAndLoadedOncePerWorld) {
    engine::World world({.contentDir = HORROR_CONTENT_DIR});
    SettingsManager& manager = SettingsManager::Of(world);
    ASSERT_TRUE(manager.IsLoaded()) << manager.LoadError();
    EXPECT_EQ(&SettingsManager::Of(world), &manager) << "read once for the world";
    const GameSettings& s = manager.GameSettings();

    EXPECT_GT(s.Attempts, 0);
    for (EDifficulty d : {EDifficulty::Practice, EDifficulty::Easy, EDifficulty::Normal, EDifficulty::Hard}) {
        const DifficultySettings* record = s.GetDifficultySettings(d);
        ASSERT_NE(record, nullptr) << engine::EnumName(d);
        EXPECT_NE(record->LabelID, 0);
        EXPECT_NE(record->DescriptionID, 0);
        EXPECT_GE(record->CrackingFloorChance, 0.f);
        EXPECT_LE(record->CrackingFloorChance, 1.f);
    }
    EXPECT_EQ(s.GetDifficultySettings(EDifficulty::DEBUG), nullptr);
    for (EActivationType t : {EActivationType::Immediate, EActivationType::Often, EActivationType::Normal,
                              EActivationType::Rare}) {
        // Counts records rather than calling a lookup, since a lookup returns one and would hide a
        // duplicate. The comparison adds 1 for true and 0 for false.
        int records = 0;
        for (const ScaryObjectActivation& a : s.ScaryActivations)
            records += a.Type == t;
        EXPECT_EQ(records, 1) << engine::EnumName(t);
    }
    EXPECT_NE(s.Texts.RespawnTextID, 0);
    EXPECT_NE(s.Texts.EnemyKnockedDownTextID, 0);
    // An empty list would make the loop below pass without checking anything.
    ASSERT_FALSE(s.Messages.empty());
    for (const MessageSettings& m : s.Messages) {
        EXPECT_NE(m.TextID, 0);
        EXPECT_GT(m.Delay, 0.f);
    }
    for (const SensitivityAssistantSettings* a : {&s.Player.GamepadSettings.HorizontalLookAssistant,
                                                  &s.Player.GamepadSettings.VerticalLookAssistant}) {
        EXPECT_GT(a->SpeedBoostAt, 0.f);
        EXPECT_TRUE(a->SpeedBoostRange.IsInRange(a->DefaultSpeedBoost));
        EXPECT_TRUE(a->SpeedBoostAfterRange.IsInRange(a->DefaultSpeedBoostAfter));
    }
    EXPECT_GT(s.RateUs.DisplayAfter, 0);
    EXPECT_GT(s.RateUs.PostponeDays, 0);
    // Six records and six distinct types found below together mean one record per type, with none
    // repeated or left over.
    EXPECT_EQ(s.Tutorial.Data.size(), 6u);
    for (ETutorialType t : {ETutorialType::Movement, ETutorialType::Look, ETutorialType::Crouch,
                            ETutorialType::TakeItem, ETutorialType::DropItem, ETutorialType::Hide}) {
        const TutorialData* step = s.GetTutorialData(t);
        ASSERT_NE(step, nullptr) << engine::EnumName(t);
        EXPECT_NE(step->DescriptionID, 0);
    }
}

TEST(Settings, EachWorldReadsItsOwnContentAndHearsOnlyOfItsOwnFailure) {
    engine::World good({.contentDir = HORROR_CONTENT_DIR});
    engine::World bad({.contentDir = kFixtures}); // holds no Settings/GameSettings.json
    const SettingsManager& goodSettings = SettingsManager::Of(good);
    const SettingsManager& badSettings = SettingsManager::Of(bad);
    EXPECT_NE(&goodSettings, &badSettings);
    EXPECT_TRUE(goodSettings.IsLoaded()) << goodSettings.LoadError();
    // Checked after both managers exist, so a failure in the second world would have had its
    // chance to leak into the first.
    EXPECT_FALSE(goodSettings.GameSettings().Difficulties.empty());
    EXPECT_FALSE(badSettings.IsLoaded());
    EXPECT_TRUE(badSettings.GameSettings().Difficulties.empty());
    EXPECT_TRUE(good.contentError().empty()) << good.contentError();
    EXPECT_EQ(bad.contentError(), badSettings.LoadError());
}

TEST(Settings, RecordsAreFoundByTypeAndTheFirstWins) {
    engine::World world({.contentDir = kFixtures});
    const GameSettings s = LoadFixture(world, "Lookups");

    const struct {
        EDifficulty type;
        int label;
    } difficulties[] = {
        {EDifficulty::Practice, 1}, {EDifficulty::Easy, 3}, {EDifficulty::Normal, 5}, {EDifficulty::Hard, 7}};
    for (const auto& c : difficulties) {
        const DifficultySettings* d = s.GetDifficultySettings(c.type);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->LabelID, c.label) << engine::EnumName(c.type);
    }
    EXPECT_EQ(s.GetDifficultySettings(EDifficulty::DEBUG), nullptr);

    const struct {
        EActivationType type;
        float reuse;
    } scares[] = {{EActivationType::Rare, 120},
                  {EActivationType::Often, 15},
                  {EActivationType::Normal, 0},
                  {EActivationType::Immediate, 0}};
    for (const auto& c : scares)
        EXPECT_EQ(s.GetScaryObjectReuseTime(c.type), c.reuse) << engine::EnumName(c.type);

    ASSERT_NE(s.GetTutorialData(ETutorialType::Hide), nullptr);
    EXPECT_EQ(s.GetTutorialData(ETutorialType::Hide)->DescriptionID, 306);
    EXPECT_EQ(s.GetTutorialData(ETutorialType::Look)->DescriptionID, 302);
    // This fixture has no Movement step, so the lookup gives null, unlike the shipped content
    // where all six are present.
    EXPECT_EQ(s.GetTutorialData(ETutorialType::Movement), nullptr);

    // The touch-pad record serves every controller, the gamepad one is never handed out.
    EXPECT_EQ(s.GetSensitivity().Default, engine::Vec2(11, 12));
    EXPECT_EQ(&s.GetTutorialSettings(), &s.Tutorial);
}

TEST(Settings, FieldsMissingFromTheFileKeepTheirDefaults) {
    engine::World world({.contentDir = kFixtures});
    const GameSettings s = LoadFixture(world, "Lookups");

    EXPECT_EQ(s.Attempts, 5);
    // Defaults also fill gaps in the records of a list, not just in the top level of the file.
    EXPECT_EQ(s.GetDifficultySettings(EDifficulty::Normal)->EnemyRespawnTime, 60);
    // Exact comparison of floats works here: values such as 1.5 and 360 have an exact binary form,
    // so no rounding comes in.
    EXPECT_EQ(s.InteractiveObjects.ScanDistance, 3.f);
    EXPECT_EQ(s.InteractiveObjects.InteractiveDistance, 2.f);
    EXPECT_EQ(s.InteractiveObjects.PickupZoneDistance, 1.5f);
    EXPECT_EQ(s.Player.WalkSpeed, 4.f);
    EXPECT_EQ(s.Player.CrouchSpeed, 2.f);
    EXPECT_EQ(s.Player.ParalyseRange, 2.f);
    EXPECT_EQ(s.Player.TouchpadLookSensitivity.Max, engine::Vec2(50, 50));
    EXPECT_EQ(s.Player.GamepadLookSensitivity.Default, engine::Vec2(40, 41));
    const SensitivityAssistantSettings& a = s.Player.GamepadSettings.VerticalLookAssistant;
    EXPECT_EQ(a.DefaultSpeedBoost, 3.f);
    EXPECT_EQ(a.MaxOutput, 500.f);
    EXPECT_EQ(a.SpeedBoostAfterRange.Min, 0.f);
    EXPECT_EQ(a.SpeedBoostAfterRange.Max, 1.f);
    EXPECT_EQ(a.SpeedBoostRange.Min, 0.f);
    EXPECT_EQ(a.SpeedBoostRange.Max, 10.f);
    EXPECT_EQ(s.RateUs.DisplayAfter, 10);
    EXPECT_EQ(s.RateUs.PostponeDays, 15);
    EXPECT_EQ(s.Tutorial.MinMovementTime, 2.f);
    EXPECT_EQ(s.Tutorial.MinLookRotation, 360.f);
    EXPECT_EQ(s.Tutorial.StartDelay, 2.f);
}

TEST(Settings, BadFilesFailNamingTheFileAndTheField) {
    engine::World world({.contentDir = kFixtures});
    // Every listed text must occur in the error, whatever the wording around it. List positions
    // count from zero, so [3] is the fourth record, and keys are quoted as the file spells them.
    // The number 1e400 is above the largest double, about 1.8e308, and so cannot be held.
    const struct {
        const char* file;
        std::vector<std::string> mentions;
    } cases[] = {
        {"NotJson", {"NotJson.json", "not valid JSON"}},
        {"MissingHard", {"MissingHard.json", "'Dificulties'", "Hard"}},
        {"WrongKind", {"WrongKind.json", "'Player.WalkSpeed'", "expected a number"}},
        {"UnknownField", {"UnknownField.json", "'Dificulties[3].EnemyRespawnSeconds'", "unknown field"}},
        {"UnknownDifficulty", {"UnknownDifficulty.json", "'Dificulties[3].Type'", "Nightmare"}},
        {"NoSuchFile", {"NoSuchFile.json", "no such resource"}},
        {"NumberOverflow", {"NumberOverflow.json", "line 2", "out of range", "1e400"}},
        {"IntegerOverflow", {"IntegerOverflow.json", "'Attempts'", "out of the integer range"}},
        {"RepeatedKey", {"RepeatedKey.json", "key 'Attempts' appears twice"}},
    };
    for (const auto& c : cases) {
        GameSettings s;
        // A value unlike the default 5 tells apart a Load that resets its output from one that
        // leaves it untouched: 1234 must become 5 even when the file cannot be found.
        s.Attempts = 1234;
        std::string error;
        EXPECT_FALSE(SettingsManager::Load(world.assets(), std::string("Settings/") + c.file, s, error))
            << c.file;
        for (const std::string& m : c.mentions)
            EXPECT_NE(error.find(m), std::string::npos) << c.file << ": " << error;
        // Nothing half-loaded is handed out.
        EXPECT_EQ(s.Attempts, 5) << c.file;
        // In the cases that fail at record [3] three records come before it, so an empty list
        // shows that they were dropped as well.
        EXPECT_TRUE(s.Difficulties.empty()) << c.file;
    }
}

TEST(Settings, AMissingAssetLeavesEmptySettingsAndIsAContentError) {
    engine::World world({.contentDir = kFixtures}); // holds no Settings/GameSettings.json
    const SettingsManager& manager = SettingsManager::Of(world);
    // Asking a second time must not add another report: the world's content error has to equal the
    // one load error exactly.
    SettingsManager::Of(world);
    EXPECT_FALSE(manager.IsLoaded());
    EXPECT_NE(manager.LoadError().find("GameSettings.json"), std::string::npos) << manager.LoadError();
    EXPECT_TRUE(manager.GameSettings().Difficulties.empty());
    // Lookups work on the empty settings too and answer null, so code running after a failed load
    // needs that check.
    EXPECT_EQ(manager.GameSettings().GetDifficultySettings(EDifficulty::Easy), nullptr);
    EXPECT_EQ(world.contentError(), manager.LoadError());
}
