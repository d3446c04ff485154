/*
 * Checks that the static settings calls store each value under its own key, in its own type, and
 * fall back to the right default when nothing is stored. The calls take no store as an argument,
 * yet they must land in the preferences of the fixture's world, so the tests write through
 * UserSettings and then read the same store by raw key. That way a wrong key cannot hide behind a
 * getter and setter that agree with each other. The game mode is static and selects the difficulty
 * key, so the fixture resets it around each test. The store's dirty flag shows whether a call
 * really changed anything.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/prefs/Preferences.h"
#include "game/core/settings/UserSettings.h"

namespace {

using RateUs = UserSettings::ERateUsState;

// A fresh store in a fresh world, and the game mode of a new process.
class UserSettingsTest : public ::testing::Test {
protected:
    // The store goes in before the test body runs, because the default values and the exact key
    // count further down rely on starting with no keys.
    UserSettingsTest() {
        world.SetPreferences(std::make_unique<engine::prefs::Preferences>());
        UserSettings::GameMode = EGameMode::NotSet;
    }
    // The mode is static and outlives the fixture, so without this a later test in the same
    // process would start in the mode left here.
    ~UserSettingsTest() override { UserSettings::GameMode = EGameMode::NotSet; }
    engine::prefs::Preferences& store() { return world.prefs(); }

    engine::World world{{.contentDir = HORROR_CONTENT_DIR}};
};

} // namespace

// With nothing stored, the default difficulty depends on the mode: Easy in Normal, one named
// Normal in Dark.
TEST_F(UserSettingsTest, AFreshInstallReadsTheDefaults) {
    UserSettings::GameMode = EGameMode::Normal;
    EXPECT_EQ(UserSettings::GetDifficulty(), EDifficulty::Easy);
    UserSettings::GameMode = EGameMode::Dark;
    EXPECT_EQ(UserSettings::GetDifficulty(), EDifficulty::Normal);
    EXPECT_FALSE(UserSettings::GetExtraLocks());
    EXPECT_EQ(UserSettings::GetLookSensitivity(), engine::Vec2(0, 0));
    EXPECT_EQ(UserSettings::GetSensitivityBoost(), engine::Vec2(-1, -1));
    EXPECT_EQ(UserSettings::GetSensitivityBoostAfter(), engine::Vec2(-1, -1));
    EXPECT_EQ(UserSettings::GetMusicVolume(), 0.5f);
    EXPECT_EQ(UserSettings::GetAttempts(), 0);
    EXPECT_EQ(UserSettings::GetRateUsAttemptsLimit(), 0);
    EXPECT_EQ(UserSettings::GetRateUsState(), RateUs::NotSet);
    EXPECT_TRUE(UserSettings::GetIsTutorialFinished());
    // The tutorial flag reads true even after false is set, and the setter stores nothing, or the
    // dirty check below would fail.
    UserSettings::SetIsTutorialFinished(false);
    EXPECT_TRUE(UserSettings::GetIsTutorialFinished());
    // Reading writes nothing.
    EXPECT_FALSE(store().dirty());
}

// Each two-axis setting is split into two float keys, x under Horizontal and y under Vertical.
TEST_F(UserSettingsTest, ValuesLandUnderTheirKeysWithTheirTypes) {
    UserSettings::SetExtraLocks(true);
    UserSettings::SetLookSensitivity({12.5f, 7.25f});
    UserSettings::SetSensitivityBoost({2, 3});
    UserSettings::SetSensitivityBoostAfter({0.25f, 0.75f});
    UserSettings::SetMusicVolume(0.8f);
    UserSettings::SetRateUsState(RateUs::Completed);

    // All seven numbers differ, so swapped axes or mixed-up keys fail. The fallback of -99 makes a
    // missing key stand out.
    const struct {
        const char* key;
        float value;
    } floats[] = {{"HorizontalLookSensitivityTouch", 12.5f},
                  {"VerticalLookSensitivityTouch", 7.25f},
                  {"HorizontalSensitivityBoost", 2},
                  {"VerticalSensitivityBoost", 3},
                  {"HorizontalSensitivityBoostAfter", 0.25f},
                  {"VerticalSensitivityBoostAfter", 0.75f},
                  {"MusicVolume", 0.8f}};
    for (const auto& f : floats)
        EXPECT_EQ(store().GetFloat(f.key, -99), f.value) << f.key;
    EXPECT_EQ(store().GetInt("ExtraLocks", -99), 1);
    EXPECT_EQ(store().GetInt("RateUsState", -99), 3);

    EXPECT_TRUE(UserSettings::GetExtraLocks());
    EXPECT_EQ(UserSettings::GetLookSensitivity(), engine::Vec2(12.5f, 7.25f));
    EXPECT_EQ(UserSettings::GetSensitivityBoost(), engine::Vec2(2, 3));
    EXPECT_EQ(UserSettings::GetSensitivityBoostAfter(), engine::Vec2(0.25f, 0.75f));
    EXPECT_EQ(UserSettings::GetMusicVolume(), 0.8f);
    UserSettings::SetExtraLocks(false);
    // Off is written as 0 and the key stays; had it been removed, -99 would come back.
    EXPECT_EQ(store().GetInt("ExtraLocks", -99), 0);
    // Any non-zero stored value is on.
    store().SetInt("ExtraLocks", 7);
    EXPECT_TRUE(UserSettings::GetExtraLocks());
}

TEST_F(UserSettingsTest, DifficultyFollowsTheGameMode) {
    // No mode chosen: the director's own difficulty, and nothing is stored.
    EXPECT_EQ(UserSettings::GetDifficulty(), EDifficulty::DEBUG);
    UserSettings::SetDifficulty(EDifficulty::Hard);
    EXPECT_FALSE(store().HasKey("DifficultyNormalMode"));
    EXPECT_FALSE(store().HasKey("DifficultyDarkMode"));
    EXPECT_FALSE(store().dirty());

    UserSettings::GameMode = EGameMode::Normal;
    UserSettings::SetDifficulty(EDifficulty::Hard);
    UserSettings::GameMode = EGameMode::Dark;
    UserSettings::SetDifficulty(EDifficulty::Practice);
    // Practice is stored as 0, so the fallback has to be -1 to tell it from a missing key.
    EXPECT_EQ(store().GetInt("DifficultyNormalMode", -1), 3);
    EXPECT_EQ(store().GetInt("DifficultyDarkMode", -1), 0);
    EXPECT_EQ(UserSettings::GetDifficulty(), EDifficulty::Practice);
    UserSettings::GameMode = EGameMode::Normal;
    EXPECT_EQ(UserSettings::GetDifficulty(), EDifficulty::Hard);

    // Both keys are rewritten whatever the current mode: Normal goes from 3 to 1 and Dark from 0
    // to 2.
    UserSettings::ResetDifficulties();
    EXPECT_EQ(store().GetInt("DifficultyNormalMode", -1), 1);
    EXPECT_EQ(store().GetInt("DifficultyDarkMode", -1), 2);

    // A mode number out of range reads as Easy; DEBUG is the answer for NotSet.
    UserSettings::GameMode = static_cast<EGameMode>(7);
    EXPECT_EQ(UserSettings::GetDifficulty(), EDifficulty::Easy);
}

// The argument is an increment, not a new total: 1 + 1 = 2, then 2 + 5 = 7.
TEST_F(UserSettingsTest, SetAttemptsAddsToTheStoredTotal) {
    UserSettings::SetAttempts(1);
    UserSettings::SetAttempts(1);
    EXPECT_EQ(UserSettings::GetAttempts(), 2);
    UserSettings::SetAttempts(5);
    EXPECT_EQ(store().GetInt("Attempts", -1), 7);
}

// The limit setter takes a distance from the current attempts, stores the sum, and moves the state
// as a side effect.
TEST_F(UserSettingsTest, RateUsLimitCountsFromTheAttemptsAndMovesTheState) {
    UserSettings::SetAttempts(4);
    // First check at the start screen: due 10 attempts from now.
    UserSettings::SetRateUsAttemptsLimit(10);
    EXPECT_EQ(UserSettings::GetRateUsAttemptsLimit(), 14);
    EXPECT_EQ(store().GetInt("RateUs", -1), 14);
    EXPECT_EQ(UserSettings::GetRateUsState(), RateUs::Set);

    // The attempts are now 4 + 10 = 14, so the new limit is 14 + 15 = 29.
    UserSettings::SetAttempts(10);
    UserSettings::SetRateUsAttemptsLimit(15); // "later"
    EXPECT_EQ(UserSettings::GetRateUsAttemptsLimit(), 29);
    EXPECT_EQ(UserSettings::GetRateUsState(), RateUs::Postponed);

    // From Postponed the next call goes back to Set, so repeated calls alternate between the two.
    UserSettings::SetRateUsAttemptsLimit(15);
    EXPECT_EQ(UserSettings::GetRateUsState(), RateUs::Set);
    UserSettings::SetRateUsState(RateUs::Completed);
    EXPECT_EQ(UserSettings::GetRateUsState(), RateUs::Completed);
}

TEST_F(UserSettingsTest, WritingTheSameValuesLeavesNothingToSave) {
    UserSettings::ResetDifficulties();
    UserSettings::SetMusicVolume(0.3f);
    UserSettings::SetLookSensitivity({15, 15});
    UserSettings::SetAttempts(2);
    store().Save();
    UserSettings::ResetDifficulties();
    UserSettings::SetMusicVolume(0.3f);
    UserSettings::SetLookSensitivity({15, 15});
    // Attempts add up, so the repeat has to be 0; another 2 would make 4 and leave the store
    // dirty.
    UserSettings::SetAttempts(0);
    EXPECT_FALSE(store().dirty());
}

// The command line writes a known key in the type listed for it; a key missing from the list, or
// listed with another type, would be stored where the game never reads it.
TEST_F(UserSettingsTest, EveryKeyTheSettingsWriteIsListedWithItsType) {
    // Each mode has a difficulty key of its own, so both modes are needed to get both keys
    // written.
    for (EGameMode mode : {EGameMode::Normal, EGameMode::Dark}) {
        UserSettings::GameMode = mode;
        UserSettings::SetDifficulty(EDifficulty::Hard);
    }
    UserSettings::SetExtraLocks(true);
    UserSettings::SetLookSensitivity({1, 2});
    UserSettings::SetSensitivityBoost({1, 2});
    UserSettings::SetSensitivityBoostAfter({1, 2});
    UserSettings::SetMusicVolume(0.25f);
    UserSettings::SetAttempts(1);
    UserSettings::SetRateUsAttemptsLimit(3);
    // Two difficulties, the locks, three pairs of floats, the volume and the attempts make 11; the
    // limit call adds two more, the limit and the state.
    ASSERT_EQ(store().values().size(), 13u);
    for (const auto& [key, value] : store().values()) {
        const auto type = UserSettings::StoredType(key);
        ASSERT_TRUE(type) << key;
        EXPECT_EQ(static_cast<size_t>(*type), value.index()) << key; // Int, Float, String in variant order
    }
    EXPECT_FALSE(UserSettings::StoredType("NotASetting"));
}
