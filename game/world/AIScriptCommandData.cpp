/*
 * Pairs each command type's name with its number for the engine's reflection. The numbers are
 * typed by hand and have to equal those of the enum in the header, since the compiler doesn't
 * compare the two lists.
 */
#include "game/world/AIScriptCommandData.h"

namespace game {

// The unnamed argument just picks the overload by its type; its value isn't read.
const engine::EnumInfo& DescribeEnum(ECommandType) {
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const engine::EnumInfo info{"ECommandType",
                                       {{"Idle", 0},
                                        {"WalkTo", 1},
                                        {"RunTo", 2},
                                        {"Dead", 3},
                                        {"Move", 4},
                                        {"Attack", 5},
                                        {"Despawn", 6},
                                        {"SpawnNPC", 7},
                                        {"Interact", 8},
                                        {"RotateTo", 9},
                                        {"DragNPC", 10},
                                        {"AttackFloor", 11},
                                        {"AddForce", 12},
                                        {"Wait", 13},
                                        {"SpawnDecal", 14},
                                        {"ActivateObject", 15},
                                        {"DeactivateObject", 16},
                                        {"Fear", 17}}};
    return info;
}

} // namespace game
