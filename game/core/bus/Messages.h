#pragma once
// The message bus: parts that do not own each other talk by identifier, synchronously, in
// subscription order. It lives exactly as long as the game scene.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "game/core/bus/MessageID.h"
#include "game/core/bus/MessagePayload.h"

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
    uint64_t hash = 0; // of MessageID, so a lookup compares numbers before text
    std::vector<ReceiverData> Subscribers;

    // Positions of the dispatches walking this list now, so a removal keeps each walk on track.
    struct Cursor {
        size_t index;
        Cursor* next;
    };
    Cursor* cursors = nullptr;
};

class Messages {
public:
    // A new, empty bus; a bus that existed before is dropped with its subscriptions.
    static void Initialize();
    static void Deinitialize();
    static bool Exists() { return m_Instance != nullptr; }

    static void Subscribe(std::string_view messageID, const void* listener,
                          MessageCallback onMessageReceived);
    static void Unsubscribe(std::string_view messageID, const void* subscriber,
                            MessageCallback onMessageReceived);
    // Calls every subscriber with (sender, param); a subscriber added during the dispatch is called too.
    static void Send(std::string_view messageID, engine::Object* sender, const MessagePayload& param = {});
    template <class S>
    requires(!std::is_convertible_v<S*, engine::Object*>) static void Send(std::string_view messageID,
                                                                           S* sender,
                                                                           const MessagePayload& param = {}) {
        Send(messageID, dynamic_cast<engine::Object*>(sender), param);
    }

    // The entry for an identifier, or null; entries appear on first subscription.
    static MessageData* GetMessageData(std::string_view messageID);
    static size_t EntryCount() { return m_Instance ? m_Instance->m_MessageData.size() : 0; }

private:
    MessageData* Find(std::string_view messageID) const;

    std::vector<std::unique_ptr<MessageData>> m_MessageData;
    static inline std::shared_ptr<Messages> m_Instance;
};
