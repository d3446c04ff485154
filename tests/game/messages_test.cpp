// The message bus: order, duplicates, changes during a dispatch, lifetime and payloads.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "game/core/Enums.h"
#include "game/core/bus/Messages.h"

namespace {

// One log shared by several listeners records how their calls interleave, which separate logs
// would lose. On reads the payload as an int, so a bool true is logged as 1.
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void On(engine::Object*, const MessagePayload& p) {
        log->push_back(name + ":" + std::to_string(p.AsInt()));
    }
    // Builds a new callback on each call. Unsubscribing with a second a.cb() still finds the
    // subscription, so the bus matches callbacks by value and not by identity.
    MessageCallback cb() { return MessageCallback::Of<&Listener::On>(this); }
};

// The bus is reached through static calls, so each fixture test starts with a new one and removes
// it at the end. Tests that need to control the bus's absence use plain TEST instead.
struct BusFixture : ::testing::Test {
    std::vector<std::string> log;
    void SetUp() override { Messages::Initialize(); }
    void TearDown() override { Messages::Deinitialize(); }
};

} // namespace

TEST_F(BusFixture, DeliversInSubscriptionOrderAndTwiceForADoubleSubscription) {
    Listener a{&log, "a"}, b{&log, "b"};
    Messages::Subscribe(MessageID::Player::Died, &a, a.cb());
    Messages::Subscribe(MessageID::Player::Died, &b, b.cb());
    Messages::Subscribe(MessageID::Player::Died, &a, a.cb());
    Messages::Send(MessageID::Player::Died, nullptr, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "a:1"}));
    log.clear();
    // Removes only the earliest match: a, b, a becomes b, a. Taking the last one would give a:2,
    // b:2, and taking both would give b:2 alone.
    Messages::Unsubscribe(MessageID::Player::Died, &a, a.cb());
    Messages::Send(MessageID::Player::Died, nullptr, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"b:2", "a:2"}));
    // An unknown pair is ignored, and entries stay even when empty.
    Messages::Unsubscribe(MessageID::Player::Died, &log, a.cb());
    Messages::Unsubscribe("nobody.listens", &a, a.cb());
    // Entries are counted per message id, not per subscription. Two subscriptions remain under
    // Player::Died, yet the count is 1, and unsubscribing from the unknown id added none.
    EXPECT_EQ(Messages::EntryCount(), 1u);
}

TEST_F(BusFixture, ASendBeforeAnySubscriptionReachesNobodyAndCreatesNoEntry) {
    Messages::Send(MessageID::Noise::Appeared, nullptr);
    EXPECT_EQ(Messages::GetMessageData(MessageID::Noise::Appeared), nullptr);
    EXPECT_EQ(Messages::EntryCount(), 0u);
}

TEST_F(BusFixture, ChangesDuringADispatch) {
    struct Adder {
        std::vector<std::string>* log;
        Listener* late;
        void On(engine::Object*, const MessagePayload&) {
            log->push_back("adder");
            Messages::Subscribe(MessageID::Game::Message, late, late->cb());
        }
    };
    struct SelfRemover {
        std::vector<std::string>* log;
        void On(engine::Object*, const MessagePayload&) {
            log->push_back("remover");
            // The callback is rebuilt from this and must equal the one subscribed below, or
            // nothing would be removed.
            Messages::Unsubscribe(MessageID::Game::Message, this,
                                  MessageCallback::Of<&SelfRemover::On>(this));
        }
    };
    Listener late{&log, "late"}, after{&log, "after"};
    SelfRemover remover{&log};
    Adder adder{&log, &late};
    // The order is deliberate. The remover leaves slot 0 while the list is being walked, so a
    // plain index step would jump over the adder, and the adder then appends a listener behind the
    // last one.
    Messages::Subscribe(MessageID::Game::Message, &remover, MessageCallback::Of<&SelfRemover::On>(&remover));
    Messages::Subscribe(MessageID::Game::Message, &adder, MessageCallback::Of<&Adder::On>(&adder));
    Messages::Subscribe(MessageID::Game::Message, &after, after.cb());
    Messages::Send(MessageID::Game::Message, nullptr, 0);
    // The remover goes without anyone after it being skipped; the late one is called at once.
    EXPECT_EQ(log, (std::vector<std::string>{"remover", "adder", "after:0", "late:0"}));
}

TEST_F(BusFixture, AHandlerMaySendAndNestedMessagesArriveFirst) {
    struct Relay {
        std::vector<std::string>* log;
        void On(engine::Object*, const MessagePayload&) {
            log->push_back("relay");
            // Send runs its listeners before it returns, so the whole crouch delivery happens
            // inside the relay's turn and before the second listener hears Died.
            Messages::Send(MessageID::Player::Crouch, nullptr, true);
        }
    };
    Relay relay{&log};
    Listener crouch{&log, "crouch"}, second{&log, "second"};
    Messages::Subscribe(MessageID::Player::Died, &relay, MessageCallback::Of<&Relay::On>(&relay));
    Messages::Subscribe(MessageID::Player::Died, &second, second.cb());
    Messages::Subscribe(MessageID::Player::Crouch, &crouch, crouch.cb());
    Messages::Send(MessageID::Player::Died, nullptr, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"relay", "crouch:1", "second:5"}));
}

TEST(Bus, WithoutABusEverythingIsIgnoredAndANewBusForgetsTheOld) {
    std::vector<std::string> log;
    Listener a{&log, "a"};
    // Makes sure there is no bus, whatever ran before. The subscription that follows is then
    // dropped, not kept for a later bus.
    Messages::Deinitialize();
    Messages::Subscribe(MessageID::Player::Died, &a, a.cb());
    Messages::Send(MessageID::Player::Died, nullptr, 1);
    EXPECT_TRUE(log.empty());

    Messages::Initialize();
    Messages::Subscribe(MessageID::Player::Died, &a, a.cb());
    // Initializing again without a Deinitialize replaces the bus, so the subscription made just
    // above is gone and the Send reaches nobody.
    Messages::Initialize(); // the game scene entered again
    Messages::Send(MessageID::Player::Died, nullptr, 1);
    EXPECT_TRUE(log.empty());
    Messages::Deinitialize();
}

TEST(Bus, PayloadsCarryTheirKinds) {
    engine::World world;
    engine::GameObject* player = world.CreateObject("Player");
    auto* body = player->AddComponent<engine::Behaviour>();
    struct Settings {
        std::string TextID = "msg";
        float Delay = 2;
        void Reflect(engine::Fields& f) {
            f.Field("TextID", TextID);
            f.Field("Delay", Delay);
        }
    } settings;

    EXPECT_TRUE(MessagePayload(true).AsBool());
    EXPECT_EQ(MessagePayload(7).AsInt(), 7);
    EXPECT_EQ(MessagePayload(ETutorialType::Hide).AsEnum<ETutorialType>(), ETutorialType::Hide);
    EXPECT_EQ(MessagePayload(body).As<engine::Behaviour>(), body);
    // The same address comes back, so the payload refers to the record and does not copy it; the
    // record has to outlive the payload.
    EXPECT_EQ(MessagePayload(&settings).AsRecord<Settings>(), &settings);
    EXPECT_TRUE(MessagePayload().isNone());

    EXPECT_EQ(MessagePayload(false).ToJson(), "false");
    EXPECT_EQ(MessagePayload(12).ToJson(), "12");
    EXPECT_EQ(MessagePayload(ETutorialType::Crouch).ToJson(), "\"Crouch\"");
    // A component is written as the name of its game object, not as its type.
    EXPECT_EQ(MessagePayload(body).ToJson(), "\"Player\"");
    // Keys come out in alphabetical order, not in the order Reflect lists them, and the float 2
    // keeps its decimal point.
    EXPECT_EQ(MessagePayload(&settings).ToJson(), R"({"Delay":2.0,"TextID":"msg"})");
    EXPECT_EQ(MessagePayload().ToJson(), "null");
}
