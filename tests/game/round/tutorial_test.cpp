// The tutorial: idle as the game ships it, and its steps when a test switches the finished flag
// off: list order after the start delay, actions, timed cards, the pickup zone, the triggers.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/core/bus/Messages.h"
#include "game/round/TutorialManager.h"
#include "game/ui/RoundViews.h"
#include "game/world/AnimatedShiningObject.h"
#include "game/world/CollectableInteractiveObject.h"
#include "game/world/TutorialTriggers.h"
#include "support/TestLevel.h"

using namespace game;

using namespace test;
using engine::Vec3;
using T = ETutorialType;

namespace {

// A box that reports entry without blocking. The fields come by value, so adding the type does not
// touch the caller's object, and they become the third component, after the body and the collider.
json Volume(const char* name, const char* type, Vec3 at, json fields = json::object()) {
    fields["type"] = type;
    return {{"name", name},
            {"transform", {{"position", {at.x, at.y, at.z}}}},
            {"components",
             {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
              {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {1, 2, 1}}},
              fields}}};
}

// Takes its parts by value and moves them in, so nested calls build a whole subtree without
// copying it at each level.
json Node(const char* name, json components, json children = json::array()) {
    return {{"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
}

// The level with a hide trigger and the exit of the tutorial area, away from the spawn, and a
// frontend with the tutorial's card.
void WithTriggers(json& scene) {
    json card =
        Node("Card", {{{"type", "CanvasGroup"}}},
             {Node("TextDescription", {{{"type", "Text"}}}), Node("ImageButton", {{{"type", "Image"}}})});
    scene["objects"][0]["children"].push_back(
        Node("Frontend", {{{"type", "AudioSource"}}, {{"type", "Frontend"}}},
             {Node("TutorialView", {{{"type", "TutorialView"}}}, {card})}));
    // Looked up after the frontend was pushed: that push may reallocate the array holding the
    // director, and a reference taken earlier would then dangle.
    json& director = *FindNode(scene, "GameplayDirector");
    // The two volumes lie twelve metres apart in x, so a player placed in one cannot touch the
    // other.
    director["children"].push_back(
        Volume("HideTrigger", "TutorialTrigger", {6, 1, 6}, {{"Tutorial", "Hide"}}));
    director["children"].push_back(Volume("TutorialExit", "ExitTutorialTrigger", {-6, 1, 6}));
}

// Every step on demand but the ones named, so a test sees only what it drives.
Level OnlyInOrder(std::initializer_list<const char*> inOrder) {
    // An initializer list does not own its elements, and the settings callback runs after this
    // function has returned, so the names are copied into strings that the callback holds.
    std::vector<std::string> keep(inOrder.begin(), inOrder.end());
    return RoundLevel()
        .Settings([keep](json& s) {
            // The names select steps and do not order them; the order stays that of the settings.
            // With an empty list each step is on demand, and nothing shows until a message asks
            // for it.
            for (json& d : s["Tutorial"]["Data"])
                d["IsOnDemand"] = std::find(keep.begin(), keep.end(), d["Type"]) == keep.end();
        })
        .Scene(WithTriggers);
}

// Brings a level to a running round and, unless told otherwise, switches the tutorial on by hand.
// Tests then drive it through messages, stick input and placing the player, and read the result
// from the manager and the view.
struct Tutorial {
    explicit Tutorial(const Level& o = RoundLevel().Scene(WithTriggers), bool start = true) : r(o) {
        r.UntilRunning();
        tm = r.director()->GetTutorialManager();
        if (!start) return;
        // The director switched the manager off because the finished flag was set. The flag is
        // cleared first, then the steps are built, and the manager is activated last, so its first
        // frame already has steps to show.
        tm->SetIsTutorialFinished(false);
        tm->StartSteps();
        tm->SetActive(true);
        // The round spawned before the steps were switched on: the look is measured from here.
        Send(MessageID::Player::Spawned, r.player());
    }
    // The player is the sender of each message, and the payload stays empty for events that carry
    // no data.
    void Send(MessageKey key, const MessagePayload& payload = {}) {
        Messages::In(*r.world)->Send(key, r.player(), payload);
    }
    // The card on the view, or none.
    const TutorialData* Card() const {
        // A closed view counts as no card, even if it still holds the data of the last one, and so
        // does a level without the view.
        const TutorialView* view = r.Get<TutorialView>("TutorialView");
        return view && view->IsOpened() ? view->Data() : nullptr;
    }
    // The type shown now, or -1.
    int Current() const { return tm->Current() ? static_cast<int>(tm->Current()->Type) : -1; }
    bool Finished(T type) { return tm->IsStepFinished(type); }
    // Moving the player does not by itself tell the physics, so the transforms are synced before
    // the frames that let the trigger volumes notice the entry or exit.
    void Place(Vec3 p) {
        r.player()->SetPosition(p);
        r.world->physics().SyncTransforms();
        r.Frames(3);
    }
    TestLevel r;
    TutorialManager* tm = nullptr;
};

} // namespace

// Feeds the idle tutorial the stick input and the crouch message that would advance a started one,
// and expects no trace of either.
TEST(Tutorial, AsShippedItStaysIdleAndListensToNothing) {
    Tutorial t(RoundLevel().Scene(WithTriggers), false);
    EXPECT_TRUE(t.tm->IsTutorialFinished());
    EXPECT_FALSE(t.tm->gameObject().activeSelf()) << "the director switches it off";
    EXPECT_FALSE(t.r.director()->IsTutorial());
    EXPECT_EQ(t.tm->Step(T::Movement), nullptr) << "no steps were built";
    t.r.world->input().HoldStick(engine::input::Stick::Move, {0, 1});
    t.Send(MessageID::Player::Crouch, true);
    t.r.Step(3);
    EXPECT_EQ(t.tm->MovementTime(), 0);
    EXPECT_EQ(t.Current(), -1);
}

// Walks through movement, look and crouch, each ended by the player's action. The waits stop just
// short of a limit and then just past it: 1.9 s is too early for a delay of 2 s, and 2.1 s is
// enough.
TEST(Tutorial, StepsFollowInListOrderAfterTheStartDelay) {
    Tutorial t;
    t.r.Step(1.9f);
    EXPECT_EQ(t.Current(), -1) << "two seconds of running round first";
    t.r.Step(0.2f);
    ASSERT_EQ(t.Current(), static_cast<int>(T::Movement));
    EXPECT_TRUE(t.tm->IsTutorialRunning(T::Movement));
    ASSERT_NE(t.Card(), nullptr);
    EXPECT_EQ(t.Card()->Type, T::Movement);

    // Two seconds of stick input, in frames of movement.
    t.r.world->input().HoldStick(engine::input::Stick::Move, {0, 1});
    // The time counts while the stick is held. Again 1.9 s leaves the step open and 2.1 s closes
    // it.
    t.r.Step(1.9f);
    EXPECT_FALSE(t.Finished(T::Movement));
    t.r.Step(0.2f);
    EXPECT_TRUE(t.Finished(T::Movement));
    t.r.world->input().ReleaseStick(engine::input::Stick::Move);
    // Finishing a step does not show the next one in list order by itself; that happens on the
    // following frame.
    t.r.Frames(1);
    ASSERT_EQ(t.Current(), static_cast<int>(T::Look));
    EXPECT_EQ(t.Card()->Type, T::Look);

    // A full turn in quarter turns, each measured from the one before.
    for (int yaw : {90, 180, 270}) {
        // Each turn is 90 degrees, well under the 180 at which the shorter way round becomes
        // ambiguous. Three of them add up to 270.
        t.r.player()->transform().SetRotation(engine::math::FromEuler({0, float(yaw), 0}));
        t.tm->OnInputLook({1, 0});
    }
    EXPECT_NEAR(t.tm->LookRotation(), 270, 0.1f);
    EXPECT_FALSE(t.Finished(T::Look));
    // Yaw 0 is the same heading as 360, so coming from 270 this is a fourth quarter turn and
    // completes the circle, not a turn back by 270.
    t.r.player()->transform().SetRotation(engine::math::FromEuler({0, 0, 0}));
    t.tm->OnInputLook({1, 0});
    EXPECT_TRUE(t.Finished(T::Look));
    t.r.Frames(1);
    EXPECT_EQ(t.Current(), static_cast<int>(T::Crouch));
    t.Send(MessageID::Player::Crouch, true);
    EXPECT_TRUE(t.Finished(T::Crouch));
    t.r.Frames(1);
    EXPECT_EQ(t.Current(), -1) << "the rest waits for events";
    EXPECT_EQ(t.Card(), nullptr) << "the last card was taken off";
}

// Look shows first although Crouch is named first, because the names do not set the order. Look is
// finished by turning; Crouch is left alone until its time is up.
TEST(Tutorial, ATimedCardEndsByItselfAndTheNextFollowsOnTheNextFrame) {
    // Crouch shows for six seconds, then Look (moved behind it) follows without any action.
    Tutorial t(OnlyInOrder({"Crouch", "Look"}));
    t.r.Step(2.1f);
    ASSERT_EQ(t.Current(), static_cast<int>(T::Look));
    // The turn is measured from the player's rotation, not from the size of the input, so a call
    // without any rotation adds nothing.
    t.tm->OnInputLook({0, 0}); // nothing turned
    EXPECT_EQ(t.tm->LookRotation(), 0);
    // Look finished by a turn, then the timed one.
    t.r.player()->transform().SetRotation(engine::math::FromEuler({0, 180, 0}));
    // Two half turns, 180 and 180, make the 360 degrees the step asks for.
    t.tm->OnInputLook({1, 0});
    t.r.player()->transform().SetRotation(engine::math::FromEuler({0, 0, 0}));
    t.tm->OnInputLook({1, 0});
    t.r.Frames(1);
    ASSERT_EQ(t.Current(), static_cast<int>(T::Crouch));
    // The card lasts six seconds: at 5.9 s it is still shown, and at 6.1 s it has finished without
    // a crouch message.
    t.r.Step(5.9f);
    EXPECT_EQ(t.Current(), static_cast<int>(T::Crouch));
    t.r.Step(0.2f);
    EXPECT_TRUE(t.Finished(T::Crouch)) << "never crouched";
    EXPECT_EQ(t.Current(), -1);
}

// Leaving the zone takes the card and the glint away but does not finish the step, so a second
// visit shows both again. Taking the item does finish it, and the drop card follows.
TEST(Tutorial, ThePickupZoneShowsTheTakeCardAndLeavingRemovesIt) {
    Tutorial t(OnlyInOrder({}));
    auto* key = t.r.Get<CollectableInteractiveObject>("Key_Kitchen");
    ASSERT_NE(key, nullptr);
    AnimatedShiningObject* glint = key->ShiningItem();
    ASSERT_NE(glint, nullptr);
    t.r.Step(2.1f);
    EXPECT_EQ(t.Current(), -1);
    for (int visit = 0; visit < 2; ++visit) {
        // The cast gives the payload the base pointer type instead of the key's own class.
        t.Send(MessageID::InteractiveObject::PickupZoneEnter, static_cast<InteractiveObject*>(key));
        t.r.Frames(1);
        EXPECT_EQ(t.Current(), static_cast<int>(T::TakeItem)) << "visit " << visit;
        EXPECT_TRUE(glint->IsEnabled());
        t.Send(MessageID::InteractiveObject::PickupZoneLeave, static_cast<InteractiveObject*>(key));
        t.r.Frames(1);
        EXPECT_EQ(t.Current(), -1) << "visit " << visit;
        EXPECT_FALSE(glint->IsEnabled());
    }
    // Taken: the drop card follows at once and, timed, ends by itself five seconds later.
    t.Send(MessageID::InteractiveObject::PickupZoneEnter, static_cast<InteractiveObject*>(key));
    t.r.Frames(1);
    // No frame is stepped between this message and the checks: the take step ends and the drop
    // card appears within the call itself.
    t.Send(MessageID::Player::ItemTaken, static_cast<InteractiveObject*>(key));
    EXPECT_TRUE(t.Finished(T::TakeItem));
    EXPECT_EQ(t.Current(), static_cast<int>(T::DropItem));
    EXPECT_FALSE(glint->IsEnabled());
    // Once the take step is done, the leave message no longer reaches the manager, so the zone
    // flag keeps its last value, true.
    t.Send(MessageID::InteractiveObject::PickupZoneLeave, static_cast<InteractiveObject*>(key));
    EXPECT_TRUE(t.tm->IsInPickupZone()) << "no longer listened to";
    t.r.Step(5.1f);
    EXPECT_TRUE(t.Finished(T::DropItem));
    EXPECT_EQ(t.Current(), -1);
}

// The first trigger message uses up the listener whatever type it asks for. In the second case
// Crouch comes first and shows nothing, and the Hide after it is ignored, so the current type
// stays -1.
TEST(Tutorial, OnlyATriggerAskingForHideShowsItAndOnlyTheFirstMessageCounts) {
    struct Case {
        const char* name;
        std::vector<T> asked;
        int shown;
    };
    const Case cases[] = {{"hide", {T::Hide}, int(T::Hide)},
                          {"another type first, then hide", {T::Crouch, T::Hide}, -1}};
    for (const Case& c : cases) {
        Tutorial t(OnlyInOrder({}));
        t.r.Step(2.1f);
        for (T type : c.asked)
            t.Send(MessageID::Tutorial::TriggerEnter, type);
        EXPECT_EQ(t.Current(), c.shown) << c.name;
    }
}

// Drives the steps to the end through volumes, messages and input. The finished flag has to stay
// off until the last step, the drop, is done.
TEST(Tutorial, TheTriggersWorkOnceAndEveryStepDoneFinishesTheTutorial) {
    Tutorial t(OnlyInOrder({}));
    t.r.Step(2.1f);
    t.r.Messages();
    t.Place({6, 0.05f, 6});
    EXPECT_EQ(t.Current(), static_cast<int>(T::Hide));
    // Out and in again: a trigger still switched on would send a second message here.
    t.Place({0, 0.05f, 0});
    t.Place({6, 0.05f, 6});
    EXPECT_EQ(Count(t.r.Messages(), "tutorial.triger.enter"), 1) << "it switched itself off";
    t.Send(MessageID::HidingPlace::Enter);
    EXPECT_TRUE(t.Finished(T::Hide));

    t.Place({-6, 0.05f, 6});
    EXPECT_EQ(Count(t.r.Messages(), "tutorial.zone.exit"), 1);
    EXPECT_FALSE(t.r.Get<ExitTutorialTrigger>("TutorialExit")->gameObject().activeSelf());

    // Movement, Look and Crouch are on demand in this setup, so no card for them comes up by list
    // order; the player's actions have to finish them all the same.
    t.Send(MessageID::Player::Crouch, true);
    t.r.world->input().HoldStick(engine::input::Stick::Move, {0, 1});
    t.r.Step(2.1f);
    t.r.player()->transform().SetRotation(engine::math::FromEuler({0, 180, 0}));
    t.tm->OnInputLook({1, 0});
    t.r.player()->transform().SetRotation(engine::math::FromEuler({0, 0, 0}));
    t.tm->OnInputLook({1, 0});
    t.Send(MessageID::Player::ItemTaken);
    EXPECT_FALSE(t.tm->IsTutorialFinished()) << "the drop is still to do";
    // The drop is finished by its message, without waiting for the card's five seconds, and the
    // flag flips within the same call.
    t.Send(MessageID::Player::ItemDropped);
    EXPECT_TRUE(t.tm->IsTutorialFinished());
    EXPECT_FALSE(t.r.director()->IsTutorial());
}
