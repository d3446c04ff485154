#pragma once
// Something whose noise the enemy can walk to: the node the sound comes from.
#include "engine/core/Transform.h"

namespace game {

class IAttractivePoint {
public:
    virtual ~IAttractivePoint() = default;
    virtual engine::Transform* AttractivePoint() const = 0;
};

} // namespace game
