#pragma once
// What the user chose and what the game counts across runs, kept in the world's preferences
// store under fixed keys. The game mode alone lives in memory, with the world.
#include <optional>
#include <string_view>

#include "engine/data/Enum.h"
#include "engine/math/Math.h"
#include "game/core/Enums.h"

namespace engine {
class World;
}
namespace engine::prefs {
enum class ValueType;
}

namespace game {

class UserSettings {
public:
    enum class ERateUsState { NotSet = 0, Set = 1, Postponed = 2, Completed = 3 };

    // Chosen at the start screen; decides which stored difficulty is read and written.
    static EGameMode GetGameMode(const engine::World& world);
    static void SetGameMode(engine::World& world, EGameMode mode);

    // DEBUG while no mode is chosen.
    static EDifficulty GetDifficulty(engine::World& world);
    // Stores nothing while no mode is chosen.
    static void SetDifficulty(engine::World& world, EDifficulty difficulty);
    // Easy for the normal mode, Normal for the dark mode.
    static void ResetDifficulties(engine::World& world);

    static bool GetExtraLocks(engine::World& world);
    static void SetExtraLocks(engine::World& world, bool isOn);

    // (0, 0) means none stored.
    static engine::Vec2 GetLookSensitivity(engine::World& world);
    static void SetLookSensitivity(engine::World& world, const engine::Vec2& sensitivity);
    // Gamepad look speed-up per axis; negative means none stored.
    static engine::Vec2 GetSensitivityBoost(engine::World& world);
    static void SetSensitivityBoost(engine::World& world, const engine::Vec2& boost);
    // Seconds before the speed-up starts, per axis; negative means none stored.
    static engine::Vec2 GetSensitivityBoostAfter(engine::World& world);
    static void SetSensitivityBoostAfter(engine::World& world, const engine::Vec2& delay);

    // Off by default: a look axis turns the other way when on.
    static bool GetInvertLook(engine::World& world, bool vertical);
    static void SetInvertLook(engine::World& world, bool vertical, bool isOn);

    // On by default: the camera shakes when the game asks it to.
    static bool GetCameraShake(engine::World& world);
    static void SetCameraShake(engine::World& world, bool isOn);

    // The player camera's vertical field of view in degrees; 0 (the default) keeps the camera's own.
    static float GetFieldOfView(engine::World& world);
    static void SetFieldOfView(engine::World& world, float degrees);

    // Off by default: the crouch button then toggles; on, the player crouches while it is held.
    static bool GetHoldToCrouch(engine::World& world);
    static void SetHoldToCrouch(engine::World& world, bool isOn);

    // Multiplies the picture before gamma; 1 by default leaves it as it is.
    static float GetBrightness(engine::World& world);
    static void SetBrightness(engine::World& world, float brightness);

    // Off by default: captions for the scripted sounds and voices.
    static bool GetSubtitles(engine::World& world);
    static void SetSubtitles(engine::World& world, bool isOn);

    // Head-related filtering of 3-D sound: 0 (the default) leaves it to the sound driver, 1 asks
    // for it (headphones), 2 turns it off.
    static int GetHrtf(engine::World& world);
    static void SetHrtf(engine::World& world, int choice);

    // [0, 1]
    static float GetMusicVolume(engine::World& world);
    static void SetMusicVolume(engine::World& world, float volume);

    // Lives started over all runs of the game.
    static int GetAttempts(engine::World& world);
    // Adds to the stored total, which stops at the int range's ends.
    static void SetAttempts(engine::World& world, int attempts);

    // The attempts total at which the rate-us prompt is due.
    static int GetRateUsAttemptsLimit(engine::World& world);
    // Due `attempts` attempts from now (at most the int range's top); the state goes Set -> Postponed, anything else -> Set.
    static void SetRateUsAttemptsLimit(engine::World& world, int attempts);
    static ERateUsState GetRateUsState(engine::World& world);
    static void SetRateUsState(engine::World& world, ERateUsState state);

    // The tutorial is not offered: always finished, and nothing is stored.
    static bool GetIsTutorialFinished(engine::World&) { return true; }
    static void SetIsTutorialFinished(engine::World&, bool) {}

    // The type a key of these settings is stored with; none for a key they do not use.
    static std::optional<engine::prefs::ValueType> StoredType(std::string_view key);
};

const engine::EnumInfo& DescribeEnum(UserSettings::ERateUsState);

} // namespace game
