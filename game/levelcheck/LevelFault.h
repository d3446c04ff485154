#pragma once
// What a level check reports; the checks and their callers both need it.
#include <string>

namespace game {

// One thing wrong with the level, at one object.
struct LevelFault {
    std::string path; // the object's path in the scene
    std::string what;
};

} // namespace game
