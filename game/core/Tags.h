#pragma once
// The tags the game's code asks about, as numbers: trigger callbacks compare them every step.
#include "engine/core/TagId.h"

namespace game {

inline const engine::TagId kPlayerTag = engine::TagId::Of("Player");
inline const engine::TagId kWeaponTag = engine::TagId::Of("Weapon");

} // namespace game
