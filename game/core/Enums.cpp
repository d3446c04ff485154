/*
 * Gives each game enumeration a table of names and numbers. The overload is picked by the
 * argument's type alone; its value is ignored, so any enumerator fetches the whole table. Each
 * table is built on the first call and shared by later ones, which makes the returned reference
 * good to keep while the program runs. An enumerator added in the header must be added here too.
 */
#include "game/core/Enums.h"

namespace game {

const engine::EnumInfo& DescribeEnum(EDifficulty) {
    // The numbers are not list positions: DEBUG is the fifth entry but has the value 99.
    static const engine::EnumInfo info{
        "EDifficulty", {{"Practice", 0}, {"Easy", 1}, {"Normal", 2}, {"Hard", 3}, {"DEBUG", 99}}};
    return info;
}

const engine::EnumInfo& DescribeEnum(EGameMode) {
    static const engine::EnumInfo info{"EGameMode", {{"NotSet", 0}, {"Normal", 1}, {"Dark", 2}}};
    return info;
}

const engine::EnumInfo& DescribeEnum(EControllerType) {
    static const engine::EnumInfo info{"EControllerType", {{"Unknown", 0}, {"Touchpad", 1}, {"Gamepad", 2}}};
    return info;
}

const engine::EnumInfo& DescribeEnum(ENPCType) {
    static const engine::EnumInfo info{"ENPCType",
                                       {{"NPCPrisoner", 0},
                                        {"NPCButcher", 1},
                                        {"NPCMaleFat", 2},
                                        {"NPCFemale", 3},
                                        {"NPCFemaleRock", 4},
                                        {"NPCFemaleHot", 5},
                                        {"NPCFemaleFormal", 6}}};
    return info;
}

const engine::EnumInfo& DescribeEnum(ETutorialType) {
    static const engine::EnumInfo info{
        "ETutorialType",
        {{"Movement", 0}, {"Look", 1}, {"Crouch", 2}, {"TakeItem", 3}, {"DropItem", 4}, {"Hide", 5}}};
    return info;
}

const engine::EnumInfo& DescribeEnum(EDragPoint) {
    static const engine::EnumInfo info{
        "EDragPoint",
        {{"ArmLeft", 0}, {"ArmRight", 1}, {"LegLeft", 2}, {"LegRight", 3}, {"Head", 4}, {"Chest", 5}}};
    return info;
}

} // namespace game
