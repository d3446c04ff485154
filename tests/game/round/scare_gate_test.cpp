// The gate's enemy conditions with their side effects: a scare that wants the enemy far away or on
// another floor is refused without touching the enemy, and one that passes clears the enemy's
// target and sends it to the spawn point farthest from the player before the scare acts.
#include <gtest/gtest.h>

#include "game/agents/EnemyStateMachine.h"
#include "support/TestLevel.h"

using namespace game;

using namespace test;
using engine::Vec3;

namespace {
// The enemy exactly at p, without a physics step in between.
void PlaceEnemy(TestLevel& w, const Vec3& p) {
    w.enemy()->TeleportTo(p);
    w.enemy()->SetPosition(p);
}
} // namespace

TEST(ScareGate, EnemyConditionsRefuseWithoutSideEffectsAndPassWithThem) {
    struct Case {
        const char* scare;
        Vec3 enemyOffset; // from the player
        bool allowed;
        const char* condition; // of the refusal
    };
    const Vec3 at{18, 0, 8};
    for (const Case c : {
             Case{"EnemyAway", {4, 0, 0}, false, "distance"}, // MinDistance 5
             Case{"EnemyAway", {0, 0, 4.99f}, false, "distance"},
             Case{"EnemyAway", {6, 0, 0}, true, ""},
             Case{"EnemyFloor", {6, -1.5f, 0}, false, "floor"}, // another floor from 1.6 on
             Case{"EnemyFloor", {6, 1.5f, 0}, false, "floor"},
             Case{"EnemyFloor", {6, -1.6f, 0}, true, ""},
         }) {
        SCOPED_TRACE(std::string(c.scare) + " enemy at " + std::to_string(c.enemyOffset.x) + "," +
                     std::to_string(c.enemyOffset.y) + "," + std::to_string(c.enemyOffset.z));
        TestLevel w(ScaresLevel());
        w.UntilRunning();
        // Far from every scare's range, so the scan leaves these two alone.
        w.PlacePlayer(at + Vec3(0, 2, -5));
        w.Frames(1);
        w.player()->SetPosition(at);
        PlaceEnemy(w, at + c.enemyOffset);
        auto* m = w.enemy()->StateMachine();
        m->SetTarget(AITargetType::Audio, nullptr, {15, 0, 5}, 10);
        const int respawns = w.enemy()->RespawnCount();
        w.ScareLines();

        ScaryObject* scare = w.Get<ScaryObject>(c.scare);
        EXPECT_EQ(w.manager()->CanActivate(scare), c.allowed);
        const std::vector<json> lines = w.ScareLines();
        const bool clears = scare->EnemyConditions().CleanTarget && c.allowed;
        const bool moves = scare->EnemyConditions().TeleportEnemy && c.allowed;
        EXPECT_EQ(m->target().type, clears ? AITargetType::None : AITargetType::Audio);
        EXPECT_EQ(w.enemy()->RespawnCount(), respawns + (moves ? 1 : 0));
        if (c.allowed) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0]["reason"], "enemy");
            EXPECT_EQ(lines[0]["condition"], c.condition);
            EXPECT_NEAR(glm::distance(w.enemy()->Position(), at + c.enemyOffset), 0, 1e-4f) << "not moved";
        }
    }
}

TEST(ScareGate, AnEnemyThatIsDownOrAbsentNeverHoldsAScareBack) {
    for (const bool knockedDown : {true, false}) {
        SCOPED_TRACE(knockedDown ? "knocked down" : "inactive");
        TestLevel w(ScaresLevel());
        w.UntilRunning();
        w.PlacePlayer({18, 0.05f, 3});
        w.Frames(1);
        PlaceEnemy(w, {17, 0, 3});
        std::string out;
        if (knockedDown)
            ASSERT_TRUE(w.world->console().Run("kill enemy", out)) << out;
        else
            w.enemy()->SetActive(false);
        const int respawns = w.enemy()->RespawnCount();
        EXPECT_TRUE(w.manager()->CanActivate(w.Get<ScaryObject>("EnemyFloor")));
        EXPECT_TRUE(w.manager()->CanActivate(w.Get<ScaryObject>("EnemyAway")));
        EXPECT_EQ(w.enemy()->RespawnCount(), respawns) << "no teleport for an enemy that is not there";
    }
}

// The bucket is pushed from where it stands; by then the enemy stands at the farthest point.
TEST(ScareGate, ATeleportingScareMovesTheEnemyBeforeItActs) {
    TestLevel w(ScaresLevel());
    w.UntilRunning();
    const Vec3 at{18, 0.05f, 8};
    w.PlacePlayer(at);
    PlaceEnemy(w, {12, 0, 5});
    w.ScareLines();
    ScaryObject* scare = w.Get<ScaryObject>("EnemyAway");
    ASSERT_TRUE(scare->Activate(nullptr));
    Vec3 farthest{0};
    float best = -1;
    for (const auto& p : w.director()->GetSpawnManager()->EnemySpawnPoints())
        if (const float d = glm::distance(p->Position(), at); d >= best) best = d, farthest = p->Position();
    EXPECT_NEAR(w.enemy()->Position().x, farthest.x, 0.3f);
    EXPECT_NEAR(w.enemy()->Position().z, farthest.z, 0.3f);
    const std::vector<json> lines = w.ScareLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "fired");
    EXPECT_EQ(lines[0]["kind"], "PhysicalScaryObject");
    EXPECT_EQ(lines[0]["activationType"], "Immediate");
    EXPECT_FALSE(scare->Activate(nullptr)) << "used up after its one activation";
    EXPECT_EQ(w.ScareLines().at(0)["reason"], "notReady");
}
