/*
 * Ties the settings records to their data file and answers the game's lookups by type. Each
 * Reflect hands its record's fields, key by key, to an engine::Fields; a nested record or a list
 * of records goes in as a single field, so GameSettings::Reflect is the root of the whole tree.
 * SettingsManager fills a GameSettings from its asset, then calls GetDifficultySettings to check
 * that the required records are there. The lookups scan from the front and change nothing.
 */
#include "game/core/settings/GameSettings.h"

namespace game {

// The numbers repeat the enumerators' values in the header, so a change there needs the same
// change here. The table is built on the first call and kept, so the returned reference stays
// good.
const engine::EnumInfo& DescribeEnum(EActivationType) {
    static const engine::EnumInfo info{"EActivationType",
                                       {{"Immediate", 0}, {"Often", 1}, {"Normal", 2}, {"Rare", 3}}};
    return info;
}

void DifficultySettings::Reflect(engine::Fields& f) {
    f.Field("Type", Type);
    f.Field("LabelID", LabelID);
    f.Field("DescriptionID", DescriptionID);
    f.Field("AISpeedBonus", AISpeedBonus);
    f.Field("EnemyRespawnTime", EnemyRespawnTime);
    f.Field("CrackingFloorChance", CrackingFloorChance);
}

void ScaryObjectActivation::Reflect(engine::Fields& f) {
    f.Field("Type", Type);
    f.Field("ReuseTime", ReuseTime);
}

void TextsSettings::Reflect(engine::Fields& f) {
    f.Field("StartTextID", StartTextID);
    f.Field("RespawnTextID", RespawnTextID);
    f.Field("EnemyKnockedDownTextID", EnemyKnockedDownTextID);
}

void MessageSettings::Reflect(engine::Fields& f) {
    f.Field("Text", Text);
    f.Field("TextID", TextID);
    f.Field("DisplayTime", DisplayTime);
    f.Field("Delay", Delay);
}

void InteractiveObjectSettings::Reflect(engine::Fields& f) {
    f.Field("ScanDistance", ScanDistance);
    f.Field("InteractiveDistance", InteractiveDistance);
    f.Field("PickupZoneDistance", PickupZoneDistance);
}

void SensitivitySettings::Reflect(engine::Fields& f) {
    f.Field("Default", Default);
    f.Field("Max", Max);
}

void SensitivityAssistantSettings::Reflect(engine::Fields& f) {
    f.Field("SpeedBoostAt", SpeedBoostAt);
    f.Field("DefaultSpeedBoostAfter", DefaultSpeedBoostAfter);
    f.Field("SpeedBoostAfterRange", SpeedBoostAfterRange);
    f.Field("DefaultSpeedBoost", DefaultSpeedBoost);
    f.Field("SpeedBoostRange", SpeedBoostRange);
    f.Field("MaxOutput", MaxOutput);
}

void GamepadSettings::Reflect(engine::Fields& f) {
    f.Field("HorizontalLookAssistant", HorizontalLookAssistant);
    f.Field("VerticalLookAssistant", VerticalLookAssistant);
}

void PlayerSettings::Reflect(engine::Fields& f) {
    f.Field("WalkSpeed", WalkSpeed);
    f.Field("CrouchSpeed", CrouchSpeed);
    f.Field("TouchpadLookSensitivity", TouchpadLookSensitivity);
    f.Field("GamepadLookSensitivity", GamepadLookSensitivity);
    f.Field("GamepadSettings", GamepadSettings);
    f.Field("ParalyseRange", ParalyseRange);
}

void RateUsSettings::Reflect(engine::Fields& f) {
    f.Field("DisplayAfter", DisplayAfter);
    f.Field("PostponeDays", PostponeDays);
}

void TutorialData::Reflect(engine::Fields& f) {
    f.Field("Type", Type);
    f.Field("IconButton", IconButton);
    f.Field("DescriptionID", DescriptionID);
    f.Field("IsOnDemand", IsOnDemand);
    f.Field("DisplayDuration", DisplayDuration);
    f.Field("MaxDisplayCount", MaxDisplayCount);
}

void TutorialSettings::Reflect(engine::Fields& f) {
    f.Field("MinMovementTime", MinMovementTime);
    f.Field("MinLookRotation", MinLookRotation);
    f.Field("StartDelay", StartDelay);
    f.Field("Data", Data);
}

void GameSettings::Reflect(engine::Fields& f) {
    f.Field("Attempts", Attempts);
    // This key has one 'f', unlike the member. SettingsManager's error text spells it the same
    // way, so key, message and data have to change together.
    f.Field("Dificulties", Difficulties);
    f.Field("ScaryActivations", ScaryActivations);
    f.Field("Texts", Texts);
    f.Field("Messages", Messages);
    f.Field("InteractiveObjects", InteractiveObjects);
    f.Field("Player", Player);
    f.Field("RateUs", RateUs);
    f.Field("Tutorial", Tutorial);
    f.Field("TutorialStandalone", TutorialStandalone);
}

// The pointer leads into Difficulties and holds only while that list is unchanged. After a
// successful load Practice, Easy, Normal and Hard are sure to be found; DEBUG is not checked and
// may give null.
const DifficultySettings* GameSettings::GetDifficultySettings(EDifficulty type) const {
    for (const DifficultySettings& d : Difficulties)
        if (d.Type == type) return &d;
    return nullptr;
}

// A result of 0 can mean a missing record or one whose ReuseTime is 0; the caller cannot tell
// which.
float GameSettings::GetScaryObjectReuseTime(EActivationType type) const {
    for (const ScaryObjectActivation& a : ScaryActivations)
        if (a.Type == type) return a.ReuseTime;
    return 0;
}

// Searches Tutorial alone; a step listed just in TutorialStandalone gives null.
const TutorialData* GameSettings::GetTutorialData(ETutorialType type) const {
    for (const TutorialData& t : Tutorial.Data)
        if (t.Type == type) return &t;
    return nullptr;
}

} // namespace game
