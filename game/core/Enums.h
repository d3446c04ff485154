#pragma once
// The game's shared enumerations, with the exact values the data and the stored settings use.
#include "engine/data/Enum.h"

namespace game {

enum class EDifficulty { Practice = 0, Easy = 1, Normal = 2, Hard = 3, DEBUG = 99 };
enum class EGameMode { NotSet = 0, Normal = 1, Dark = 2 };
enum class EControllerType { Unknown = 0, Touchpad = 1, Gamepad = 2 };
enum class ENPCType {
    NPCPrisoner = 0,
    NPCButcher = 1,
    NPCMaleFat = 2,
    NPCFemale = 3,
    NPCFemaleRock = 4,
    NPCFemaleHot = 5,
    NPCFemaleFormal = 6
};
enum class ETutorialType { Movement = 0, Look = 1, Crouch = 2, TakeItem = 3, DropItem = 4, Hide = 5 };
// The grip points of a body; a character's script names one to drag a body by.
enum class EDragPoint { ArmLeft = 0, ArmRight = 1, LegLeft = 2, LegRight = 3, Head = 4, Chest = 5 };

const engine::EnumInfo& DescribeEnum(EDifficulty);
const engine::EnumInfo& DescribeEnum(EGameMode);
const engine::EnumInfo& DescribeEnum(EControllerType);
const engine::EnumInfo& DescribeEnum(ENPCType);
const engine::EnumInfo& DescribeEnum(ETutorialType);
const engine::EnumInfo& DescribeEnum(EDragPoint);

} // namespace game
