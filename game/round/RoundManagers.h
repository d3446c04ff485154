#pragma once
// The managers the director needs in every level. Traps live with the world; scares and the
// tutorial have files of their own.
#include "game/round/GameplayManager.h"
#include "game/round/ScaryObjectManager.h"
#include "game/round/TutorialManager.h"
#include "game/world/Traps.h"

namespace game {

} // namespace game
