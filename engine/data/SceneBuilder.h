#pragma once
// Builds object trees from data files and copies live trees. All of it validates: an unknown
// type or field, a reference to nothing or a value of the wrong kind is an error naming the
// file, the object path and the field, and nothing of a failed build is left behind.
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class World;
class Scene;
class GameObject;
class Transform;
class Prefab;

class SceneBuilder {
public:
    // Reads a scene file and builds its roots staged (not yet placed). On failure returns false
    // with the message in error and leaves nothing behind.
    static bool BuildScene(World& world, const std::filesystem::path& file, std::vector<GameObject*>& roots,
                           std::string& error);
    // Builds from text already read (the file name is for messages).
    static bool BuildSceneText(World& world, const std::string& text, const std::string& fileName,
                               std::vector<GameObject*>& roots, std::string& error);
    // Places built roots into a scene: Awake and OnEnable run, in hierarchy order.
    static void Place(World& world, Scene& scene, const std::vector<GameObject*>& roots);
    // Throws away staged roots that will not be placed.
    static void Discard(World& world, const std::vector<GameObject*>& roots);

    static GameObject* Instantiate(World& world, const Prefab& prefab, Transform* parent);
    static GameObject* Copy(World& world, const GameObject& original, Transform* parent);
};

} // namespace engine
