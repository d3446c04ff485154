/*
 * Builds a throwaway content folder from the real content, loads one level from it into a world,
 * and lets a test drive that world and read its trace. A Level gathers edits without running them;
 * LevelContent applies them to the parsed settings and scene and writes the results; TestLevel
 * then opens the world on that folder. Edits therefore act on JSON before loading, while the
 * placing and stepping helpers act on live objects and need a loaded level. The trace readers
 * share one text buffer, and those built on TraceLines empty it, so the order in which a test
 * calls them matters.
 */
#include "support/TestLevel.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

using namespace game;

namespace test {

// The object of that name anywhere in the level, inactive ones included.
json* FindNode(json& node, const std::string& name) {
    // Depth first, in document order: a node is tested before its children, and the first match
    // wins. The result points into the scene's own arrays, so adding or erasing siblings may
    // invalidate it.
    if (node.contains("objects"))
        for (json& root : node["objects"])
            if (json* found = FindNode(root, name)) return found;
    if (node.value("name", "") == name) return &node;
    if (node.contains("children"))
        for (json& child : node["children"])
            if (json* found = FindNode(child, name)) return found;
    return nullptr;
}
// Starts at the first root object, and each name is looked for in the whole subtree of the one
// before, so a path may skip levels. The search includes the node it starts from, so the same name
// twice in a row stays on one node.
json* FindNode(json& scene, std::initializer_list<const char*> path) {
    json* at = &scene["objects"][0];
    for (const char* name : path)
        if (!(at = FindNode(*at, name))) return nullptr;
    return at;
}
// The first component of that type on a node.
json& ComponentOf(json& node, const std::string& type) {
    // On a node without components, operator[] adds a null entry, the loop runs zero times and the
    // throw below follows.
    for (json& c : node["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("no component " + type);
}
// Erases the first match under the first root object, with its whole subtree. The root itself is
// out of reach, and a name that is not found changes nothing.
void RemoveNode(json& scene, const std::string& name) {
    std::function<bool(json&)> walk = [&](json& node) {
        if (!node.contains("children")) return false;
        json& children = node["children"];
        for (auto it = children.begin(); it != children.end(); ++it) {
            if ((*it).value("name", "") == name) {
                // The erase invalidates the iterator, so the walk must end here; the true passes
                // up through the callers and stops their loops too.
                children.erase(it);
                return true;
            }
            if (walk(*it)) return true;
        }
        return false;
    };
    walk(scene["objects"][0]);
}

// ---- Level ----

Level& Level::Settings(Edit edit) {
    // Edits add up and run later in the order given; an empty one is dropped, since calling it
    // would throw.
    if (edit) settings.push_back(std::move(edit));
    return *this;
}
Level& Level::Scene(Edit edit) {
    if (edit) scene.push_back(std::move(edit));
    return *this;
}
Level& Level::File(std::function<void(const fs::path& dir)> write) {
    if (write) files.push_back(std::move(write));
    return *this;
}
Level& Level::Seed(uint64_t s) {
    seed = s;
    return *this;
}
Level& Level::Untraced() {
    traced = false;
    return *this;
}
Level& Level::Windowed() {
    headless = false;
    return *this;
}
Level& Level::BeforeLoad(std::function<void(engine::World&)> f) {
    // Unlike the edits, a second call replaces the first.
    beforeLoad = std::move(f);
    return *this;
}

Level RoundLevel() {
    return {.name = "RoundTest"};
}
Level EnemyLevel() {
    // File returns a reference to the temporary Level, which the return statement copies while it
    // still exists.
    return Level{.name = "EnemyTest"}.File([](const fs::path& dir) {
        json dead = json::parse(std::ifstream(fs::path(HORROR_CONTENT_DIR) / "Animation/Enemy.json"));
        dead["parameters"].push_back({{"name", "Dead"}, {"type", "bool"}});
        // The changed controller gets a file name of its own. Enemy.json in this folder is a link,
        // and writing to it would change the real content.
        std::ofstream(dir / "Animation/EnemyDead.json") << dead.dump(1);
    });
}
Level ScaresLevel() {
    return {.name = "ScaresTest"};
}
Level ScriptLevel() {
    return {.name = "ScriptedSceneTest"};
}
Level StairsLevel() {
    return {.name = "StairsTest"};
}

// ---- Parts ----

void LongIdle(json& scene) {
    // Both ends are equal, so a time drawn from the range is 600 whatever the draw.
    ComponentOf(*FindNode(scene, "Enemy"), "VRN_AIZombieState_Idle")["idleTimeRange"] = {{"Min", 600},
                                                                                         {"Max", 600}};
}
json& Scare(json& scene, const std::string& name, const std::string& kind) {
    return ComponentOf(*FindNode(scene, name), kind);
}
void NoScare(json& scene) {
    RemoveNode(scene, "ButcherScene");
}
// Adds a spawn point under the node Scene; SpawnProbe finds it by the name Probe, so this edit has
// to be in the level before it loads.
void AddProbe(json& scene, const char* type, const engine::Vec3& at, json commands) {
    json& scripted = *FindNode(scene, "Scene");
    scripted["children"].push_back(
        {{"name", "Probe"},
         {"transform", {{"position", {at.x, at.y, at.z}}, {"rotation", {{"euler", {0, -90, 0}}}}}},
         {"components",
          json::array(
              {{{"type", "NPCSpawnPoint"}, {"NPCType", type}, {"Commands", {{"Data", commands}}}}})}});
}
void AddMark(json& scene, const char* id, const engine::Vec3& at) {
    (*FindNode(scene, "Scene"))["children"].push_back(
        {{"name", id}, {"id", id}, {"transform", {{"position", {at.x, at.y, at.z}}}}});
}

namespace ui {

json Node(const std::string& name, json components, json children) {
    return {{"name", name}, {"components", components}, {"children", children}};
}
json Comp(const char* type) {
    return {{"type", type}};
}

namespace {

// A selectable widget of that type, its graphic an image on the same node; an id of its own for
// each, so a name may appear in several views.
json Selectable(const std::string& name, const char* type, json before = json::array()) {
    // Counts over the whole process, so the ids w1, w2 and so on do not repeat between views or
    // levels.
    static int n = 0;
    const std::string id = "w" + std::to_string(++n);
    before.push_back(Comp("Image"));
    // The reference to @w3, say, resolves to the node built here, which is given the id w3 below.
    before.push_back({{"type", type}, {"targetGraphic", "@" + id}});
    json node = Node(name, before);
    node["id"] = id;
    return node;
}
json ButtonNode(const std::string& name) {
    return Selectable(name, "Button");
}
json SliderNode(const std::string& name) {
    return Selectable(name, "Slider", json::array({Comp("RectTransform")}));
}
json ToggleNode(const std::string& name) {
    return Selectable(name, "Toggle");
}
// Controls with two states pass two text ids, as crouching does with 405 and 406; those with a
// single hint pass 0 as the second.
json Hint(int positive, int negative) {
    return Node(
        "Hint",
        json::array(
            {{{"type", "HUDHintControl"}, {"m_PositiveTextID", positive}, {"m_NegativeTextID", negative}}}),
        json::array({Node("HintText", json::array({Comp("Text")}))}));
}
json Images(std::initializer_list<const char*> names) {
    json a = json::array();
    for (const char* n : names)
        a.push_back(Node(n, json::array({Comp("Image")})));
    return a;
}
// Adds the elements of b one by one; pushing b whole would nest it as a single array element.
json Append(json a, const json& b) {
    for (const json& x : b)
        a.push_back(x);
    return a;
}

// The in-game screen; leave names a child element left out.
json InGameScreenNode(const std::string& leave) {
    json interaction = Append(Images({"ImageUse", "ImagePlace"}),
                              json::array({Node("TextHint", json::array({Comp("Text")})),
                                           Node("TextItemName", json::array({Comp("Text")})),
                                           ButtonNode("InteractButton"), Hint(401, 0)}));
    // Only direct children of the Interaction node can be left out. A name that matches none keeps
    // the screen whole, and the loop ends after the erase because the iterator is no longer valid.
    for (auto it = interaction.begin(); it != interaction.end(); ++it)
        if ((*it)["name"] == leave) {
            interaction.erase(it);
            break;
        }
    json controls = json::array({
        Node("Crosshair", json::array({Comp("HUDCrosshairControl")}),
             Images({"ImageBasic", "ImageInteraction"})),
        Node("Message", json::array({Comp("HUDMessageControl")}),
             json::array({Node("MessageText", json::array({Comp("Text")}))})),
        Node("Interaction", json::array({Comp("HUDInteractionControl")}), interaction),
        Node("Drop", json::array({Comp("HUDDropControl")}),
             json::array({ButtonNode("DropButton"), Hint(402, 0)})),
        Node("Crouch", json::array({Comp("HUDCrouchControl")}),
             Append(Images({"ImageCrouch", "ImageStand"}),
                    json::array({ButtonNode("CrouchButton"), Hint(405, 406)}))),
        Node("Pause", json::array({Comp("HUDPauseControl")}),
             json::array({ButtonNode("PauseButton"), Hint(408, 0)})),
        Node("Attack", json::array({Comp("HUDAttackControl")}),
             json::array({ButtonNode("AttackButton"), Hint(409, 0)})),
        Node("HideControl", json::array({Comp("HUDHideControl")}),
             Append(Images({"ImageHide", "ImageUnhide"}),
                    json::array({ButtonNode("HideButton"), Hint(403, 404)}))),
        Node("TrapEscape", json::array({Comp("RectTransform"), Comp("HUDTrapEscapeControl")}),
             Append(Images({"Progress"}), json::array({Hint(410, 0)}))),
        Node("Captions", json::array({Comp("Captions")}),
             json::array({Node("TextCaption", json::array({Comp("Text")}))})),
    });
    return Node("InGameScreen", json::array({Comp("InGameScreen")}), controls);
}

// The suffix covers the views' different names: with Slider the first child is
// HorizontalLookSensitivitySlider, with an empty one HorizontalLookSensitivity. The assistant flag
// adds the two boost sliders and the reset button.
json PauseNode(const char* type, const char* lookSuffix, bool assistant) {
    json children = json::array({SliderNode(std::string("HorizontalLookSensitivity") + lookSuffix),
                                 SliderNode(std::string("VerticalLookSensitivity") + lookSuffix),
                                 SliderNode("MusicVolumeSlider"), ButtonNode("ButtonResume"),
                                 ButtonNode("ButtonMainMenu"), ToggleNode("ToggleInvertLookHorizontal"),
                                 ToggleNode("ToggleInvertLookVertical"), ToggleNode("ToggleCameraShake"),
                                 ToggleNode("ToggleHoldToCrouch"), ToggleNode("ToggleSubtitles"),
                                 SliderNode("SliderFieldOfView"), SliderNode("SliderBrightness"),
                                 SliderNode("SliderMasterVolume"), SliderNode("SliderEffectsVolume"),
                                 SliderNode("SliderVoicesVolume"), ToggleNode("ToggleHrtf")});
    if (assistant) {
        children.push_back(SliderNode("SensitivityBoost"));
        children.push_back(SliderNode("SensitivityBoostAfter"));
        children.push_back(ButtonNode("ButtonResetToDefault"));
    }
    return Node(type, json::array({Comp(type)}), children);
}

// A trap template and a hiding place for the level, as the house has them.
json BearTrap() {
    return json::parse(R"({"name": "BearTrap", "id": "ui_traptemplate", "active": false, "components": [
        {"type": "AudioSource"}, {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "SphereCollider", "isTrigger": true, "radius": 0.35, "center": [0, 0.45, 0]}, {"type": "Trap"}],
        "children": [{"name": "Model", "components": [{"type": "Animator", "controller": "Animation/Trap"}],
        "children": [{"name": "Armature", "children": [{"name": "JawLeft"}, {"name": "JawRight"}]}]}]})");
}
json Wardrobe() {
    return json::parse(R"({"name": "Wardrobe", "transform": {"position": [3, 0, 6]}, "components": [
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "SphereCollider", "isTrigger": true, "radius": 0.85, "center": [0, 1, 0]},
        {"type": "HidingPlace", "CameraHolder": "@ui_wardrobeholder"}],
        "children": [{"name": "CameraHolder", "id": "ui_wardrobeholder", "transform": {"position": [0, 1.6, 0.3]}}]})");
}

} // namespace
} // namespace ui

Edit WithInGameScreen(const std::string& leave) {
    // Captured by value, because the edit runs only when the content folder is built, after this
    // call has returned.
    return [leave](json& scene) {
        using namespace ui;
        json frontend = Node("Frontend", json::array({Comp("Canvas"), Comp("AudioSource"), Comp("Frontend")}),
                             json::array({InGameScreenNode(leave), PauseNode("PauseView", "Slider", false),
                                          PauseNode("NintendoPauseView", "", true),
                                          PauseNode("StandalonePauseView", "", true)}));
        // Added before the lookups below, since growing this array may move its elements and leave
        // earlier pointers dangling.
        scene["objects"][0]["children"].push_back(frontend);
        if (json* traps = FindNode(scene, "TrapsManager")) {
            (*traps)["children"] = json::array({BearTrap()});
            ComponentOf(*traps, "TrapsManager")["TrapTemplates"] = json::array({"@ui_traptemplate"});
        }
        if (json* director = FindNode(scene, "GameplayDirector"))
            (*director)["children"].push_back(Wardrobe());
    };
}

// ---- The content folder ----

// The real content with the test level and the settings as the edits change them; the animation
// folder is linked file by file so a test can add a controller of its own.
LevelContent::LevelContent(const Level& level) {
    // The process id keeps parallel test processes apart and the counter keeps levels within one
    // process apart, as in horror_round_4321_0 and horror_round_4321_1.
    static int counter = 0;
    dir = fs::temp_directory_path() /
          ("horror_round_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    const fs::path real = HORROR_CONTENT_DIR;
    // A test process killed earlier may have left a folder under a process id now reused.
    fs::remove_all(dir);
    fs::create_directories(dir / "Scenes");
    fs::create_directories(dir / "Resources/Settings");
    // These folders are linked whole, so a file written into one of them would land in the real
    // content.
    for (const char* d : {"Audio", "Prefabs", "Project", "Models"})
        fs::create_directory_symlink(real / d, dir / d);
    fs::create_directories(dir / "Animation");
    for (const auto& e : fs::directory_iterator(real / "Animation"))
        fs::create_symlink(e.path(), dir / "Animation" / e.path().filename());
    fs::create_directory_symlink(real / "Resources/Texts", dir / "Resources/Texts");
    fs::create_directory_symlink(real / "Resources/Captions", dir / "Resources/Captions");
    json settings = json::parse(std::ifstream(real / "Resources/Settings/GameSettings.json"));
    for (const Edit& edit : level.settings)
        edit(settings);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the world reads it.
    std::ofstream(dir / "Resources/Settings/GameSettings.json") << settings.dump(1);
    json scene = json::parse(std::ifstream(real / "Scenes" / (level.name + ".json")));
    for (const Edit& edit : level.scene)
        edit(scene);
    std::ofstream(dir / "Scenes" / (level.name + ".json")) << scene.dump(1);
    // Scenes is a fresh folder holding just the tested level, so the start screen needs a file
    // too; one bare object is enough to load.
    std::ofstream(dir / "Scenes/StartScreen.json") << R"({"objects":[{"name":"scene"}]})";
    // Run last, so a writer finds the finished folder and may replace the settings or scene
    // written above.
    for (const auto& write : level.files)
        write(dir);
}
LevelContent::~LevelContent() {
    // Removes the links themselves without following them, so the real content stays.
    fs::remove_all(dir);
}

// ---- The world ----

TestLevel::TestLevel(const Level& level) : content(level) {
    // An untraced level leaves the pointer null, and the trace readers then find an empty text.
    if (level.traced) trace = std::make_unique<engine::Trace>(traceText);
    world = std::make_unique<engine::World>(engine::WorldDef{
        .contentDir = content.dir, .seed = level.seed, .headless = level.headless, .trace = trace.get()});
    // The world exists here but holds no level yet, which is the moment for setup that loading
    // must already see.
    if (level.beforeLoad) level.beforeLoad(*world);
    std::string error;
    // A failed load does not throw; the result and its message are kept for the test to check.
    loaded = world->scenes().LoadNow(level.name, &error);
    loadError = error;
}
TestLevel::~TestLevel() {
    // Destroyed first and explicitly, because the world holds a pointer to the trace and was
    // opened on the content folder, which both go with the other members.
    world.reset();
}

void TestLevel::Frames(int n) {
    for (int i = 0; i < n; ++i)
        world->Frame(kFrame);
}
void TestLevel::Step(float seconds) {
    // Rounded rather than cut off: a quotient of 49.9999 gives 50 frames, where a plain cast would
    // give 49.
    Frames(static_cast<int>(std::lround(seconds / kFrame)));
}
void TestLevel::UntilRunning() {
    // Gives up silently after 1000 frames, so a level that does not start shows up in the test's
    // own checks. The director is looked up anew each time, as it may not exist yet.
    for (int i = 0; i < 1000 && !(director() && director()->IsGameRunning); ++i)
        world->Frame(kFrame);
}

GameplayDirector* TestLevel::director() const {
    return world->FindObjectOfType<GameplayDirector>(true);
}
Player* TestLevel::player() const {
    // This and the getters below follow pointers from the director without checks, so they need a
    // loaded level.
    return director()->GetPlayer();
}
SpawnManager* TestLevel::spawn() const {
    return director()->GetSpawnManager();
}
Enemy* TestLevel::enemy() const {
    return spawn()->GetEnemy();
}
EnemyStateMachine* TestLevel::machine() const {
    return enemy()->StateMachine();
}
AIStateType TestLevel::state() const {
    return machine()->CurrentStateType();
}
ScaryObjectManager* TestLevel::manager() const {
    return director()->GetScaryManager();
}
NPC* TestLevel::Spawned(ENPCType type) const {
    // The list may hold references whose NPC is gone; Get then yields null and the entry is passed
    // over.
    for (const auto& ref : spawn()->NPCs())
        if (NPC* n = ref.Get(); n && n->Type() == type) return n;
    return nullptr;
}
NPC* TestLevel::SpawnProbe() {
    return spawn()->SpawnNPC(Get<NPCSpawnPoint>("Probe"));
}

void TestLevel::PlacePlayer(const engine::Vec3& p) {
    player()->SetPosition(p);
    // Hands the new position to the physics at once, so queries made before the next frame do not
    // use the old one.
    world->physics().SyncTransforms();
}
void TestLevel::PlacePlayer(const engine::Vec3& p, const engine::Vec3& facing) {
    player()->SetPosition(p);
    // Left-handed look rotation with +z as forward, so a facing of (1, 0, 0) turns the player to
    // +x. The facing must be neither zero, which cannot be normalised, nor straight up or down.
    player()->transform().SetRotation(glm::quatLookAtLH(glm::normalize(facing), engine::Vec3(0, 1, 0)));
    world->physics().SyncTransforms();
}
void TestLevel::PlaceEnemy(const engine::Vec3& p, const engine::Vec3& facing) {
    enemy()->TeleportTo(p);
    enemy()->transform().SetRotation(glm::quatLookAtLH(glm::normalize(facing), engine::Vec3(0, 1, 0)));
    world->physics().SyncTransforms();
}

bool TestLevel::Run(const std::string& line) {
    std::string out;
    // Cleared beforehand, so no output of the previous command is left while this one runs.
    lastOut.clear();
    const bool ok = world->console().Run(line, out);
    lastOut = out;
    return ok;
}

// Parses one JSON object per line and then empties the buffer, so a second call returns only what
// was written in between. A line that is not JSON throws.
std::vector<json> TestLevel::TraceLines() {
    std::vector<json> out;
    std::istringstream lines(traceText.str());
    for (std::string line; std::getline(lines, line);)
        out.push_back(json::parse(line));
    traceText.str({});
    return out;
}
// Keeps the order of the trace, with log lines marked by a prefix: the text saved becomes
// log:saved. The scare and script lines passed over are gone as well, so one stretch of trace can
// serve only one of these readers.
std::vector<std::string> TestLevel::Messages() {
    std::vector<std::string> ids;
    for (const json& j : TraceLines()) {
        if (j.value("type", "") == "message") ids.push_back(j["id"]);
        if (j.value("type", "") == "log") ids.push_back("log:" + j.value("text", ""));
    }
    return ids;
}
std::vector<json> TestLevel::ScareLines() {
    std::vector<json> out;
    for (json& j : TraceLines())
        if (j.value("type", "") == "scare") out.push_back(std::move(j));
    return out;
}
// A command line of the NPC Probe with the command Wait reads Probe Wait; for other events the
// event's name takes that place. Scares are mixed in as they occurred, so a test can check their
// order against the script.
std::vector<std::string> TestLevel::ScriptLines() {
    std::vector<std::string> lines;
    for (const json& j : TraceLines()) {
        if (j.value("type", "") == "script")
            lines.push_back(
                j.value("npc", "") + " " +
                (j.value("event", "") == "command" ? j.value("command", "") : j.value("event", "")));
        if (j.value("type", "") == "scare") lines.push_back("scare " + j.value("event", ""));
    }
    return lines;
}
// Reads without emptying the buffer, so it can be called before the other readers. Later state
// lines overwrite earlier ones, and with none the result is a null JSON value.
json TestLevel::LastState() const {
    json state;
    std::istringstream in(traceText.str());
    for (std::string line; std::getline(in, line);)
        if (json j = json::parse(line); j.value("type", "") == "state") state = j;
    return state;
}

int Count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}
int CountLines(const std::vector<json>& lines, const std::string& event, const std::string& object,
               const std::string& reason) {
    int n = 0;
    for (const json& l : lines) {
        const std::string path = l.value("object", "");
        // The object matches as the end of the path, so Hall/Butcher is found by Butcher. The
        // length is compared first, because the unsigned subtraction would otherwise wrap round
        // and compare would throw.
        const bool named = path.size() >= object.size() &&
                           path.compare(path.size() - object.size(), object.size(), object) == 0;
        // An empty reason accepts every line, whatever its reason.
        if (l.value("event", "") == event && named && (reason.empty() || l.value("reason", "") == reason))
            ++n;
    }
    return n;
}

} // namespace test
