// The message bus: order, duplicates, keys and strings, changes during a dispatch, lifetime,
// the trace and payloads.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/Behaviour.h"
#include "engine/world/World.h"
#include "engine/trace/Trace.h"
#include "game/core/Enums.h"
#include "game/core/bus/Messages.h"

using namespace game;

namespace {

// Writes its name and the payload read as an int into a shared log, so one expected vector checks
// who was called, with what and in which order. The log is borrowed and has to outlive the
// listener's subscription.
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void On(engine::Object*, const MessagePayload& p) {
        log->push_back(name + ":" + std::to_string(p.AsInt()));
    }
    // Binds the callback to this very object, so a listener must stay at its address while
    // subscribed. Two callbacks made from the same listener count as equal, which is what lets
    // Unsubscribe find a pair from a freshly built one.
    MessageCallback cb() { return MessageCallback::Of<&Listener::On>(this); }
};

// The world is declared first because members are initialised in order and the bus is made in that
// world. The pointer goes stale once a test calls Initialize or Deinitialize again and has to be
// fetched anew.
struct BusFixture : ::testing::Test {
    std::vector<std::string> log;
    engine::World world;
    Messages* bus = &Messages::Initialize(world);
};

} // namespace

TEST_F(BusFixture, DeliversInSubscriptionOrderAndTwiceForADoubleSubscription) {
    Listener a{&log, "a"}, b{&log, "b"};
    bus->Subscribe(MessageID::Player::Died, &a, a.cb());
    bus->Subscribe(MessageID::Player::Died, &b, b.cb());
    bus->Subscribe(MessageID::Player::Died, &a, a.cb());
    bus->Send(MessageID::Player::Died, nullptr, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "a:1"}));
    log.clear();
    // The earliest match goes: a, b, a becomes b, a. Taking the last one instead would leave a, b
    // and change the order of the next send.
    bus->Unsubscribe(MessageID::Player::Died, &a, a.cb());
    bus->Send(MessageID::Player::Died, nullptr, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"b:2", "a:2"}));
    // An unknown pair is ignored, and entries stay even when empty.
    bus->Unsubscribe(MessageID::Player::Died, &log, a.cb());
    // This identifier was not subscribed to, and asking to leave it must not create an entry, so
    // the count stays at the one made for Player::Died.
    bus->Unsubscribe("nobody.listens", &a, a.cb());
    EXPECT_EQ(bus->EntryCount(), 1u);
}

// Entries come from Subscribe; sending by key, sending by string and resolving add none, so a
// caller of GetMessageData has to expect null.
TEST_F(BusFixture, ASendBeforeAnySubscriptionReachesNobodyAndCreatesNoEntry) {
    bus->Send(MessageID::Noise::Appeared, nullptr);
    bus->Send("noise.appeared", nullptr);
    bus->Resolve("made.up"); // a key for a string is not an entry either
    EXPECT_EQ(bus->GetMessageData(MessageID::Noise::Appeared), nullptr);
    EXPECT_EQ(bus->EntryCount(), 0u);
}

// A key and its identifier's text are one entry, whichever way a part subscribes or sends.
TEST_F(BusFixture, KeysAndStringsReachTheSameSubscribers) {
    Listener a{&log, "a"}, b{&log, "b"}, c{&log, "c"};
    bus->Subscribe(MessageID::Enemy::KnockedDown, &a, a.cb());
    // The odd spelling is the identifier's own text, as the table test below pins. Spelled
    // otherwise it would be a separate message with its own entry, and b would miss what is sent
    // by key.
    bus->Subscribe("enemy.koncked.down", &b, b.cb());
    const MessageKey own = bus->Resolve("mod.door.creaked"); // not in the table: this bus makes one
    EXPECT_EQ(bus->Resolve("mod.door.creaked").index, own.index);
    EXPECT_EQ(own.id, "mod.door.creaked");
    bus->Subscribe("mod.door.creaked", &c, c.cb());
    bus->Send("enemy.koncked.down", nullptr, 1);
    bus->Send(MessageID::Enemy::KnockedDown, nullptr, 2);
    bus->Send(own, nullptr, 3);
    bus->Send("mod.door.creaked", nullptr, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "a:2", "b:2", "c:3", "c:4"}));
    EXPECT_EQ(bus->GetMessageData("enemy.koncked.down"), bus->GetMessageData(MessageID::Enemy::KnockedDown));
    EXPECT_EQ(bus->EntryCount(), 2u);
}

// A key made for a string stays good for every bus of its world, and means nothing elsewhere.
TEST(Bus, AKeyMadeForAStringBelongsToItsWorld) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    engine::World world, other;
    const MessageKey early = Messages::Initialize(world).Resolve("mod.door.creaked");
    // The second Initialize replaces the bus but the world keeps the string's index, so a key
    // taken from the earlier bus still finds its message here.
    Messages& bus = Messages::Initialize(world); // the game scene entered again
    EXPECT_EQ(bus.Resolve("mod.door.creaked").index, early.index);
    bus.Subscribe(early, &a, a.cb());
    Messages& elsewhere = Messages::Initialize(other);
    const MessageKey foreign = elsewhere.Resolve("mod.lamp.flickered");
    // Both strings are the first resolved in their world, so they get equal indices. Were the
    // numbers different, the foreign sends below would prove nothing.
    ASSERT_EQ(foreign.index, early.index); // the same number in another world
    elsewhere.Subscribe(foreign, &b, b.cb());
    // A bus going by the index alone would log b:1 here and a:2 on the next line. Instead both
    // foreign keys reach nobody, and a:3 from the string is all that arrives.
    elsewhere.Send(early, nullptr, 1);
    bus.Send(foreign, nullptr, 2);
    bus.Send("mod.door.creaked", nullptr, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"a:3"}));
}

TEST(MessageIDs, EachKeyIsItsPlaceInTheTableAndKeepsTheContractText) {
    const MessageKey keys[] = {
        MessageID::Player::Spawned,          MessageID::Player::Died,    MessageID::HUD::PauseMenuRequest,
        MessageID::Enemy::KnockedDown,       MessageID::Game::Message,   MessageID::HidingPlace::Enter,
        MessageID::InteractiveObject::Enter, MessageID::Noise::Appeared, MessageID::Tutorial::TriggerEnter};
    // Paired with the keys by position, so the two lists must grow together. The comparison is to
    // the letter, odd spellings and capitals included, because a string reaches its message by
    // this exact text.
    const char* texts[] = {"player.spawned",          "player.died",    "hud.pausemenu.request",
                           "enemy.koncked.down",      "game.message",   "hidingPlace.enter",
                           "interactiveObject.enter", "noise.appeared", "tutorial.triger.enter"};
    for (size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_EQ(keys[i].id, texts[i]);
        EXPECT_EQ(kMessageIdentifiers[keys[i].index], keys[i].id);
        EXPECT_EQ(FindKnownMessage(texts[i]).index, keys[i].index);
    }
    // Two areas may share a suffix; their keys differ.
    EXPECT_NE(MessageID::HidingPlace::Enter.index, MessageID::InteractiveObject::Enter.index);
    // Two rows with equal text would give two keys for one string, and a lookup by text could
    // return one of them at most.
    for (uint32_t i = 0; i < kKnownMessageCount; ++i)
        for (uint32_t j = i + 1; j < kKnownMessageCount; ++j)
            EXPECT_NE(kMessageIdentifiers[i], kMessageIdentifiers[j]);
    EXPECT_FALSE(FindKnownMessage("player.dead"));
}

TEST_F(BusFixture, ChangesDuringADispatch) {
    // Subscribes the late listener every time it runs, so each send of this message adds one more
    // subscription for it.
    struct Adder {
        Messages* bus;
        std::vector<std::string>* log;
        Listener* late;
        void On(engine::Object*, const MessagePayload&) {
            log->push_back("adder");
            bus->Subscribe(MessageID::Game::Message, late, late->cb());
        }
    };
    struct SelfRemover {
        Messages* bus;
        std::vector<std::string>* log;
        void On(engine::Object*, const MessagePayload&) {
            log->push_back("remover");
            bus->Unsubscribe(MessageID::Game::Message, this, MessageCallback::Of<&SelfRemover::On>(this));
        }
    };
    Listener late{&log, "late"}, after{&log, "after"};
    SelfRemover remover{bus, &log};
    Adder adder{bus, &log, &late};
    bus->Subscribe(MessageID::Game::Message, &remover, MessageCallback::Of<&SelfRemover::On>(&remover));
    bus->Subscribe(MessageID::Game::Message, &adder, MessageCallback::Of<&Adder::On>(&adder));
    bus->Subscribe(MessageID::Game::Message, &after, after.cb());
    bus->Send(MessageID::Game::Message, nullptr, 0);
    // The remover goes without anyone after it being skipped; the late one waits for the next send.
    EXPECT_EQ(log, (std::vector<std::string>{"remover", "adder", "after:0"}));
    // The adder subscribes late a second time during this send, yet late:1 appears once, since
    // that new subscription also waits.
    log.clear();
    bus->Send(MessageID::Game::Message, nullptr, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"adder", "after:1", "late:1"}));
}

TEST_F(BusFixture, AHandlerMaySendAndNestedMessagesArriveFirst) {
    struct Relay {
        Messages* bus;
        std::vector<std::string>* log;
        void On(engine::Object*, const MessagePayload&) {
            log->push_back("relay");
            bus->Send(MessageID::Player::Crouch, nullptr, true);
        }
    };
    Relay relay{bus, &log};
    Listener crouch{&log, "crouch"}, second{&log, "second"};
    bus->Subscribe(MessageID::Player::Died, &relay, MessageCallback::Of<&Relay::On>(&relay));
    bus->Subscribe(MessageID::Player::Died, &second, second.cb());
    bus->Subscribe(MessageID::Player::Crouch, &crouch, crouch.cb());
    // Delivery happens inside Send itself: the relay's nested send runs to its end before second
    // is called. A queue would give relay, second:5, crouch:1.
    bus->Send(MessageID::Player::Died, nullptr, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"relay", "crouch:1", "second:5"}));
}

// The game scene may go (and a new one come) inside a handler: the bus it was dispatching on
// finishes that dispatch, nested ones included, and only then is gone.
TEST_F(BusFixture, AHandlerMayDropOrReplaceTheBusMidDispatch) {
    // Drives two levels of dispatch with one handler. Payload 1 sends payload 2 and then returns;
    // payload 2 removes or replaces the bus while both dispatches are still on the stack.
    struct Dropper {
        engine::World* world;
        std::vector<std::string>* log;
        bool replace;
        void On(engine::Object*, const MessagePayload& p) {
            log->push_back("dropper:" + std::to_string(p.AsInt()));
            Messages* bus = Messages::In(*world);
            if (p.AsInt() == 1) bus->Send(MessageID::Player::Died, nullptr, 2); // nested, then drop
            if (p.AsInt() != 2) return;
            if (replace)
                Messages::Initialize(*world);
            else
                Messages::Deinitialize(*world);
        }
    };
    for (bool replace : {false, true}) {
        log.clear();
        bus = &Messages::Initialize(world);
        Dropper dropper{&world, &log, replace};
        Listener after{&log, "after"};
        bus->Subscribe(MessageID::Player::Died, &dropper, MessageCallback::Of<&Dropper::On>(&dropper));
        bus->Subscribe(MessageID::Player::Died, &after, after.cb());
        bus->Send(MessageID::Player::Died, nullptr, 1);
        // With payload 2 the bus goes inside dropper:2, the inner dispatch still reaches after:2,
        // and the outer one then resumes with after:1.
        EXPECT_EQ(log, (std::vector<std::string>{"dropper:1", "dropper:2", "after:2", "after:1"})) << replace;
        EXPECT_EQ(Messages::Exists(world), replace);
        if (replace) {
            // The replacement starts without the old subscriptions, so it holds no pointer to the
            // handlers local to this loop.
            EXPECT_EQ(Messages::In(world)->EntryCount(), 0u);
        }
    }
}

TEST(Bus, WithoutABusThereIsNoneAndANewBusForgetsTheOld) {
    std::vector<std::string> log;
    Listener a{&log, "a"};
    engine::World world;
    EXPECT_EQ(Messages::In(world), nullptr);
    Messages::Initialize(world).Subscribe(MessageID::Player::Died, &a, a.cb());
    Messages::Initialize(world).Send(MessageID::Player::Died, nullptr, 1); // the game scene entered again
    EXPECT_TRUE(log.empty());
    Messages::Deinitialize(world);
    EXPECT_FALSE(Messages::Exists(world));
}

TEST(Bus, SendsGoToTheTraceOfTheirOwnWorld) {
    std::ostringstream out;
    engine::Trace trace(out);
    engine::World traced({.trace = &trace});
    engine::World quiet;
    Messages::Initialize(traced).Send(MessageID::Noise::Appeared, traced.CreateObject("Radio"));
    Messages::Initialize(quiet).Send(MessageID::Player::Died, nullptr);
    Messages::In(traced)->Send("mod.door.creaked", nullptr, 3);
    const std::string text = out.str();
    EXPECT_NE(text.find(R"("id":"noise.appeared","sender":"Radio")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("id":"mod.door.creaked","sender":"","payload":3)"), std::string::npos) << text;
    EXPECT_EQ(text.find("player.died"), std::string::npos) << text;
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
    // Compares addresses: the payload points at the caller's record and holds no copy, so the
    // record has to live as long as the payload is read.
    EXPECT_EQ(MessagePayload(&settings).AsRecord<Settings>(), &settings);
    EXPECT_TRUE(MessagePayload().isNone());

    EXPECT_EQ(MessagePayload(false).ToJson(), "false");
    EXPECT_EQ(MessagePayload(12).ToJson(), "12");
    EXPECT_EQ(MessagePayload(ETutorialType::Crouch).ToJson(), "\"Crouch\"");
    EXPECT_EQ(MessagePayload(body).ToJson(), "\"Player\"");
    // Fields come out sorted by name, not in the order of Reflect, and a whole float keeps its
    // decimal part.
    EXPECT_EQ(MessagePayload(&settings).ToJson(), R"({"Delay":2.0,"TextID":"msg"})");
    EXPECT_EQ(MessagePayload().ToJson(), "null");
}
