#pragma once
// What a script command asks of its character beyond what every agent offers. The scripted
// character implements it, so the commands and their runner never need the character's header.
#include "game/core/Enums.h"

namespace game {

class DragPoint;

class IScriptActor {
public:
    virtual ~IScriptActor() = default;

    // The character's own grip point of the type, or null.
    virtual DragPoint* GetDragPoint(EDragPoint type) const = 0;
    // Its hand grips the nearest other character by the point of the type.
    virtual void StartDragClosestNPC(EDragPoint type) = 0;
    // Hands the character back to the round's pool.
    virtual void DespawnFromRound() = 0;
};

} // namespace game
