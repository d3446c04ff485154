#pragma once
// A headless round on the enemy's test level (three rooms in a row, a door between each two, a
// patrol route through both doors), on a content folder of its own so a test can change the level.
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "../round/RoundWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/agents/Enemy.h"
#include "game/agents/EnemyStateMachine.h"

using namespace game;

namespace enemy_test {

using round_test::ComponentOf;
using round_test::FindNode;
using json = nlohmann::json;
namespace fs = std::filesystem;

// The round's content on the enemy level, with an enemy controller that has a "Dead" parameter:
// one that plays dead.
class EnemyContent : public round_test::RoundContent {
public:
    explicit EnemyContent(const round_test::Options& o) : RoundContent(o, "EnemyTest") {
        json dead = json::parse(std::ifstream(fs::path(HORROR_CONTENT_DIR) / "Animation/Enemy.json"));
        dead["parameters"].push_back({{"name", "Dead"}, {"type", "bool"}});
        std::ofstream(dir / "Animation/EnemyDead.json") << dead.dump(1);
    }
};

class EnemyWorld {
public:
    explicit EnemyWorld(const round_test::Options& o = {}, uint64_t seed = 1) : content(o) {
        trace = std::make_unique<engine::Trace>(traceText);
        world = std::make_unique<engine::World>(
            engine::WorldDef{.contentDir = content.dir, .seed = seed, .trace = trace.get()});
        std::string error;
        loaded = world->scenes().LoadNow("EnemyTest", &error);
        loadError = error;
    }
    ~EnemyWorld() {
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
    // Steps until the condition holds, at most the given seconds; true when it held.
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
    EnemyStateMachine* machine() const { return enemy()->StateMachine(); }
    AIStateType state() const { return machine()->CurrentStateType(); }
    template <class T>
    T* Get(std::string_view name) const {
        std::vector<T*> all;
        world->FindObjectsOfType<T>(all, true);
        for (T* t : all)
            if (dynamic_cast<engine::Component*>(t)->gameObject().GetName() == name) return t;
        return nullptr;
    }
    // Puts the player somewhere at once, body and all.
    void PlacePlayer(const engine::Vec3& p) {
        player()->SetPosition(p);
        world->physics().SyncTransforms();
    }
    // Teleports the enemy (which forgets everything and idles) and turns it to face a direction.
    void PlaceEnemy(const engine::Vec3& p, const engine::Vec3& facing) {
        enemy()->TeleportTo(p);
        enemy()->transform().SetRotation(glm::quatLookAtLH(glm::normalize(facing), engine::Vec3(0, 1, 0)));
        world->physics().SyncTransforms();
    }
    // Long idles, so only what a test does moves the enemy.
    static void LongIdle(json& scene) {
        ComponentOf(*FindNode(scene, "Enemy"), "VRN_AIZombieState_Idle")["idleTimeRange"] = {{"Min", 600},
                                                                                             {"Max", 600}};
    }

    EnemyContent content;
    std::ostringstream traceText;
    std::unique_ptr<engine::Trace> trace;
    std::unique_ptr<engine::World> world;
    bool loaded = false;
    std::string loadError;
};

} // namespace enemy_test
