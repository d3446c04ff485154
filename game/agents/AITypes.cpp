/*
 * Gives each enemy AI enumeration its table of value names, and a target record its collider id.
 * The overloads differ only in the type of their unnamed argument, whose value is ignored. The
 * tables repeat the header's names and numbers, so both have to change together.
 */
#include "game/agents/AITypes.h"

#include "engine/physics/Collider.h"

namespace game {

const engine::EnumInfo& DescribeEnum(AIStateType) {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The machine holds its states in a table of ten slots by type, which 0 to 9 just fill;
    // a state numbered 10 would need a larger table.
    static const engine::EnumInfo info{"AIStateType",
                                       {{"None", 0},
                                        {"Idle", 1},
                                        {"Alerted", 2},
                                        {"Patrol", 3},
                                        {"Attack", 4},
                                        {"Feeding", 5},
                                        {"Pursuit", 6},
                                        {"Dead", 7},
                                        {"TargetLost", 8},
                                        {"Taunt", 9}}};
    return info;
}

const engine::EnumInfo& DescribeEnum(AITargetType) {
    static const engine::EnumInfo info{"AITargetType",
                                       {{"None", 0},
                                        {"Waypoint", 1},
                                        {"Visual_Player", 2},
                                        {"Visual_Light", 3},
                                        {"Visual_Food", 4},
                                        {"Audio", 5}}};
    return info;
}

const engine::EnumInfo& DescribeEnum(AITriggerEventType) {
    static const engine::EnumInfo info{"AITriggerEventType", {{"Enter", 0}, {"Stay", 1}, {"Exit", 2}}};
    return info;
}

const engine::EnumInfo& DescribeEnum(AIBoneControlType) {
    static const engine::EnumInfo info{"AIBoneControlType",
                                       {{"Animated", 0}, {"Ragdoll", 1}, {"RagdollToAnim", 2}}};
    return info;
}

// An inverted axis is its plain axis plus 3: ZAxis is 2, ZAxisInverted 5.
const engine::EnumInfo& DescribeEnum(AIBoneAlignmentType) {
    static const engine::EnumInfo info{"AIBoneAlignmentType",
                                       {{"XAxis", 0},
                                        {"YAxis", 1},
                                        {"ZAxis", 2},
                                        {"XAxisInverted", 3},
                                        {"YAxisInverted", 4},
                                        {"ZAxisInverted", 5}}};
    return info;
}

// Without a shape the id is -1, so two targets that both lack one compare equal by id.
int AITarget::ColliderID() const {
    const engine::physics::Collider* c = shape.Get();
    return c ? c->GetInstanceID() : -1;
}

} // namespace game
