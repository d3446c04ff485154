#pragma once
// A headless round on the round test level: a content folder of its own that shares the real
// content, with the settings and the level changed as a test needs, stepped at a fixed frame.
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/console/Console.h"
#include "engine/world/World.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/trace/Trace.h"
#include "game/core/settings/SettingsManager.h"
#include "game/player/Player.h"
#include "game/round/GameplayDirector.h"
#include "game/round/SpawnManager.h"

using namespace game;

namespace round_test {

using json = nlohmann::json;
namespace fs = std::filesystem;

inline constexpr float kFrame = 0.02f;

// The object of that name anywhere in the level, inactive ones included.
inline json* FindNode(json& node, const std::string& name) {
    if (node.contains("objects"))
        for (json& root : node["objects"])
            if (json* found = FindNode(root, name)) return found;
    if (node.value("name", "") == name) return &node;
    if (node.contains("children"))
        for (json& child : node["children"])
            if (json* found = FindNode(child, name)) return found;
    return nullptr;
}
inline json* FindNode(json& scene, std::initializer_list<const char*> path) {
    json* at = &scene["objects"][0];
    for (const char* name : path)
        if (!(at = FindNode(*at, name))) return nullptr;
    return at;
}
// The first component of that type on a node.
inline json& ComponentOf(json& node, const std::string& type) {
    for (json& c : node["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("no component " + type);
}
inline void RemoveNode(json& scene, const std::string& name) {
    std::function<bool(json&)> walk = [&](json& node) {
        if (!node.contains("children")) return false;
        json& children = node["children"];
        for (auto it = children.begin(); it != children.end(); ++it) {
            if ((*it).value("name", "") == name) {
                children.erase(it);
                return true;
            }
            if (walk(*it)) return true;
        }
        return false;
    };
    walk(scene["objects"][0]);
}

struct Options {
    std::function<void(json& settings)> settings = {};
    std::function<void(json& scene)> scene = {};
};

class RoundContent {
public:
    // The real content with the test level `level` and the settings as the options change them;
    // the animation folder is linked file by file so a test can add a controller of its own.
    explicit RoundContent(const Options& o = {}, const std::string& level = "RoundTest") {
        static int counter = 0;
        dir = fs::temp_directory_path() /
              ("horror_round_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        const fs::path real = HORROR_CONTENT_DIR;
        // A test process killed earlier may have left a folder under a process id now reused.
        fs::remove_all(dir);
        fs::create_directories(dir / "Scenes");
        fs::create_directories(dir / "Resources/Settings");
        for (const char* d : {"Audio", "Prefabs", "Project"})
            fs::create_directory_symlink(real / d, dir / d);
        fs::create_directories(dir / "Animation");
        for (const auto& e : fs::directory_iterator(real / "Animation"))
            fs::create_symlink(e.path(), dir / "Animation" / e.path().filename());
        fs::create_directory_symlink(real / "Resources/Texts", dir / "Resources/Texts");
        fs::create_directory_symlink(real / "Resources/Captions", dir / "Resources/Captions");
        json settings = json::parse(std::ifstream(real / "Resources/Settings/GameSettings.json"));
        if (o.settings) o.settings(settings);
        std::ofstream(dir / "Resources/Settings/GameSettings.json") << settings.dump(1);
        json scene = json::parse(std::ifstream(real / "Scenes" / (level + ".json")));
        if (o.scene) o.scene(scene);
        std::ofstream(dir / "Scenes" / (level + ".json")) << scene.dump(1);
        std::ofstream(dir / "Scenes/StartScreen.json") << R"({"objects":[{"name":"scene"}]})";
    }
    ~RoundContent() { fs::remove_all(dir); }
    fs::path dir;
};

// A world on its own content, with the settings read afresh from it.
class RoundWorld {
public:
    explicit RoundWorld(const Options& o = {}, uint64_t seed = 1) : content(o) {
        trace = std::make_unique<engine::Trace>(traceText);
        world = std::make_unique<engine::World>(
            engine::WorldDef{.contentDir = content.dir, .seed = seed, .trace = trace.get()});
        std::string error;
        loaded = world->scenes().LoadNow("RoundTest", &error);
        loadError = error;
    }
    ~RoundWorld() {
        world.reset();
    }

    void Step(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i)
            world->Frame(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Frame(kFrame);
    }
    // Started, and the player has control (3.5 s after the start).
    void UntilRunning() {
        for (int i = 0; i < 1000 && !(director() && director()->IsGameRunning); ++i)
            world->Frame(kFrame);
    }

    GameplayDirector* director() const { return world->FindObjectOfType<GameplayDirector>(true); }
    Player* player() const { return director()->GetPlayer(); }
    SpawnManager* spawn() const { return director()->GetSpawnManager(); }
    template <class T>
    T* Get(std::string_view name) const {
        std::vector<T*> all;
        world->FindObjectsOfType<T>(all, true);
        for (T* t : all)
            if (dynamic_cast<engine::Component*>(t)->gameObject().GetName() == name) return t;
        return nullptr;
    }
    bool Run(const std::string& line) {
        std::string out;
        lastOut.clear();
        const bool ok = world->console().Run(line, out);
        lastOut = out;
        return ok;
    }
    // Message identifiers in the trace so far, in order; cleared after each call.
    std::vector<std::string> Messages() {
        std::vector<std::string> ids;
        std::istringstream lines(traceText.str());
        for (std::string line; std::getline(lines, line);) {
            const json j = json::parse(line);
            if (j.value("type", "") == "message") ids.push_back(j["id"]);
            if (j.value("type", "") == "log") ids.push_back("log:" + j.value("text", ""));
        }
        traceText.str({});
        return ids;
    }

    RoundContent content;
    std::ostringstream traceText;
    std::unique_ptr<engine::Trace> trace;
    std::unique_ptr<engine::World> world;
    bool loaded = false;
    std::string loadError;
    std::string lastOut;
};

inline int Count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

} // namespace round_test
