#pragma once
// A place the player hides in: where the camera goes, and what entering and leaving do there.
#include "engine/core/Transform.h"

namespace game {

class IHidingPlace {
public:
    virtual ~IHidingPlace() = default;
    // The node the camera sits on while the player hides; the look turns it.
    virtual engine::Transform* CameraHolder() const = 0;
    // Entering: may start the place's scare; announces "hidingPlace.enter".
    virtual void Use() = 0;
    // Leaving: announces "hidingPlace.leave" and turns the holder back.
    virtual void Leave() = 0;
};

} // namespace game
