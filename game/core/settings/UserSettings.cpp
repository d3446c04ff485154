#include "game/core/settings/UserSettings.h"

#include <string>

#include "engine/core/World.h"
#include "engine/prefs/Preferences.h"

namespace {
// Made once: most keys are too long for the small-string buffer, and a read must not allocate.
const std::string kDifficultyNormalMode = "DifficultyNormalMode";
const std::string kDifficultyDarkMode = "DifficultyDarkMode";
const std::string kExtraLocks = "ExtraLocks";
const std::string kHorizontalLookSensitivity = "HorizontalLookSensitivityTouch";
const std::string kVerticalLookSensitivity = "VerticalLookSensitivityTouch";
const std::string kHorizontalBoost = "HorizontalSensitivityBoost";
const std::string kVerticalBoost = "VerticalSensitivityBoost";
const std::string kHorizontalBoostAfter = "HorizontalSensitivityBoostAfter";
const std::string kVerticalBoostAfter = "VerticalSensitivityBoostAfter";
const std::string kMusicVolume = "MusicVolume";
const std::string kAttempts = "Attempts";
const std::string kRateUs = "RateUs";
const std::string kRateUsState = "RateUsState";

constexpr int kDefaultNormalModeDifficulty = static_cast<int>(EDifficulty::Easy);
constexpr int kDefaultDarkModeDifficulty = static_cast<int>(EDifficulty::Normal);

// Without a world there is no store: reads give their defaults and writes are dropped.
engine::prefs::Preferences* Store() {
    engine::World* world = engine::World::Current();
    return world ? &world->prefs() : nullptr;
}

int ReadInt(const std::string& key, int fallback) {
    const engine::prefs::Preferences* s = Store();
    return s ? s->GetInt(key, fallback) : fallback;
}

float ReadFloat(const std::string& key, float fallback) {
    const engine::prefs::Preferences* s = Store();
    return s ? s->GetFloat(key, fallback) : fallback;
}

void WriteInt(const std::string& key, int value) {
    if (engine::prefs::Preferences* s = Store()) s->SetInt(key, value);
}

void WriteFloat(const std::string& key, float value) {
    if (engine::prefs::Preferences* s = Store()) s->SetFloat(key, value);
}
} // namespace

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
    };
    for (const auto& [name, type] : keys)
        if (*name == key) return type;
    return std::nullopt;
}

const engine::EnumInfo& DescribeEnum(UserSettings::ERateUsState) {
    static const engine::EnumInfo info{"ERateUsState",
                                       {{"NotSet", 0}, {"Set", 1}, {"Postponed", 2}, {"Completed", 3}}};
    return info;
}

EDifficulty UserSettings::GetDifficulty() {
    switch (GameMode) {
    case EGameMode::Normal:
        return static_cast<EDifficulty>(ReadInt(kDifficultyNormalMode, kDefaultNormalModeDifficulty));
    case EGameMode::Dark:
        return static_cast<EDifficulty>(ReadInt(kDifficultyDarkMode, kDefaultDarkModeDifficulty));
    case EGameMode::NotSet:
        return EDifficulty::DEBUG;
    }
    return EDifficulty::Easy;
}

void UserSettings::SetDifficulty(EDifficulty difficulty) {
    switch (GameMode) {
    case EGameMode::Normal:
        WriteInt(kDifficultyNormalMode, static_cast<int>(difficulty));
        break;
    case EGameMode::Dark:
        WriteInt(kDifficultyDarkMode, static_cast<int>(difficulty));
        break;
    case EGameMode::NotSet:
        break;
    }
}

void UserSettings::ResetDifficulties() {
    WriteInt(kDifficultyNormalMode, kDefaultNormalModeDifficulty);
    WriteInt(kDifficultyDarkMode, kDefaultDarkModeDifficulty);
}

bool UserSettings::GetExtraLocks() {
    return ReadInt(kExtraLocks, 0) != 0;
}
void UserSettings::SetExtraLocks(bool isOn) {
    WriteInt(kExtraLocks, isOn ? 1 : 0);
}

engine::Vec2 UserSettings::GetLookSensitivity() {
    return {ReadFloat(kHorizontalLookSensitivity, 0), ReadFloat(kVerticalLookSensitivity, 0)};
}

void UserSettings::SetLookSensitivity(const engine::Vec2& sensitivity) {
    WriteFloat(kHorizontalLookSensitivity, sensitivity.x);
    WriteFloat(kVerticalLookSensitivity, sensitivity.y);
}

engine::Vec2 UserSettings::GetSensitivityBoost() {
    return {ReadFloat(kHorizontalBoost, -1), ReadFloat(kVerticalBoost, -1)};
}

void UserSettings::SetSensitivityBoost(const engine::Vec2& boost) {
    WriteFloat(kHorizontalBoost, boost.x);
    WriteFloat(kVerticalBoost, boost.y);
}

engine::Vec2 UserSettings::GetSensitivityBoostAfter() {
    return {ReadFloat(kHorizontalBoostAfter, -1), ReadFloat(kVerticalBoostAfter, -1)};
}

void UserSettings::SetSensitivityBoostAfter(const engine::Vec2& delay) {
    WriteFloat(kHorizontalBoostAfter, delay.x);
    WriteFloat(kVerticalBoostAfter, delay.y);
}

float UserSettings::GetMusicVolume() {
    return ReadFloat(kMusicVolume, 0.5f);
}
void UserSettings::SetMusicVolume(float volume) {
    WriteFloat(kMusicVolume, volume);
}

int UserSettings::GetAttempts() {
    return ReadInt(kAttempts, 0);
}
void UserSettings::SetAttempts(int attempts) {
    WriteInt(kAttempts, GetAttempts() + attempts);
}

int UserSettings::GetRateUsAttemptsLimit() {
    return ReadInt(kRateUs, 0);
}

void UserSettings::SetRateUsAttemptsLimit(int attempts) {
    WriteInt(kRateUs, GetAttempts() + attempts);
    SetRateUsState(GetRateUsState() == ERateUsState::Set ? ERateUsState::Postponed : ERateUsState::Set);
}

UserSettings::ERateUsState UserSettings::GetRateUsState() {
    return static_cast<ERateUsState>(ReadInt(kRateUsState, static_cast<int>(ERateUsState::NotSet)));
}

void UserSettings::SetRateUsState(ERateUsState state) {
    WriteInt(kRateUsState, static_cast<int>(state));
}
