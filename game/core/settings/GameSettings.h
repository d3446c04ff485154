#pragma once
// The tuning that is the same for every level, read once from "Settings/GameSettings".
// Plain read-only records; field names are the names the data file uses.
#include <string>
#include <vector>

#include "engine/data/Fields.h"
#include "engine/math/Math.h"
#include "game/core/Enums.h"
#include "game/core/Ranges.h"

namespace game {

// How often a scripted scare may fire; its cooldown is a ScaryObjectActivation record.
enum class EActivationType { Immediate = 0, Often = 1, Normal = 2, Rare = 3 };
const engine::EnumInfo& DescribeEnum(EActivationType);

struct DifficultySettings {
    EDifficulty Type = EDifficulty::Practice;
    int LabelID = 0;               // text id of the difficulty's name
    int DescriptionID = 0;         // text id of its description; sentences end with a full stop
    float AISpeedBonus = 0;        // m/s added to the enemy's speed while it pursues the player
    int EnemyRespawnTime = 60;     // seconds a knocked-down enemy stays down
    float CrackingFloorChance = 0; // [0, 1] per footstep on cracking ground

    void Reflect(engine::Fields& f);
};

struct ScaryObjectActivation {
    EActivationType Type = EActivationType::Immediate;
    float ReuseTime = 0; // seconds before a scare of this type may fire again

    void Reflect(engine::Fields& f);
};

struct TextsSettings {
    int StartTextID = 0;
    int RespawnTextID = 0;          // has one "{0}": the attempt number
    int EnemyKnockedDownTextID = 0; // has one "{0}": seconds until the enemy rises

    void Reflect(engine::Fields& f);
};

// A timed player message.
struct MessageSettings {
    std::string Text; // the author's note; the shown text comes from TextID
    int TextID = 0;
    float DisplayTime = 0;
    float Delay = 0; // seconds after the start of a life; also how long it stays on screen

    void Reflect(engine::Fields& f);
};

struct InteractiveObjectSettings {
    float ScanDistance = 3;          // metres the interaction sensor looks ahead
    float InteractiveDistance = 2;   // metres within which an object can be used
    float PickupZoneDistance = 1.5f; // metres, radius of the tutorial's pickup zone

    void Reflect(engine::Fields& f);
};

struct SensitivitySettings {
    engine::Vec2 Default{15, 15}; // used when the user has stored none
    engine::Vec2 Max{50, 50};     // upper ends of the sensitivity sliders

    void Reflect(engine::Fields& f);
};

// The gamepad look speed-up of one axis.
struct SensitivityAssistantSettings {
    float SpeedBoostAt = 0;           // [0, 1] stick deflection from which the speed-up applies
    float DefaultSpeedBoostAfter = 0; // seconds the stick is held before the speed-up starts
    FloatRange SpeedBoostAfterRange{0, 1};
    float DefaultSpeedBoost = 3; // growth of the look multiplier per second of speed-up
    FloatRange SpeedBoostRange{0, 10};
    float MaxOutput = 500; // cap on the assisted look value; 0 or less = no cap

    void Reflect(engine::Fields& f);
};

struct GamepadSettings {
    SensitivityAssistantSettings HorizontalLookAssistant;
    SensitivityAssistantSettings VerticalLookAssistant;

    void Reflect(engine::Fields& f);
};

struct PlayerSettings {
    float WalkSpeed = 4;                         // m/s standing
    float CrouchSpeed = 2;                       // m/s crouching
    SensitivitySettings TouchpadLookSensitivity; // used for every controller type
    SensitivitySettings GamepadLookSensitivity;
    game::GamepadSettings GamepadSettings;
    float ParalyseRange = 2; // metres below which an enemy that sees the player paralyses it

    void Reflect(engine::Fields& f);
};

// Counts attempts, not days, despite the name of PostponeDays.
struct RateUsSettings {
    int DisplayAfter = 10;
    int PostponeDays = 15;

    void Reflect(engine::Fields& f);
};

struct TutorialData {
    ETutorialType Type = ETutorialType::Movement;
    std::string IconButton; // sprite name; empty for none
    int DescriptionID = 0;
    bool IsOnDemand = false;   // started by an event, never picked in list order
    float DisplayDuration = 0; // seconds until it counts as done by itself; 0 or less = never
    int MaxDisplayCount = 0;

    void Reflect(engine::Fields& f);
};

struct TutorialSettings {
    float MinMovementTime = 2;   // seconds of movement input
    float MinLookRotation = 360; // degrees of accumulated camera turn
    float StartDelay = 2;        // seconds of running round before the first step
    std::vector<TutorialData> Data;

    void Reflect(engine::Fields& f);
};

struct GameSettings {
    int Attempts = 5; // lives per round
    std::vector<DifficultySettings> Difficulties;
    std::vector<ScaryObjectActivation> ScaryActivations;
    TextsSettings Texts;
    std::vector<MessageSettings> Messages; // in delivery order
    InteractiveObjectSettings InteractiveObjects;
    PlayerSettings Player;
    RateUsSettings RateUs;
    TutorialSettings Tutorial;
    TutorialSettings TutorialStandalone;

    void Reflect(engine::Fields& f);

    // The first record of that difficulty; null when there is none.
    const DifficultySettings* GetDifficultySettings(EDifficulty type) const;
    // The first record's cooldown for that type, in seconds; 0 when there is none.
    float GetScaryObjectReuseTime(EActivationType type) const;
    // The touch-pad record, whatever controller is in use.
    const SensitivitySettings& GetSensitivity() const { return Player.TouchpadLookSensitivity; }
    // The first step of that type; null when there is none.
    const TutorialData* GetTutorialData(ETutorialType type) const;
    const TutorialSettings& GetTutorialSettings() const { return Tutorial; }
};

} // namespace game
