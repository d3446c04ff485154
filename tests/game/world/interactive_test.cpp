// Interactive objects: items that unlock, blockers, remote control, noise, falling items, the
// glint and finished objects.
#include <gtest/gtest.h>

#include "game/agents/Enemy.h"
#include "game/world/AnimatedInteractiveObjects.h"
#include "game/world/AnimatedShiningObject.h"
#include "game/world/CollectableInteractiveObject.h"
#include "support/TestLevel.h"

using namespace game;

using namespace test;

namespace {

// A node with the given component and a small box collider, on the Interact layer. Tests append
// further components to the returned json where they need them.
json Object(const std::string& name, json component, engine::Vec3 p) {
    return {{"name", name},
            {"layer", "Interact"},
            {"transform", {{"position", {p.x, p.y, p.z}}}},
            {"components", json::array({component, {{"type", "BoxCollider"}, {"size", {0.2, 0.2, 0.2}}}})}};
}

// Objects go under the director, so their path is "scene/GameplayDirector/" plus the name, the
// form used in the blocker and remote control lists. The scene must have that node with a children
// list; at() throws if the list is missing.
void Add(json& scene, json object) {
    FindNode(scene, "GameplayDirector")->at("children").push_back(std::move(object));
}

} // namespace

// The uses go from empty hand to wrong item to right item, and then to empty hand again, to show
// that the item is asked for once and not on every use.
TEST(InteractiveObjects, AnActivationItemIsNeededForTheFirstUseOnly) {
    TestLevel r(RoundLevel().Scene([](json& s) {
        Add(s,
            Object("Bottle", {{"type", "CollectableInteractiveObject"}, {"ItemID", "bottle"}}, {1, 0.1f, 1}));
        // The door loses its own opening sound and gets a source to play on, so what is heard on
        // it later comes from the key.
        json& door = ComponentOf(*FindNode(s, "Door_Kitchen"), "OpenableInteractiveObject");
        door.erase("OpenSound");
        FindNode(s, "Door_Kitchen")->at("components").push_back({{"type", "AudioSource"}});
    }));
    r.UntilRunning();
    auto* door = r.Get<OpenableInteractiveObject>("Door_Kitchen");
    EXPECT_TRUE(door->IsActivationRequired());
    EXPECT_FALSE(r.Run("use Door_Kitchen")) << "empty hand";
    ASSERT_TRUE(r.Run("take Bottle"));
    EXPECT_FALSE(r.Run("use Door_Kitchen")) << "the wrong item";
    ASSERT_TRUE(r.Run("drop"));
    ASSERT_TRUE(r.Run("take Key_Kitchen"));
    // Silence just before the use ties the sound checked below to the use itself, not to taking
    // the key.
    EXPECT_FALSE(door->Audio()->isPlaying());
    ASSERT_TRUE(r.Run("use Door_Kitchen"));
    EXPECT_TRUE(door->IsOpen());
    EXPECT_TRUE(door->Audio()->isPlaying()) << "the key's own sound plays on the door";
    EXPECT_FALSE(door->IsActivationRequired());
    // With the key out of the hand, the next use succeeds only because the door stays unlocked. It
    // toggles the door, which was open, to closed.
    ASSERT_TRUE(r.Run("drop"));
    EXPECT_TRUE(r.Run("use Door_Kitchen")) << "unlocked for good";
    EXPECT_FALSE(door->IsOpen());
}

TEST(InteractiveObjects, BlockersAndRemoteControl) {
    TestLevel r(RoundLevel().Scene([](json& s) {
        // One use finishes the lever, and a finished blocker no longer blocks. That is what frees
        // the drawer at the end.
        Add(s, Object("Lever", {{"type", "InteractiveObject"}, {"FinishAfterActivation", true}}, {2, 1, 0}));
        Add(s, Object("Switch",
                      {{"type", "InteractiveObject"},
                       {"RemotelyControlledItems", json::array({"scene/GameplayDirector/Drawer"})}},
                      {2, 1, 1}));
        ComponentOf(*FindNode(s, "Drawer"), "OpenableInteractiveObject")["Blockers"] =
            json::array({"scene/GameplayDirector/Lever"});
    }));
    r.UntilRunning();
    auto* drawer = r.Get<OpenableInteractiveObject>("Drawer");
    auto* lever = r.Get<InteractiveObject>("Lever");
    EXPECT_EQ(drawer->GetFirstBlocker(), lever);
    EXPECT_FALSE(r.Run("use Drawer"));
    EXPECT_TRUE(r.Run("use Switch")) << "the controller's use reaches a blocked object";
    EXPECT_TRUE(drawer->IsOpen());
    // Blocking is worked out from the blocker's present state, so switching the lever off is
    // enough to free the drawer. It is switched on again so that the last use of the drawer
    // depends on the lever being finished, not on it being inactive.
    lever->gameObject().SetActive(false);
    EXPECT_FALSE(drawer->IsBlocked()) << "an inactive blocker blocks nothing";
    lever->gameObject().SetActive(true);
    ASSERT_TRUE(r.Run("use Lever"));
    EXPECT_TRUE(lever->IsFinished);
    // The switch left the drawer open, so this direct use closes it.
    EXPECT_TRUE(r.Run("use Drawer"));
    EXPECT_FALSE(drawer->IsOpen());
    // A remotely controlled object is not used directly, and finished ones are skipped.
    auto* exit = r.Get<InteractiveObject>("Exit");
    exit->IsFinished = true;
    // The list type is spelled out because the player and the enemy are pointers to different
    // classes, from which the compiler cannot deduce a common element type.
    for (Agent* a : std::initializer_list<Agent*>{r.player(), r.spawn()->GetEnemy()})
        EXPECT_FALSE(exit->CanInteract(a)) << "finished: refused to everyone";
}

// The flag on the object itself is what refuses a direct use. Being listed by a controller is not
// enough: the drawer in the test above is listed by the switch and still answers the player.
TEST(InteractiveObjects, ARemotelyControlledObjectCannotBeUsedDirectly) {
    TestLevel r(RoundLevel().Scene([](json& s) {
        ComponentOf(*FindNode(s, "Drawer"), "OpenableInteractiveObject")["IsRemotelyControledItem"] = true;
    }));
    r.UntilRunning();
    EXPECT_FALSE(r.Run("use Drawer"));
}

TEST(InteractiveObjects, APlayersUseMakesNoiseByChanceAndTheEnemysNever) {
    // Chances of 0 and 1 take the luck out of the roll, so the counts below are exact.
    for (const float chance : {0.f, 1.f}) {
        TestLevel r(RoundLevel().Scene([chance](json& s) {
            ComponentOf(*FindNode(s, "Drawer"), "OpenableInteractiveObject")["AttractEnemyChance"] = chance;
            ComponentOf(*FindNode(s, "Drawer"), "OpenableInteractiveObject")["IsUsableByAI"] = true;
        }));
        r.UntilRunning();
        // Reading the messages also empties them, so this call drops those from the start of the
        // round and each later count covers only what came after the previous read.
        r.Messages();
        // An even number of uses leaves the drawer closed again, as the enemy's first use needs.
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(r.Run("use Drawer"));
        EXPECT_EQ(Count(r.Messages(), "noise.appeared"), chance > 0 ? 4 : 0);
        auto* drawer = r.Get<OpenableInteractiveObject>("Drawer");
        Enemy* enemy = r.spawn()->GetEnemy();
        EXPECT_TRUE(drawer->Interact(enemy)) << "the enemy opens a closed drawer";
        EXPECT_FALSE(drawer->Interact(enemy)) << "and never closes one";
        EXPECT_EQ(Count(r.Messages(), "noise.appeared"), 0);
    }
}

// A chance of 1 makes the noise certain, so the test is about when it comes, not whether.
TEST(InteractiveObjects, ADroppedItemSoundsOnlyWhenItLands) {
    TestLevel r(RoundLevel().Scene([](json& s) {
        ComponentOf(*FindNode(s, "Key_Kitchen"), "CollectableInteractiveObject")["AttractAIOnDropChance"] = 1;
    }));
    r.UntilRunning();
    auto* key = r.Get<CollectableInteractiveObject>("Key_Kitchen");
    ASSERT_TRUE(r.Run("take Key_Kitchen"));
    // Dropped from about 6 units up, the key needs roughly 1.1 s to land at ordinary gravity: it
    // is still in the air after 0.3 s and down well before the further 2 s are over.
    r.player()->SetPosition({0, 6, 0});
    ASSERT_TRUE(r.Run("drop"));
    // Messages from the take and the drop are discarded; from here the fall and the landing are
    // counted.
    r.Messages();
    r.Step(0.3f);
    EXPECT_TRUE(key->IsFalling());
    EXPECT_EQ(Count(r.Messages(), "noise.appeared"), 0);
    r.Step(2);
    EXPECT_FALSE(key->IsFalling());
    EXPECT_EQ(Count(r.Messages(), "noise.appeared"), 1);
    EXPECT_LT(key->Position().y, 0.5f);
}

TEST(InteractiveObjects, AGlintLookedAtPulsesOncePerCooldown) {
    TestLevel r;
    r.UntilRunning();
    auto* key = r.Get<CollectableInteractiveObject>("Key_Kitchen");
    // A kinematic key stays put, so the player's place and direction stay right for the whole
    // count.
    key->SetIsKinematic(true);
    AnimatedShiningObject* glint = key->ShiningItem();
    ASSERT_TRUE(glint->IsEnabled()) << "its spawn point makes it shine";
    // Two units back along z with no rotation, the player faces the key, as forward is +z.
    r.player()->SetPosition(key->Position() - engine::Vec3(0, 0, 2));
    r.player()->transform().SetRotation(engine::math::Identity());
    int pulses = 0;
    // The glint is on for a single frame per pulse, so adding up the frames it is on counts
    // pulses. With four seconds between them, nine seconds hold three; the next would come at 12.
    for (int i = 0; i < static_cast<int>(9.f / kFrame); ++i) {
        r.Frames(1);
        pulses += glint->IsOn();
    }
    EXPECT_EQ(pulses, 3) << "at 0, 4 and 8 seconds";
    r.player()->transform().SetRotation(engine::math::FromEuler({0, 180, 0}));
    pulses = 0;
    // Five seconds is longer than the cooldown, so a count of zero cannot be put down to waiting.
    for (int i = 0; i < static_cast<int>(5.f / kFrame); ++i) {
        r.Frames(1);
        pulses += glint->IsOn();
    }
    EXPECT_EQ(pulses, 0) << "not looked at";
}

// Both lamps accept the use; IsStatic decides only whether the lamp then comes down.
TEST(InteractiveObjects, AHangingObjectFallsWhenUsedUnlessItIsStatic) {
    for (const bool isStatic : {false, true}) {
        TestLevel r(RoundLevel().Scene([isStatic](json& s) {
            json lamp = Object("Chandelier", {{"type", "HangingInteractiveObject"}, {"IsStatic", isStatic}},
                               {2, 2.5f, 0});
            // The body starts kinematic and without gravity, which keeps the lamp hanging until
            // the use releases it.
            lamp["components"].push_back(
                {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}});
            Add(s, lamp);
        }));
        r.UntilRunning();
        auto* lamp = r.Get<HangingInteractiveObject>("Chandelier");
        ASSERT_TRUE(r.loaded) << r.loadError;
        ASSERT_TRUE(r.Run("use Chandelier")) << r.lastOut;
        r.Step(1);
        if (isStatic)
            EXPECT_FLOAT_EQ(lamp->Position().y, 2.5f);
        else
            EXPECT_LT(lamp->Position().y, 0.5f) << "it fell";
    }
}

// The links can form loops, so a use has to remember which objects it has reached, or it would go
// round without end.
TEST(InteractiveObjects, AUseReachesEachControlledObjectOnceEvenInALoop) {
    // Who controls whom, by name; "A" is used. The activations count every object reached.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::vector<std::string>>> controls;
        int activations;
    };
    // In the last case D can be reached through B and through C, yet counts once: A, B, C and D
    // make 4, not 5.
    const Case cases[] = {
        {"an object among its own", {{"A", {"A", "B"}}, {"B", {}}}, 2},
        {"a longer loop", {{"A", {"B"}}, {"B", {"C"}}, {"C", {"A"}}}, 3},
        {"two ways to one object", {{"A", {"B", "C"}}, {"B", {"D"}}, {"C", {"D"}}, {"D", {}}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestLevel r(RoundLevel().Scene([&c](json& s) {
            float x = 0;
            for (const auto& [name, controlled] : c.controls) {
                // Starting from an explicit array gives an object that controls nothing an empty
                // list instead of null.
                json paths = json::array();
                for (const std::string& o : controlled)
                    paths.push_back("scene/GameplayDirector/" + o);
                // The objects stand 0.5 apart, more than their 0.2 boxes, so the colliders do not
                // overlap.
                Add(s, Object(name, {{"type", "InteractiveObject"}, {"RemotelyControlledItems", paths}},
                              {2, 1, x += 0.5f}));
            }
        }));
        r.UntilRunning();
        r.Messages();
        // The second use must reach as many objects as the first, so nothing may stay marked as
        // reached once a use is over.
        for (int use = 1; use <= 2; ++use) {
            r.Get<InteractiveObject>("A")->Interact_Internal(r.player());
            EXPECT_EQ(Count(r.Messages(), "interactiveObject.activated"), c.activations) << "use " << use;
        }
    }
}
