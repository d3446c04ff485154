#pragma once
// The managers the director needs in every level. Traps live with the world; scares and the
// tutorial have files of their own.
#include "game/scene/GameplayManager.h"
#include "game/scene/ScaryObjectManager.h"
#include "game/scene/TutorialManager.h"
#include "game/world/Traps.h"
