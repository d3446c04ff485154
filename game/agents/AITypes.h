#pragma once
// The enemy AI's enumerations and the record of one thing the enemy knows about.
#include <limits>

#include "engine/core/Object.h"
#include "engine/data/Enum.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"

namespace game {

enum class AIStateType {
    None = 0,
    Idle = 1,
    Alerted = 2,
    Patrol = 3,
    Attack = 4,
    Feeding = 5,
    Pursuit = 6,
    Dead = 7,
    TargetLost = 8,
    Taunt = 9
};
enum class AITargetType {
    None = 0,
    Waypoint = 1,
    Visual_Player = 2,
    Visual_Light = 3,
    Visual_Food = 4,
    Audio = 5
};
enum class AITriggerEventType { Enter = 0, Stay = 1, Exit = 2 };
enum class AIBoneControlType { Animated = 0, Ragdoll = 1, RagdollToAnim = 2 };
enum class AIBoneAlignmentType {
    XAxis = 0,
    YAxis = 1,
    ZAxis = 2,
    XAxisInverted = 3,
    YAxisInverted = 4,
    ZAxisInverted = 5
};

const engine::EnumInfo& DescribeEnum(AIStateType);
const engine::EnumInfo& DescribeEnum(AITargetType);
const engine::EnumInfo& DescribeEnum(AITriggerEventType);
const engine::EnumInfo& DescribeEnum(AIBoneControlType);
const engine::EnumInfo& DescribeEnum(AIBoneAlignmentType);

// Copied by value: a state hands the machine a threat and keeps its own.
struct AITarget {
    AITargetType type = AITargetType::None;
    engine::Ref<engine::physics::Collider> shape;
    engine::Vec3 position{0, 0, 0};
    float distance = std::numeric_limits<float>::infinity();
    float time = 0;

    void Set(AITargetType t, engine::physics::Collider* c, const engine::Vec3& p, float d, float now) {
        type = t;
        shape = c;
        position = p;
        distance = d;
        time = now;
    }
    void Clear() { *this = AITarget{}; }
    void SetPosition(const engine::Vec3& p) { position = p; }
    // Any field set; a cleared record counts as set, its distance being infinite.
    bool IsAllZero() const {
        return type == AITargetType::None && !shape && position == engine::Vec3(0) && distance == 0 &&
               time == 0;
    }
    // The shape's instance id, or -1 without one.
    int ColliderID() const;
};

} // namespace game
