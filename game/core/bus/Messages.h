#pragma once
// The message bus: parts that do not own each other talk by identifier, synchronously, in
// subscription order. Each world has at most one; it lives exactly as long as the game scene.
// Sending and subscribing go by key (MessageID's constants); a caller that has only a string
// may send or subscribe by it, at the cost of a lookup.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/WalkedList.h"
#include "game/core/bus/MessageID.h"
#include "game/core/bus/MessagePayload.h"

namespace engine {
class Trace;
class World;
} // namespace engine

namespace game {

// A callback: a target and a function, compared by both, so unsubscribing names the same pair.
struct MessageCallback {
    using Thunk = void (*)(void* target, engine::Object* sender, const MessagePayload& payload);
    void* target = nullptr;
    Thunk thunk = nullptr;

    // A member function: void T::OnSomething(engine::Object* sender, const MessagePayload& payload).
    template <auto Method, class T>
    static MessageCallback Of(T* object) {
        return {object, [](void* t, engine::Object* sender, const MessagePayload& payload) {
                    (static_cast<T*>(t)->*Method)(sender, payload);
                }};
    }
    bool operator==(const MessageCallback&) const = default;
};

struct ReceiverData {
    const void* Receiver;
    MessageCallback Callback;
};

struct MessageData {
    std::string MessageID;
    engine::WalkedList<ReceiverData> Subscribers; // in subscription order
};

class Messages {
public:
    explicit Messages(engine::World& world);

    // The world's bus, or null while it has none (the start scene has none).
    static Messages* In(const engine::World& world);
    // A new, empty bus for the world; a bus that existed before is dropped with its subscriptions.
    static Messages& Initialize(engine::World& world);
    static void Deinitialize(engine::World& world);
    static bool Exists(const engine::World& world) { return In(world) != nullptr; }

    // The key of an identifier: a known one's constant, else one made for this world and kept
    // for its life, so it stays good for every bus the world has (another world's bus ignores
    // it). Resolve once (when a component initializes), then use the key.
    MessageKey Resolve(std::string_view messageID);

    void Subscribe(MessageKey key, const void* listener, MessageCallback onMessageReceived);
    void Unsubscribe(MessageKey key, const void* subscriber, MessageCallback onMessageReceived);
    // Calls every subscriber with (sender, param). One added during the dispatch waits for the
    // next send; one removed during it is not called if it was not reached yet.
    void Send(MessageKey key, engine::Object* sender, const MessagePayload& param = {});
    template <class S>
    requires(!std::is_convertible_v<S*, engine::Object*>) void Send(MessageKey key, S* sender,
                                                                    const MessagePayload& param = {}) {
        Send(key, dynamic_cast<engine::Object*>(sender), param);
    }

    // By string, for the caller that has nothing else.
    void Subscribe(std::string_view messageID, const void* listener, MessageCallback onMessageReceived) {
        Subscribe(Resolve(messageID), listener, onMessageReceived);
    }
    void Unsubscribe(std::string_view messageID, const void* subscriber, MessageCallback onMessageReceived) {
        Unsubscribe(Find(messageID), subscriber, onMessageReceived);
    }
    void Send(std::string_view messageID, engine::Object* sender, const MessagePayload& param = {});

    // The entry for an identifier, or null; entries appear on first subscription.
    MessageData* GetMessageData(MessageKey key) const;
    MessageData* GetMessageData(std::string_view messageID) const { return GetMessageData(Find(messageID)); }
    size_t EntryCount() const { return m_MessageData.size(); }

private:
    // The key of an identifier already known to this bus, or no key.
    MessageKey Find(std::string_view messageID) const;
    // A known key, or one made for this bus's world.
    bool Owns(MessageKey key) const;
    void Dispatch(MessageData& data, engine::Object* sender, const MessagePayload& param);
    // Drops the world's bus; one that is dispatching now lives until its dispatch ends.
    static void Retire(engine::World& world);

    struct OwnIds; // identifiers beyond the known table, kept by the world

    engine::Trace* m_Trace;
    std::shared_ptr<OwnIds> m_OwnIds;
    std::vector<std::unique_ptr<MessageData>> m_MessageData; // in order of first subscription
    std::vector<MessageData*> m_ByKey;                       // by key index; null until subscribed
    int m_Dispatching = 0;
    std::shared_ptr<Messages> m_Retired; // itself, once dropped during a dispatch
};

} // namespace game
