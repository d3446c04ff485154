#pragma once
// content/Project/startScenes.json: the scene each controller family ("touch", "gamepad") starts
// in. Read as strictly as every content file, since a launch with no argument trusts it.
#include <string>

namespace engine {

// The start scene for controller from the table's text; false with the reason, naming fileName
// (and the scene, when it is the name that is refused). The scene file itself is not looked for.
bool StartSceneFromTable(const std::string& text, const std::string& fileName, const std::string& controller,
                         std::string& scene, std::string& error);

} // namespace engine
