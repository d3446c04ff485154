/*
 * Checks the player's saved choices, which UserSettings reads and writes through static functions
 * in the preferences store of the world passed in. Tests compare its getters and setters with the
 * raw store, so key names, stored types and numbers are pinned too. Difficulty depends on the game
 * mode set before it, and the attempts total feeds the rate-us limit, so the order of calls
 * matters there.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/world/World.h"
#include "engine/prefs/Preferences.h"
#include "game/core/settings/UserSettings.h"

using namespace game;

namespace {

using RateUs = UserSettings::ERateUsState;

// A fresh store in a fresh world, with no game mode chosen yet.
class UserSettingsTest : public ::testing::Test {
protected:
    // Hands the world a new empty store and its ownership, so values saved elsewhere cannot reach
    // a test.
    UserSettingsTest() { world.SetPreferences(std::make_unique<engine::prefs::Preferences>()); }
    engine::prefs::Preferences& store() { return world.prefs(); }

    engine::World world{{.contentDir = HORROR_CONTENT_DIR}};
};

} // namespace

TEST_F(UserSettingsTest, AFreshInstallReadsTheDefaults) {
    UserSettings::SetGameMode(world, EGameMode::Normal);
    EXPECT_EQ(UserSettings::GetDifficulty(world), EDifficulty::Easy);
    UserSettings::SetGameMode(world, EGameMode::Dark);
    EXPECT_EQ(UserSettings::GetDifficulty(world), EDifficulty::Normal);
    EXPECT_FALSE(UserSettings::GetExtraLocks(world));
    EXPECT_EQ(UserSettings::GetLookSensitivity(world), engine::Vec2(0, 0));
    // Unset values differ: look sensitivity reads 0 and the boosts read -1, so a caller has to
    // test for the right one.
    EXPECT_EQ(UserSettings::GetSensitivityBoost(world), engine::Vec2(-1, -1));
    EXPECT_EQ(UserSettings::GetSensitivityBoostAfter(world), engine::Vec2(-1, -1));
    EXPECT_EQ(UserSettings::GetMusicVolume(world), 0.5f);
    EXPECT_EQ(UserSettings::GetAttempts(world), 0);
    EXPECT_EQ(UserSettings::GetRateUsAttemptsLimit(world), 0);
    EXPECT_EQ(UserSettings::GetRateUsState(world), RateUs::NotSet);
    EXPECT_TRUE(UserSettings::GetIsTutorialFinished(world));
    // The setter has no effect the getter shows, and the store stays unmarked below. The same
    // check covers SetGameMode, so the mode is not kept in the store.
    UserSettings::SetIsTutorialFinished(world, false);
    EXPECT_TRUE(UserSettings::GetIsTutorialFinished(world));
    // Reading writes nothing.
    EXPECT_FALSE(store().dirty());
}

TEST_F(UserSettingsTest, ValuesLandUnderTheirKeysWithTheirTypes) {
    UserSettings::SetExtraLocks(world, true);
    UserSettings::SetLookSensitivity(world, {12.5f, 7.25f});
    UserSettings::SetSensitivityBoost(world, {2, 3});
    UserSettings::SetSensitivityBoostAfter(world, {0.25f, 0.75f});
    UserSettings::SetMusicVolume(world, 0.8f);
    UserSettings::SetRateUsState(world, RateUs::Completed);

    // The x part goes under the Horizontal key and y under the Vertical one; the two halves differ
    // so that a swap would show. The fallback -99 is none of the expected values, so a missing key
    // cannot pass.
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
    // The enum is stored as its number, so reordering its members would change the meaning of
    // values already saved.
    EXPECT_EQ(store().GetInt("RateUsState", -99), 3);

    EXPECT_TRUE(UserSettings::GetExtraLocks(world));
    EXPECT_EQ(UserSettings::GetLookSensitivity(world), engine::Vec2(12.5f, 7.25f));
    EXPECT_EQ(UserSettings::GetSensitivityBoost(world), engine::Vec2(2, 3));
    EXPECT_EQ(UserSettings::GetSensitivityBoostAfter(world), engine::Vec2(0.25f, 0.75f));
    EXPECT_EQ(UserSettings::GetMusicVolume(world), 0.8f);
    UserSettings::SetExtraLocks(world, false);
    EXPECT_EQ(store().GetInt("ExtraLocks", -99), 0);
    // Any non-zero stored value is on.
    store().SetInt("ExtraLocks", 7);
    EXPECT_TRUE(UserSettings::GetExtraLocks(world));
}

TEST_F(UserSettingsTest, DifficultyFollowsTheGameMode) {
    // No mode chosen: the director's own difficulty, and nothing is stored.
    EXPECT_EQ(UserSettings::GetDifficulty(world), EDifficulty::DEBUG);
    // Without a mode there is no key to write to, so the choice is dropped silently.
    UserSettings::SetDifficulty(world, EDifficulty::Hard);
    EXPECT_FALSE(store().HasKey("DifficultyNormalMode"));
    EXPECT_FALSE(store().HasKey("DifficultyDarkMode"));
    EXPECT_FALSE(store().dirty());

    UserSettings::SetGameMode(world, EGameMode::Normal);
    UserSettings::SetDifficulty(world, EDifficulty::Hard);
    UserSettings::SetGameMode(world, EGameMode::Dark);
    UserSettings::SetDifficulty(world, EDifficulty::Practice);
    // Each mode has its own key: Hard is stored as 3 for Normal, Practice as 0 for Dark. Switching
    // back therefore finds Hard again instead of the later choice.
    EXPECT_EQ(store().GetInt("DifficultyNormalMode", -1), 3);
    EXPECT_EQ(store().GetInt("DifficultyDarkMode", -1), 0);
    EXPECT_EQ(UserSettings::GetDifficulty(world), EDifficulty::Practice);
    UserSettings::SetGameMode(world, EGameMode::Normal);
    EXPECT_EQ(UserSettings::GetDifficulty(world), EDifficulty::Hard);

    // Writes both keys whatever the current mode, with the values a fresh install reads: Easy as
    // 1, Normal as 2.
    UserSettings::ResetDifficulties(world);
    EXPECT_EQ(store().GetInt("DifficultyNormalMode", -1), 1);
    EXPECT_EQ(store().GetInt("DifficultyDarkMode", -1), 2);

    UserSettings::SetGameMode(world, static_cast<EGameMode>(7));
    EXPECT_EQ(UserSettings::GetDifficulty(world), EDifficulty::Easy);
}

// The argument is an increment despite the name: 1, 1 and 5 give 7. Passing a running total would
// count earlier attempts again.
TEST_F(UserSettingsTest, SetAttemptsAddsToTheStoredTotal) {
    UserSettings::SetAttempts(world, 1);
    UserSettings::SetAttempts(world, 1);
    EXPECT_EQ(UserSettings::GetAttempts(world), 2);
    UserSettings::SetAttempts(world, 5);
    EXPECT_EQ(store().GetInt("Attempts", -1), 7);
}

TEST_F(UserSettingsTest, RateUsLimitCountsFromTheAttemptsAndMovesTheState) {
    UserSettings::SetAttempts(world, 4);
    // First check at the start screen: due 10 attempts from now.
    UserSettings::SetRateUsAttemptsLimit(world, 10);
    EXPECT_EQ(UserSettings::GetRateUsAttemptsLimit(world), 14);
    EXPECT_EQ(store().GetInt("RateUs", -1), 14);
    EXPECT_EQ(UserSettings::GetRateUsState(world), RateUs::Set);

    // Adds to the 4 already there, making 14, so the next limit is 14 + 15 = 29. Asking again
    // moves the state from Set to Postponed, and a further call moves it back to Set.
    UserSettings::SetAttempts(world, 10);
    UserSettings::SetRateUsAttemptsLimit(world, 15); // "later"
    EXPECT_EQ(UserSettings::GetRateUsAttemptsLimit(world), 29);
    EXPECT_EQ(UserSettings::GetRateUsState(world), RateUs::Postponed);

    UserSettings::SetRateUsAttemptsLimit(world, 15);
    EXPECT_EQ(UserSettings::GetRateUsState(world), RateUs::Set);
    UserSettings::SetRateUsState(world, RateUs::Completed);
    EXPECT_EQ(UserSettings::GetRateUsState(world), RateUs::Completed);
}

TEST_F(UserSettingsTest, WritingTheSameValuesLeavesNothingToSave) {
    UserSettings::ResetDifficulties(world);
    UserSettings::SetMusicVolume(world, 0.3f);
    UserSettings::SetLookSensitivity(world, {15, 15});
    UserSettings::SetAttempts(world, 2);
    store().Save();
    UserSettings::ResetDifficulties(world);
    UserSettings::SetMusicVolume(world, 0.3f);
    UserSettings::SetLookSensitivity(world, {15, 15});
    // Zero is the value that changes nothing here; repeating the 2 would add up to 4 and mark the
    // store for saving.
    UserSettings::SetAttempts(world, 0);
    EXPECT_FALSE(store().dirty());
}

// The command line writes a known key in the type listed for it; a key missing from the list, or
// listed with another type, would be stored where the game never reads it.
TEST_F(UserSettingsTest, EveryKeyTheSettingsWriteIsListedWithItsType) {
    for (EGameMode mode : {EGameMode::Normal, EGameMode::Dark}) {
        UserSettings::SetGameMode(world, mode);
        UserSettings::SetDifficulty(world, EDifficulty::Hard);
    }
    UserSettings::SetExtraLocks(world, true);
    UserSettings::SetLookSensitivity(world, {1, 2});
    UserSettings::SetSensitivityBoost(world, {1, 2});
    UserSettings::SetSensitivityBoostAfter(world, {1, 2});
    UserSettings::SetMusicVolume(world, 0.25f);
    UserSettings::SetAttempts(world, 1);
    UserSettings::SetRateUsAttemptsLimit(world, 3);
    // Thirteen keys: two difficulties, ExtraLocks, six from the three vectors, MusicVolume,
    // Attempts, RateUs and RateUsState, the last two from one call. A new setting has to be
    // written above and counted here, or its type goes unchecked.
    ASSERT_EQ(store().values().size(), 13u);
    for (const auto& [key, value] : store().values()) {
        const auto type = UserSettings::StoredType(key);
        ASSERT_TRUE(type) << key;
        EXPECT_EQ(static_cast<size_t>(*type), value.index()) << key; // Int, Float, String in variant order
    }
    EXPECT_FALSE(UserSettings::StoredType("NotASetting"));
}
