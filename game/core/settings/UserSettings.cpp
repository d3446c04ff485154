/*
 * Keeps the player's choices and running totals in the world's preferences, one key per value, and
 * the current game mode in memory beside them. Nothing is cached: each getter reads the
 * preferences again and supplies its own fallback for a key that was never written. The four small
 * read and write helpers are the only code here that touches the preferences, and on/off choices
 * pass through them as the ints 0 and 1. Difficulty depends on the game mode, so SetGameMode has
 * to come before GetDifficulty or SetDifficulty. The rate-us limit is likewise built on the
 * attempts total stored at that moment.
 */
#include "game/core/settings/UserSettings.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/world/World.h"
#include "engine/prefs/Preferences.h"

namespace game {

namespace {
// Made once: most keys are too long for the small-string buffer, and a read must not allocate.
const std::string kDifficultyNormalMode = "DifficultyNormalMode";
// These strings are the names the values are stored under. Changing one cuts the player off from
// the value already saved, and the getter goes back to its fallback.
const std::string kDifficultyDarkMode = "DifficultyDarkMode";
const std::string kExtraLocks = "ExtraLocks";
// The stored names of the two look sensitivities end in "Touch", although the constants do not.
const std::string kHorizontalLookSensitivity = "HorizontalLookSensitivityTouch";
const std::string kVerticalLookSensitivity = "VerticalLookSensitivityTouch";
const std::string kHorizontalBoost = "HorizontalSensitivityBoost";
const std::string kVerticalBoost = "VerticalSensitivityBoost";
const std::string kHorizontalBoostAfter = "HorizontalSensitivityBoostAfter";
const std::string kVerticalBoostAfter = "VerticalSensitivityBoostAfter";
const std::string kMusicVolume = "MusicVolume";
const std::string kInvertLookHorizontal = "InvertLookHorizontal";
const std::string kInvertLookVertical = "InvertLookVertical";
const std::string kCameraShake = "CameraShake";
const std::string kFieldOfView = "FieldOfView";
const std::string kHoldToCrouch = "HoldToCrouch";
const std::string kBrightness = "Brightness";
const std::string kSubtitles = "Subtitles";
const std::string kHrtf = "Hrtf";
const std::string kAttempts = "Attempts";
const std::string kRateUs = "RateUs";
const std::string kRateUsState = "RateUsState";

// Used both as the fallback for a mode with no stored difficulty and as the value
// ResetDifficulties writes, so a reset looks the same as a fresh start.
constexpr int kDefaultNormalModeDifficulty = static_cast<int>(EDifficulty::Easy);
constexpr int kDefaultDarkModeDifficulty = static_cast<int>(EDifficulty::Normal);

int ReadInt(engine::World& world, const std::string& key, int fallback) {
    return world.prefs().GetInt(key, fallback);
}

float ReadFloat(engine::World& world, const std::string& key, float fallback) {
    return world.prefs().GetFloat(key, fallback);
}

void WriteInt(engine::World& world, const std::string& key, int value) {
    world.prefs().SetInt(key, value);
}

void WriteFloat(engine::World& world, const std::string& key, float value) {
    world.prefs().SetFloat(key, value);
}

// Totals stick at the int range's ends: a wrapped total would bring the rate-us prompt back at once.
int SaturatingAdd(int a, int b) {
    // One operand is widened first, so the sum is made in 64 bits and cannot overflow before the
    // checks. With a 32-bit int, 2147483640 + 10 gives 2147483650, which is cut to 2147483647.
    const int64_t sum = int64_t{a} + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

// The in-memory part, one per world.
struct Memory {
    // Not written to the preferences: a new world starts at NotSet until SetGameMode is called for
    // it.
    EGameMode gameMode = EGameMode::NotSet;
};
} // namespace

// Tells which type a key is stored as, or nullopt for a key not used here. The rows must agree
// with the helper each getter and setter uses: Int for ReadInt and WriteInt, Float for ReadFloat
// and WriteFloat. A new setting needs a row here as well as its constant. The table holds the
// constants' addresses, so no string is copied to build it.
std::optional<engine::prefs::ValueType> UserSettings::StoredType(std::string_view key) {
    using engine::prefs::ValueType;
    static const std::pair<const std::string*, ValueType> keys[] = {
        {&kDifficultyNormalMode, ValueType::Int},
        {&kDifficultyDarkMode, ValueType::Int},
        {&kExtraLocks, ValueType::Int},
        {&kHorizontalLookSensitivity, ValueType::Float},
        {&kVerticalLookSensitivity, ValueType::Float},
        {&kHorizontalBoost, ValueType::Float},
        {&kVerticalBoost, ValueType::Float},
        {&kHorizontalBoostAfter, ValueType::Float},
        {&kVerticalBoostAfter, ValueType::Float},
        {&kMusicVolume, ValueType::Float},
        {&kAttempts, ValueType::Int},
        {&kRateUs, ValueType::Int},
        {&kRateUsState, ValueType::Int},
        {&kInvertLookHorizontal, ValueType::Int},
        {&kInvertLookVertical, ValueType::Int},
        {&kCameraShake, ValueType::Int},
        {&kFieldOfView, ValueType::Float},
        {&kHoldToCrouch, ValueType::Int},
        {&kBrightness, ValueType::Float},
        {&kSubtitles, ValueType::Int},
        {&kHrtf, ValueType::Int},
    };
    for (const auto& [name, type] : keys)
        if (*name == key) return type;
    return std::nullopt;
}

// A world whose mode was never set has no Memory yet; reading reports NotSet and does not create
// one.
EGameMode UserSettings::GetGameMode(const engine::World& world) {
    const Memory* m = world.services().Get<Memory>();
    return m ? m->gameMode : EGameMode::NotSet;
}

void UserSettings::SetGameMode(engine::World& world, EGameMode mode) {
    Memory* m = world.services().Get<Memory>();
    // The first call for a world creates its Memory; later calls change that same object.
    if (!m) m = &world.services().Set(std::make_shared<Memory>());
    m->gameMode = mode;
}

// The numbers are also what SetRateUsState stores, so renumbering a state would change the meaning
// of values already saved.
const engine::EnumInfo& DescribeEnum(UserSettings::ERateUsState) {
    static const engine::EnumInfo info{"ERateUsState",
                                       {{"NotSet", 0}, {"Set", 1}, {"Postponed", 2}, {"Completed", 3}}};
    return info;
}

// Each mode remembers its own difficulty, so switching modes brings back the one last chosen
// there. Without a mode the preferences are not read and the answer is DEBUG.
EDifficulty UserSettings::GetDifficulty(engine::World& world) {
    switch (GetGameMode(world)) {
    case EGameMode::Normal:
        return static_cast<EDifficulty>(ReadInt(world, kDifficultyNormalMode, kDefaultNormalModeDifficulty));
    case EGameMode::Dark:
        return static_cast<EDifficulty>(ReadInt(world, kDifficultyDarkMode, kDefaultDarkModeDifficulty));
    case EGameMode::NotSet:
        return EDifficulty::DEBUG;
    }
    // Reached only when the mode holds a value outside the cases above.
    return EDifficulty::Easy;
}

void UserSettings::SetDifficulty(engine::World& world, EDifficulty difficulty) {
    switch (GetGameMode(world)) {
    case EGameMode::Normal:
        WriteInt(world, kDifficultyNormalMode, static_cast<int>(difficulty));
        break;
    case EGameMode::Dark:
        WriteInt(world, kDifficultyDarkMode, static_cast<int>(difficulty));
        break;
    // With no mode there is no key to write to, so the choice is dropped and GetDifficulty goes on
    // returning DEBUG.
    case EGameMode::NotSet:
        break;
    }
}

// Writes both modes' keys whatever the current mode is, and leaves the mode itself alone.
void UserSettings::ResetDifficulties(engine::World& world) {
    WriteInt(world, kDifficultyNormalMode, kDefaultNormalModeDifficulty);
    WriteInt(world, kDifficultyDarkMode, kDefaultDarkModeDifficulty);
}

bool UserSettings::GetExtraLocks(engine::World& world) {
    return ReadInt(world, kExtraLocks, 0) != 0;
}
void UserSettings::SetExtraLocks(engine::World& world, bool isOn) {
    WriteInt(world, kExtraLocks, isOn ? 1 : 0);
}

// An axis with nothing stored reads as 0. The defaults in GameSettings are not applied here, so
// filling them in is left to the caller.
engine::Vec2 UserSettings::GetLookSensitivity(engine::World& world) {
    return {ReadFloat(world, kHorizontalLookSensitivity, 0), ReadFloat(world, kVerticalLookSensitivity, 0)};
}

void UserSettings::SetLookSensitivity(engine::World& world, const engine::Vec2& sensitivity) {
    WriteFloat(world, kHorizontalLookSensitivity, sensitivity.x);
    WriteFloat(world, kVerticalLookSensitivity, sensitivity.y);
}

// The fallback is -1 and not 0, because 0 lies inside the default SpeedBoostRange of 0 to 10 and
// could be a real choice. A negative axis therefore stands for nothing stored.
engine::Vec2 UserSettings::GetSensitivityBoost(engine::World& world) {
    return {ReadFloat(world, kHorizontalBoost, -1), ReadFloat(world, kVerticalBoost, -1)};
}

void UserSettings::SetSensitivityBoost(engine::World& world, const engine::Vec2& boost) {
    WriteFloat(world, kHorizontalBoost, boost.x);
    WriteFloat(world, kVerticalBoost, boost.y);
}

// Uses -1 for the same reason: a delay of 0 is within the default SpeedBoostAfterRange of 0 to 1.
engine::Vec2 UserSettings::GetSensitivityBoostAfter(engine::World& world) {
    return {ReadFloat(world, kHorizontalBoostAfter, -1), ReadFloat(world, kVerticalBoostAfter, -1)};
}

void UserSettings::SetSensitivityBoostAfter(engine::World& world, const engine::Vec2& delay) {
    WriteFloat(world, kHorizontalBoostAfter, delay.x);
    WriteFloat(world, kVerticalBoostAfter, delay.y);
}

// Reading and writing treat a number outside 0 to 2 differently. A stored 5 reads as 0, while
// SetHrtf(5) stores 2 and SetHrtf(-1) stores 0.
int UserSettings::GetHrtf(engine::World& world) {
    const int choice = ReadInt(world, kHrtf, 0);
    return choice >= 0 && choice <= 2 ? choice : 0;
}
void UserSettings::SetHrtf(engine::World& world, int choice) {
    WriteInt(world, kHrtf, std::clamp(choice, 0, 2));
}

float UserSettings::GetMusicVolume(engine::World& world) {
    return ReadFloat(world, kMusicVolume, 0.5f);
}
void UserSettings::SetMusicVolume(engine::World& world, float volume) {
    WriteFloat(world, kMusicVolume, volume);
}

int UserSettings::GetAttempts(engine::World& world) {
    return ReadInt(world, kAttempts, 0);
}
// Adds to the stored total instead of replacing it: with 7 stored, passing 3 leaves 10. Passing
// the new total would count the earlier attempts twice.
void UserSettings::SetAttempts(engine::World& world, int attempts) {
    WriteInt(world, kAttempts, SaturatingAdd(GetAttempts(world), attempts));
}

int UserSettings::GetRateUsAttemptsLimit(engine::World& world) {
    return ReadInt(world, kRateUs, 0);
}

// The argument counts from now, but the stored limit is an absolute total: at 20 attempts, passing
// 10 stores 30, to be compared with GetAttempts. Each call also moves the state: Set becomes
// Postponed, and any other state becomes Set. Calling it twice for one event would therefore
// change both the limit's state and its meaning to the caller.
void UserSettings::SetRateUsAttemptsLimit(engine::World& world, int attempts) {
    WriteInt(world, kRateUs, SaturatingAdd(GetAttempts(world), attempts));
    SetRateUsState(world,
                   GetRateUsState(world) == ERateUsState::Set ? ERateUsState::Postponed : ERateUsState::Set);
}

UserSettings::ERateUsState UserSettings::GetRateUsState(engine::World& world) {
    return static_cast<ERateUsState>(ReadInt(world, kRateUsState, static_cast<int>(ERateUsState::NotSet)));
}

void UserSettings::SetRateUsState(engine::World& world, ERateUsState state) {
    WriteInt(world, kRateUsState, static_cast<int>(state));
}

// Each axis has its own key, so inverting one leaves the other as it was.
bool UserSettings::GetInvertLook(engine::World& world, bool vertical) {
    return ReadInt(world, vertical ? kInvertLookVertical : kInvertLookHorizontal, 0) != 0;
}

void UserSettings::SetInvertLook(engine::World& world, bool vertical, bool isOn) {
    WriteInt(world, vertical ? kInvertLookVertical : kInvertLookHorizontal, isOn ? 1 : 0);
}

// On until the player turns it off, unlike the other switches here, which start off.
bool UserSettings::GetCameraShake(engine::World& world) {
    return ReadInt(world, kCameraShake, 1) != 0;
}

void UserSettings::SetCameraShake(engine::World& world, bool isOn) {
    WriteInt(world, kCameraShake, isOn ? 1 : 0);
}

// Returns 0 when no angle was stored; no default angle is supplied here.
float UserSettings::GetFieldOfView(engine::World& world) {
    return ReadFloat(world, kFieldOfView, 0);
}

void UserSettings::SetFieldOfView(engine::World& world, float degrees) {
    WriteFloat(world, kFieldOfView, degrees);
}

bool UserSettings::GetHoldToCrouch(engine::World& world) {
    return ReadInt(world, kHoldToCrouch, 0) != 0;
}

void UserSettings::SetHoldToCrouch(engine::World& world, bool isOn) {
    WriteInt(world, kHoldToCrouch, isOn ? 1 : 0);
}

float UserSettings::GetBrightness(engine::World& world) {
    return ReadFloat(world, kBrightness, 1);
}

// Stored as given, with no range check; the same holds for the music volume and the field of view.
void UserSettings::SetBrightness(engine::World& world, float brightness) {
    WriteFloat(world, kBrightness, brightness);
}

bool UserSettings::GetSubtitles(engine::World& world) {
    return ReadInt(world, kSubtitles, 0) != 0;
}

void UserSettings::SetSubtitles(engine::World& world, bool isOn) {
    WriteInt(world, kSubtitles, isOn ? 1 : 0);
}

} // namespace game
