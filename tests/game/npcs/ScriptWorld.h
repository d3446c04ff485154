#pragma once
// A headless round on the scripted-scene level (two rooms, a door on an off-mesh link between
// them, a template of every kind of character, and a scare that brings in a butcher and his
// victim), on a content folder of its own so a test can change the level.
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "../round/RoundWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/agents/NPC.h"
#include "game/agents/script/AIScriptCommandManager.h"
#include "game/round/SpawnPoints.h"

using namespace game;

namespace npc_test {

using round_test::ComponentOf;
using round_test::FindNode;
using round_test::kFrame;
using json = nlohmann::json;

class ScriptWorld {
public:
    explicit ScriptWorld(const round_test::Options& o = {}, uint64_t seed = 1)
        : content(o, "ScriptedSceneTest") {
        trace = std::make_unique<engine::Trace>(traceText);
        world = std::make_unique<engine::World>(
            engine::WorldDef{.contentDir = content.dir, .seed = seed, .trace = trace.get()});
        std::string error;
        loaded = world->scenes().LoadNow("ScriptedSceneTest", &error);
        loadError = error;
    }
    ~ScriptWorld() {
        world.reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Frame(kFrame);
    }
    void Step(float seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }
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
    // The spawned character of a kind, or null.
    NPC* Spawned(ENPCType type) const {
        for (const auto& ref : spawn()->NPCs())
            if (NPC* n = ref.Get(); n && n->Type() == type) return n;
        return nullptr;
    }
    // Puts the player somewhere at once, turned to look along a direction.
    void PlacePlayer(const engine::Vec3& p, const engine::Vec3& facing) {
        player()->SetPosition(p);
        player()->transform().SetRotation(glm::quatLookAtLH(glm::normalize(facing), engine::Vec3(0, 1, 0)));
        world->physics().SyncTransforms();
    }
    // The script lines of the trace so far ("NPCButcher 0 WalkTo", "NPCButcher 0 end"); cleared.
    std::vector<std::string> ScriptLines() {
        std::vector<std::string> lines;
        std::istringstream in(traceText.str());
        for (std::string line; std::getline(in, line);) {
            const json j = json::parse(line);
            if (j.value("type", "") == "script")
                lines.push_back(
                    j.value("npc", "") + " " +
                    (j.value("event", "") == "command" ? j.value("command", "") : j.value("event", "")));
            if (j.value("type", "") == "scare") lines.push_back("scare " + j.value("event", ""));
        }
        traceText.str({});
        return lines;
    }

    // The last "state" line of the trace (a console dump); null when none.
    json LastState() const {
        json state;
        std::istringstream in(traceText.str());
        for (std::string line; std::getline(in, line);)
            if (json j = json::parse(line); j.value("type", "") == "state") state = j;
        return state;
    }

    // A character spawn point named "Probe" at a place, with the given script, and no scare.
    static void AddProbe(json& scene, const char* type, const engine::Vec3& at, json commands) {
        json& scripted = *FindNode(scene, "Scene");
        scripted["children"].push_back(
            {{"name", "Probe"},
             {"transform", {{"position", {at.x, at.y, at.z}}, {"rotation", {{"euler", {0, -90, 0}}}}}},
             {"components",
              json::array(
                  {{{"type", "NPCSpawnPoint"}, {"NPCType", type}, {"Commands", {{"Data", commands}}}}})}});
    }
    static void NoScare(json& scene) { round_test::RemoveNode(scene, "ButcherScene"); }
    // A place for destinations: a bare node.
    static void AddMark(json& scene, const char* id, const engine::Vec3& at) {
        (*FindNode(scene, "Scene"))["children"].push_back(
            {{"name", id}, {"id", id}, {"transform", {{"position", {at.x, at.y, at.z}}}}});
    }
    NPC* SpawnProbe() { return spawn()->SpawnNPC(Get<NPCSpawnPoint>("Probe")); }

    round_test::RoundContent content;
    std::ostringstream traceText;
    std::unique_ptr<engine::Trace> trace;
    std::unique_ptr<engine::World> world;
    bool loaded = false;
    std::string loadError;
};

} // namespace npc_test
