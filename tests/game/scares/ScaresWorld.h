#pragma once
// A headless round on the scares' test level (the enemy's three rooms with a scare of each kind,
// an idle enemy in room 1 and the player in room 3), on a content folder of its own so a test can
// change the level or the settings.
#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "../round/RoundWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/agents/Enemy.h"
#include "game/round/ScaryObjectManager.h"
#include "game/world/ScaryObjectKinds.h"

using namespace game;

namespace scares_test {

using round_test::ComponentOf;
using round_test::FindNode;
using json = nlohmann::json;

class ScaresWorld {
public:
    explicit ScaresWorld(const round_test::Options& o = {}, uint64_t seed = 1) : content(o, "ScaresTest") {
        trace = std::make_unique<engine::Trace>(traceText);
        world = std::make_unique<engine::World>(
            engine::WorldDef{.contentDir = content.dir, .seed = seed, .trace = trace.get()});
        std::string error;
        loaded = world->scenes().LoadNow("ScaresTest", &error);
        loadError = error;
    }
    ~ScaresWorld() {
        world.reset();
    }

    void Step(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / round_test::kFrame));
        for (int i = 0; i < frames; ++i)
            world->Frame(round_test::kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Frame(round_test::kFrame);
    }
    template <class F>
    bool StepUntil(float seconds, F&& condition) {
        const int frames = static_cast<int>(std::lround(seconds / round_test::kFrame));
        for (int i = 0; i < frames; ++i) {
            if (condition()) return true;
            world->Frame(round_test::kFrame);
        }
        return condition();
    }
    void UntilRunning() {
        for (int i = 0; i < 1000 && !(director() && director()->IsGameRunning); ++i)
            world->Frame(round_test::kFrame);
    }

    GameplayDirector* director() const { return world->FindObjectOfType<GameplayDirector>(true); }
    Player* player() const { return director()->GetPlayer(); }
    Enemy* enemy() const { return director()->GetSpawnManager()->GetEnemy(); }
    ScaryObjectManager* manager() const { return director()->GetScaryManager(); }
    template <class T>
    T* Get(std::string_view name) const {
        std::vector<T*> all;
        world->FindObjectsOfType<T>(all, true);
        for (T* t : all)
            if (dynamic_cast<engine::Component*>(t)->gameObject().GetName() == name) return t;
        return nullptr;
    }
    void PlacePlayer(const engine::Vec3& p) {
        player()->SetPosition(p);
        world->physics().SyncTransforms();
    }
    // The "scare" lines of the trace so far; cleared after each call.
    std::vector<json> ScareLines() {
        std::vector<json> out;
        std::istringstream lines(traceText.str());
        for (std::string line; std::getline(lines, line);)
            if (json j = json::parse(line); j.value("type", "") == "scare") out.push_back(std::move(j));
        traceText.str({});
        return out;
    }

    // A scare's component in the level data, for a test to change before the world loads.
    static json& Scare(json& scene, const std::string& name, const std::string& kind) {
        return ComponentOf(*FindNode(scene, name), kind);
    }

    round_test::RoundContent content;
    std::ostringstream traceText;
    std::unique_ptr<engine::Trace> trace;
    std::unique_ptr<engine::World> world;
    bool loaded = false;
    std::string loadError;
};

// How many lines of the event ("fired", "refused") name the object (by its last path part) and,
// when given, the reason.
inline int CountLines(const std::vector<json>& lines, const std::string& event, const std::string& object,
                      const std::string& reason = "") {
    int n = 0;
    for (const json& l : lines) {
        const std::string path = l.value("object", "");
        const bool named = path.size() >= object.size() &&
                           path.compare(path.size() - object.size(), object.size(), object) == 0;
        if (l.value("event", "") == event && named && (reason.empty() || l.value("reason", "") == reason))
            ++n;
    }
    return n;
}

} // namespace scares_test
