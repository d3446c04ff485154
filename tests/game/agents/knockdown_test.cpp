// The enemy knocked down by a kill or a hit: it lies as a ragdoll of real bodies for the
// difficulty's time, is announced, gets up from its back or front, and remembers damage.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/bus/Messages.h"
#include "support/TestLevel.h"

using namespace game;

using namespace test;
using engine::Vec3;

namespace {

// Five seconds down on the round's difficulty.
Level ShortKnockDown() {
    // Scene edits add up, so a test can chain a further Scene call onto this level and keep the
    // short time.
    return EnemyLevel()
        .Settings([](json& settings) {
            // Written to each difficulty, so it does not matter which one the round picks. The key
            // must match the settings' own spelling: a missing key would give an empty value and
            // the loop would silently change nothing.
            for (json& d : settings["Dificulties"])
                d["EnemyRespawnTime"] = 5;
        })
        .Scene(LongIdle);
}

// A running round with the enemy placed at a known spot, facing +x, and the player hidden so that
// it is not drawn into a chase. The trace is emptied last, so Count sees only what the test itself
// causes.
struct Down {
    explicit Down(const Level& o = ShortKnockDown()) : w(o) {
        w.UntilRunning();
        w.player()->IsHidden = true;
        w.PlaceEnemy({5, 0, 5}, {1, 0, 0});
        w.traceText.str({});
    }
    // Counts trace lines with exactly this id. The closing quote is part of the search text, so a
    // longer id that begins the same way does not match.
    int Count(const std::string& id) {
        std::istringstream lines(w.traceText.str());
        int n = 0;
        for (std::string line; std::getline(lines, line);)
            if (line.find("\"id\":\"" + id + "\"") != std::string::npos) ++n;
        return n;
    }
    // Gives the first body with the tag, or null when there is none. TakeDamage treats null as a
    // hit without a body part, so a wrong tag would quietly test another case.
    engine::physics::Rigidbody* Part(const char* tag) const {
        for (engine::physics::Rigidbody* b : w.machine()->BodyParts())
            if (b->gameObject().CompareTag(tag)) return b;
        return nullptr;
    }
    engine::anim::Animator* anim() const { return w.enemy()->GetComponent<engine::anim::Animator>(); }
    TestLevel w;
};

} // namespace

TEST(EnemyKnockDown, AKillLaysItDownForTheDifficultysTimeAndItRisesAlerted) {
    Down d;
    EnemyStateMachine* m = d.w.machine();
    ASSERT_EQ(m->BodyParts().size(), 5u);
    d.w.enemy()->Kill();
    EXPECT_FALSE(d.w.enemy()->IsAlive());
    EXPECT_EQ(m->CurrentState(), AIStateType::None);
    EXPECT_EQ(m->BoneControl(), AIBoneControlType::Ragdoll);
    for (engine::physics::Rigidbody* b : m->BodyParts())
        EXPECT_FALSE(b->isKinematic());
    EXPECT_EQ(d.Count("enemy.koncked.down"), 1);
    EXPECT_NE(d.w.traceText.str().find("\"payload\":5"), std::string::npos)
        << d.w.traceText.str().substr(0, 400);
    // With 5 s down and the announcement one second ahead, the message is due at 4 s: none at 3.9,
    // one at 4.1. At 5.1 it is alive and blending out of the ragdoll, and at 6.8 it is animated
    // again.
    d.w.Step(3.9f);
    EXPECT_EQ(d.Count("enemy.reanimated"), 0);
    d.w.Step(0.2f);
    EXPECT_EQ(d.Count("enemy.reanimated"), 1) << "one second before it rises";
    EXPECT_EQ(m->CurrentState(), AIStateType::Idle) << "the teleport's clean slate";
    d.w.Step(1.f);
    EXPECT_TRUE(d.w.enemy()->IsAlive());
    EXPECT_EQ(m->BoneControl(), AIBoneControlType::RagdollToAnim);
    d.w.Step(1.7f);
    EXPECT_EQ(m->BoneControl(), AIBoneControlType::Animated);
    EXPECT_EQ(m->CurrentStateType(), AIStateType::Alerted);
    EXPECT_TRUE(d.w.enemy()->Navigation()->isActiveAndEnabled());
}

TEST(EnemyKnockDown, ASecondHitWhileDownStartsTheTimeAgain) {
    Down d;
    d.w.machine()->TakeDamage({}, {0, 0, 6}, 10, d.Part("Upper Body"), 0);
    ASSERT_EQ(d.w.machine()->BoneControl(), AIBoneControlType::Ragdoll);
    d.w.Step(3.f);
    d.w.machine()->TakeDamage({}, {0, 0, 6}, 10, d.Part("Upper Body"), 0);
    EXPECT_EQ(d.Count("enemy.koncked.down"), 2);
    // This is 6.5 s after the first hit but 3.5 s after the second. Had the first timer gone on,
    // the message due at 4 s would have been counted by now.
    d.w.Step(3.5f);
    EXPECT_EQ(d.Count("enemy.reanimated"), 0) << "counted from the second hit";
    d.w.Step(0.6f);
    EXPECT_EQ(d.Count("enemy.reanimated"), 1);
    // Damage adds up over both hits, 10 + 10, although the enemy was already down for the second.
    EXPECT_EQ(d.w.machine()->UpperBodyDamage(), 20);
}

TEST(EnemyKnockDown, AHitWithoutABodyPartOnlyFlinchesUntilTheFirstBodyHit) {
    Down d;
    EnemyStateMachine* m = d.w.machine();
    m->TakeDamage({}, {0, 0, 6}, 10, nullptr, 0);
    EXPECT_EQ(m->BoneControl(), AIBoneControlType::Animated);
    EXPECT_TRUE(d.w.enemy()->IsAlive()) << "a flinch keeps the enemy's health";
    EXPECT_EQ(d.Count("enemy.koncked.down"), 0);
    // Up again after a body hit, every later hit fells it, with or without a body part.
    m->TakeDamage({}, {0, 0, 6}, 10, d.Part("Upper Body"), 0);
    // Seven seconds cover the 5 s down and the blend back to animation, which is over by 6.8 s.
    d.w.Step(7.f);
    ASSERT_EQ(m->BoneControl(), AIBoneControlType::Animated);
    m->TakeDamage({}, {0, 0, 6}, 10, nullptr, 0);
    EXPECT_EQ(m->BoneControl(), AIBoneControlType::Ragdoll);
}

TEST(EnemyKnockDown, LowerBodyDamageMakesItCrawlForGood) {
    Down d;
    EnemyStateMachine* m = d.w.machine();
    m->TakeDamage({}, {}, 50, d.Part("Lower Body"), 0);
    // The damage reaches 50 + 45 = 95. The test fixes only that 95 is enough for crawling, not
    // where the limit lies.
    m->TakeDamage({}, {}, 45, d.Part("Lower Body"), 0);
    EXPECT_TRUE(m->isCrawling());
    EXPECT_TRUE(d.anim()->GetBool("Crawling"));
    EXPECT_EQ(d.anim()->GetInt("Lower Body Damage"), 95);
    d.w.Step(7.f);
    EXPECT_TRUE(d.w.enemy()->IsAlive()) << "health comes back";
    EXPECT_TRUE(d.anim()->GetBool("Crawling")) << "damage does not";
}

TEST(EnemyKnockDown, GetsUpFromItsBackOrItsFront) {
    struct Case {
        const char* name;
        Vec3 hipsEuler;
        const char* state;
    };
    const Case cases[] = {{"lying on its back", {-90, 0, 0}, "Get Up From Back"},
                          {"lying face down", {90, 0, 0}, "Get Up From Front"}};
    for (const Case& c : cases) {
        Down d;
        d.w.enemy()->Kill();
        // At 4.5 s the enemy is still down, half a second before it rises.
        d.w.Step(4.5f);
        // The hips come to rest as the case says just before the reanimation reads them.
        engine::physics::Rigidbody* hips = d.Part("Lower Body"); // the first body: the root bone's
        // All bodies are made kinematic first, or the physics would go on turning the hips away
        // from the angle set next.
        for (engine::physics::Rigidbody* b : d.w.machine()->BodyParts())
            b->SetKinematic(true);
        hips->transform().SetRotation(engine::math::FromEuler(c.hipsEuler));
        bool seen = false;
        // Looks at the current and the next state in each frame, because the state may first show
        // up as the target of a transition. The frames have to reach past the 5 s mark.
        for (int i = 0; i < 60 && !seen; ++i) {
            d.w.Frames(1);
            seen = d.anim()->GetCurrentState(0).IsName(c.state) || d.anim()->GetNextState(0).IsName(c.state);
        }
        EXPECT_TRUE(seen) << c.name;
    }
}

TEST(EnemyKnockDown, AnEnemyThatPlaysDeadNeverFallsAndGetsItsBodyBack) {
    Down d(ShortKnockDown().Scene([](json& s) {
        ComponentOf(*FindNode(s, "Enemy"), "Animator")["controller"] = "Animation/EnemyDead";
    }));
    EnemyStateMachine* m = d.w.machine();
    m->TakeDamage({}, {0, 0, 6}, 10, d.Part("Upper Body"), 0);
    EXPECT_FALSE(d.w.enemy()->IsAlive());
    EXPECT_TRUE(d.anim()->GetBool("Dead"));
    EXPECT_EQ(m->BoneControl(), AIBoneControlType::Animated) << "no ragdoll";
    for (engine::physics::Rigidbody* b : m->BodyParts())
        EXPECT_TRUE(b->isKinematic());
    // The collider is looked up once, so the check after the rise is made on the same one that was
    // switched off.
    auto* capsule = d.w.enemy()->GetComponent<engine::physics::Collider>();
    EXPECT_FALSE(capsule->enabled());
    d.w.Step(5.2f);
    EXPECT_TRUE(d.w.enemy()->IsAlive());
    EXPECT_FALSE(d.anim()->GetBool("Dead"));
    EXPECT_TRUE(capsule->enabled()) << "up again, its body can be hit and blocks again";
}
