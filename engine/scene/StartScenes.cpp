/*
 * Looks up one controller's start scene in a JSON table and hands the name back only once it has
 * been found as a string and has passed SceneManager's name check.
 */
#include "engine/scene/StartScenes.h"

#include "engine/data/detail/JsonFields.h"
#include "engine/scene/SceneManager.h"

namespace engine {

bool StartSceneFromTable(const std::string& text, const std::string& fileName, const std::string& controller,
                         std::string& scene, std::string& error) {
    nlohmann::json j;
    if (!ParseJson(text, fileName, j, error)) return false;
    // A table that is not an object ends like a missing key, at end().
    const auto it = j.is_object() ? j.find(controller) : j.end();
    if (it == j.end() || !it->is_string()) {
        error = fileName + ": no start scene for the controller \"" + controller + "\"";
        return false;
    }
    const std::string name = it->get<std::string>();
    std::string why;
    if (!SceneManager::IsValidSceneName(name, &why)) {
        error = why + " (the start scene for \"" + controller + "\" in " + fileName + ")";
        return false;
    }
    scene = name;
    return true;
}

} // namespace engine
