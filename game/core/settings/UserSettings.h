#pragma once
// What the user chose and what the game counts across runs, kept in the current world's
// preferences store under fixed keys. The game mode alone lives in memory, for the process.
#include <optional>
#include <string_view>

#include "engine/data/Enum.h"
#include "engine/math/Math.h"
#include "game/core/Enums.h"

namespace engine::prefs {
enum class ValueType;
}

class UserSettings {
public:
    enum class ERateUsState { NotSet = 0, Set = 1, Postponed = 2, Completed = 3 };

    // Chosen at the start screen; decides which stored difficulty is read and written.
    inline static EGameMode GameMode = EGameMode::NotSet;

    // DEBUG while no mode is chosen.
    static EDifficulty GetDifficulty();
    // Stores nothing while no mode is chosen.
    static void SetDifficulty(EDifficulty difficulty);
    // Easy for the normal mode, Normal for the dark mode.
    static void ResetDifficulties();

    static bool GetExtraLocks();
    static void SetExtraLocks(bool isOn);

    // (0, 0) means none stored.
    static engine::Vec2 GetLookSensitivity();
    static void SetLookSensitivity(const engine::Vec2& sensitivity);
    // Gamepad look speed-up per axis; negative means none stored.
    static engine::Vec2 GetSensitivityBoost();
    static void SetSensitivityBoost(const engine::Vec2& boost);
    // Seconds before the speed-up starts, per axis; negative means none stored.
    static engine::Vec2 GetSensitivityBoostAfter();
    static void SetSensitivityBoostAfter(const engine::Vec2& delay);

    // [0, 1]
    static float GetMusicVolume();
    static void SetMusicVolume(float volume);

    // Lives started over all runs of the game.
    static int GetAttempts();
    // Adds to the stored total.
    static void SetAttempts(int attempts);

    // The attempts total at which the rate-us prompt is due.
    static int GetRateUsAttemptsLimit();
    // Due `attempts` attempts from now; the state goes Set -> Postponed, anything else -> Set.
    static void SetRateUsAttemptsLimit(int attempts);
    static ERateUsState GetRateUsState();
    static void SetRateUsState(ERateUsState state);

    // The tutorial is not offered: always finished, and nothing is stored.
    static bool GetIsTutorialFinished() { return true; }
    static void SetIsTutorialFinished(bool) {}

    // The type a key of these settings is stored with; none for a key they do not use.
    static std::optional<engine::prefs::ValueType> StoredType(std::string_view key);
};

const engine::EnumInfo& DescribeEnum(UserSettings::ERateUsState);
