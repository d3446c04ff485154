#pragma once
// Managers the director needs in every level; the scare manager's own work is still to come.
// Traps live with the world, the tutorial in a file of its own.
#include "game/scene/GameplayManager.h"
#include "game/scene/TutorialManager.h"
#include "game/world/Traps.h"

class ScaryObjectManager : public GameplayManager {};
