#pragma once
// The tests' one builder of a world: a test level of the real content on a content folder of its
// own (the real content linked in, the settings and the level written afresh with the test's
// edits), loaded into a headless world of a fixed seed and stepped at a fixed frame time, with the
// round's actors at hand, the placements a test makes, the console, and the trace read back.
//
//   TestLevel w(EnemyLevel().Scene(LongIdle));          // the enemy's rooms, the enemy idling
//   TestLevel r(RoundLevel().Scene(WithInGameScreen())); // the round and its heads-up display
//   w.UntilRunning();
//   w.PlacePlayer({9, 0.05f, 5.5f});
//   EXPECT_TRUE(w.StepUntil(2, [&] { return w.state() == AIStateType::Pursuit; }));
//
// A Level is built up from a preset and edits, each applied in the order it was added; the parts
// below (LongIdle, AddProbe, WithInGameScreen, ...) are edits of the level data.
#include <cmath>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/console/Console.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/trace/Trace.h"
#include "engine/world/World.h"
#include "game/agents/Enemy.h"
#include "game/agents/EnemyStateMachine.h"
#include "game/agents/NPC.h"
#include "game/agents/script/AIScriptCommandManager.h"
#include "game/core/settings/SettingsManager.h"
#include "game/player/Player.h"
#include "game/round/GameplayDirector.h"
#include "game/round/ScaryObjectManager.h"
#include "game/round/SpawnManager.h"
#include "game/world/SpawnPoints.h"
#include "game/world/ScaryObjectKinds.h"

namespace test {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Every test world steps at this frame time.
inline constexpr float kFrame = 0.02f;

// A change to the settings or to the level data, made before the world loads.
using Edit = std::function<void(json&)>;

// ---- The level data ----

// The object of that name anywhere in the level, inactive ones included.
json* FindNode(json& node, const std::string& name);
// The object at the end of a path of names, each found below the one before, from the first root.
json* FindNode(json& scene, std::initializer_list<const char*> path);
// The first component of that type on a node.
json& ComponentOf(json& node, const std::string& type);
void RemoveNode(json& scene, const std::string& name);

// ---- What a world is built from ----

// What a test world is built from; the methods add to it and hand it back, so a test writes
// EnemyLevel().Settings(...).Scene(...).Seed(7).
struct Level {
    // A level of content/Scenes.
    std::string name = "RoundTest";
    // Edits of Resources/Settings/GameSettings.json and of the level, in order; empty ones are
    // not added.
    std::vector<Edit> settings = {};
    std::vector<Edit> scene = {};
    // More files written into the content folder once it is made.
    std::vector<std::function<void(const fs::path& dir)>> files = {};
    uint64_t seed = 1;
    // The trace written to the world's traceText; untraced, the world has none.
    bool traced = true;
    // Windowed, the world has a window's platform.
    bool headless = true;
    // Called once the world exists, before the level loads: a platform's controller, say.
    std::function<void(engine::World&)> beforeLoad = {};

    Level& Settings(Edit edit);
    Level& Scene(Edit edit);
    Level& File(std::function<void(const fs::path& dir)> write);
    Level& Seed(uint64_t s);
    Level& Untraced();
    Level& Windowed();
    Level& BeforeLoad(std::function<void(engine::World&)> f);
};

// The round's test level: two player spawn points, an enemy, a key placed by the spawn system,
// the kitchen door it opens, a drawer, the exit, a low ceiling, ordinary and cracking floor.
Level RoundLevel();
// The enemy's test level: three rooms in a row, a door between each two, a patrol route through
// both doors; with an enemy controller that has a "Dead" parameter, Animation/EnemyDead.json.
Level EnemyLevel();
// The scares' test level: the enemy's three rooms with a scare of each kind, an idle enemy in
// room 1 and the player in room 3.
Level ScaresLevel();
// The scripted scene's test level: two rooms, a door on an off-mesh link between them, a template
// of every kind of character, and a scare that brings in a butcher and his victim.
Level ScriptLevel();
// Three storeys, three metres apart, joined by stairs; the player has a third-person body too.
Level StairsLevel();

// ---- Parts: edits of the level data ----

// The enemy's idles last 600 s, so only what a test does moves it.
void LongIdle(json& scene);
// A scare's component in the level data.
json& Scare(json& scene, const std::string& name, const std::string& kind);
// The scripted scene's scare taken out.
void NoScare(json& scene);
// A character spawn point named "Probe" at a place, with the given script.
void AddProbe(json& scene, const char* type, const engine::Vec3& at, json commands);
// A place for destinations: a bare node.
void AddMark(json& scene, const char* id, const engine::Vec3& at);
// The interface of the game scene: a frontend holding the in-game screen with its HUD controls
// and the pause menus, with a trap template and a hiding place as the house has them; leave
// names a child element of the interaction control left out.
Edit WithInGameScreen(const std::string& leave = "");

// Interface nodes in the level data, for a test that writes an interface of its own.
namespace ui {
json Node(const std::string& name, json components = json::array(), json children = json::array());
json Comp(const char* type);
} // namespace ui

// ---- The content folder ----

// The real content with the level's settings and level data written as its edits change them;
// the animation folder is linked file by file so a test can add a controller of its own.
class LevelContent {
public:
    explicit LevelContent(const Level& level = RoundLevel());
    ~LevelContent();
    LevelContent(const LevelContent&) = delete;
    LevelContent& operator=(const LevelContent&) = delete;
    fs::path dir;
};

// ---- The world ----

// A world on its own content, with the settings read afresh from it.
class TestLevel {
public:
    explicit TestLevel(const Level& level = RoundLevel());
    ~TestLevel();

    void Frames(int n);
    void Step(float seconds);
    // Steps until the condition holds, at most the given seconds; true when it held.
    template <class F>
    bool StepUntil(float seconds, F&& condition) {
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) {
            if (condition()) return true;
            world->Frame(kFrame);
        }
        return condition();
    }
    // Started, and the player has control (3.5 s after the start).
    void UntilRunning();

    game::GameplayDirector* director() const;
    game::Player* player() const;
    game::SpawnManager* spawn() const;
    game::Enemy* enemy() const;
    game::EnemyStateMachine* machine() const;
    game::AIStateType state() const;
    game::ScaryObjectManager* manager() const;
    // The spawned character of a kind, or null.
    game::NPC* Spawned(game::ENPCType type) const;
    // The character of the spawn point AddProbe put in.
    game::NPC* SpawnProbe();
    // The component of that type on the object of that name, inactive ones included.
    template <class T>
    T* Get(std::string_view name) const {
        std::vector<T*> all;
        world->FindObjectsOfType<T>(all, true);
        for (T* t : all)
            if (dynamic_cast<engine::Component*>(t)->gameObject().GetName() == name) return t;
        return nullptr;
    }

    // Puts the player somewhere at once, body and all; turned to look along a direction.
    void PlacePlayer(const engine::Vec3& p);
    void PlacePlayer(const engine::Vec3& p, const engine::Vec3& facing);
    // Teleports the enemy (which forgets everything and idles) and turns it to face a direction.
    void PlaceEnemy(const engine::Vec3& p, const engine::Vec3& facing);

    // A console line; what it wrote is in lastOut.
    bool Run(const std::string& line);

    // The lines of the trace so far, each call taking them: all of them; the message identifiers
    // (and "log:" texts) in order; the "scare" lines; the script lines ("NPCButcher 0 WalkTo",
    // "NPCButcher 0 end", "scare fired").
    std::vector<json> TraceLines();
    std::vector<std::string> Messages();
    std::vector<json> ScareLines();
    std::vector<std::string> ScriptLines();
    // The last "state" line of the trace (a console dump), leaving the trace as it is; null when none.
    json LastState() const;

    LevelContent content;
    std::ostringstream traceText;
    std::unique_ptr<engine::Trace> trace;
    std::unique_ptr<engine::World> world;
    bool loaded = false;
    std::string loadError;
    std::string lastOut;
};

// How often s stands in v.
int Count(const std::vector<std::string>& v, const std::string& s);
// How many lines of the event ("fired", "refused") name the object (by its last path part) and,
// when given, the reason.
int CountLines(const std::vector<json>& lines, const std::string& event, const std::string& object,
               const std::string& reason = "");

} // namespace test
