/*
 * Delivers each message to the subscribers of its key, writing it to the trace first. The bus
 * lives in its world's services, while the identifiers added at run time sit in a separate shared
 * OwnIds, so keys survive a change of bus but subscriptions do not. Subscribe and Send by key
 * index m_ByKey directly; a text goes through Find first. A handler may replace or drop the bus
 * during a dispatch, and Retire and Dispatch together keep the old one alive until its outermost
 * dispatch ends.
 */
#include "game/core/bus/Messages.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/world/World.h"
#include "engine/trace/Trace.h"

namespace game {

struct Messages::OwnIds {
    std::vector<std::unique_ptr<std::string>> ids; // never removed, so their text stays put
    // Every identifier the world knows, the table's and its own, as (hash, key index) sorted by
    // hash: a lookup by text is a binary search and, almost always, one string compare.
    std::vector<std::pair<uint64_t, uint32_t>> byHash;

    OwnIds() {
        byHash.reserve(kKnownMessageCount + 16);
        for (uint32_t i = 0; i < kKnownMessageCount; ++i)
            Index(kMessageHashes.of[i], i);
    }
    std::string_view Text(uint32_t index) const {
        return index < kKnownMessageCount ? kMessageIdentifiers[index] : *ids[index - kKnownMessageCount];
    }
    // Inserting at the upper bound keeps the order that the binary search in Find relies on.
    void Index(uint64_t hash, uint32_t index) {
        const std::pair<uint64_t, uint32_t> entry{hash, index};
        byHash.insert(std::upper_bound(byHash.begin(), byHash.end(), entry), entry);
    }
};

Messages::Messages(engine::World& world) : m_Trace(world.trace()) {
    // Reuses the identifiers left by an earlier bus of this world, so keys resolved before
    // Initialize still pass Owns.
    m_OwnIds = world.services().Share<OwnIds>();
    if (!m_OwnIds) {
        m_OwnIds = std::make_shared<OwnIds>();
        world.services().Set(m_OwnIds);
    }
    m_MessageData.reserve(128);
    m_ByKey.resize(kKnownMessageCount, nullptr);
}

Messages* Messages::In(const engine::World& world) {
    return world.services().Get<Messages>();
}

void Messages::Retire(engine::World& world) {
    // This reference is taken before the reset, so the bus cannot be destroyed there while its
    // handlers are still on the stack.
    std::shared_ptr<Messages> bus = world.services().Share<Messages>();
    world.services().Reset<Messages>();
    Messages* raw = bus.get();
    // Mid-dispatch the bus is made to own itself; Dispatch breaks that cycle. Otherwise the local
    // reference is released on return.
    if (raw && raw->m_Dispatching > 0) raw->m_Retired = std::move(bus);
}

Messages& Messages::Initialize(engine::World& world) {
    Retire(world);
    return world.services().Set(std::make_shared<Messages>(world));
}

void Messages::Deinitialize(engine::World& world) {
    Retire(world);
}

MessageKey Messages::Find(std::string_view id) const {
    const uint64_t hash = MessageHash(id);
    const auto& byHash = m_OwnIds->byHash;
    // Pairs compare by hash and then by index, so index 0 lands on the first entry with this hash.
    // The loop then walks through any others that share it.
    auto it = std::lower_bound(byHash.begin(), byHash.end(), std::pair<uint64_t, uint32_t>{hash, 0});
    for (; it != byHash.end() && it->first == hash; ++it) {
        const std::string_view text = m_OwnIds->Text(it->second);
        if (text == id) return {it->second, text};
    }
    return {};
}

MessageKey Messages::Resolve(std::string_view id) {
    if (MessageKey key = Find(id)) return key;
    auto& own = m_OwnIds->ids;
    // Each string has its own allocation, so growing the vector does not move the text that keys
    // point at.
    own.push_back(std::make_unique<std::string>(id));
    const auto index = static_cast<uint32_t>(kKnownMessageCount + own.size() - 1);
    m_OwnIds->Index(MessageHash(id), index);
    return {index, *own.back()};
}

bool Messages::Owns(MessageKey key) const {
    if (key.index < kKnownMessageCount) return true;
    // Another world's key may share the number, never the text it points at.
    const size_t own = key.index - kKnownMessageCount;
    // A key without an identifier fails the size test, since UINT32_MAX less the table's count is
    // still huge.
    return own < m_OwnIds->ids.size() && m_OwnIds->ids[own]->data() == key.id.data();
}

MessageData* Messages::GetMessageData(MessageKey key) const {
    // Resolve adds identifiers without growing m_ByKey, so an owned key can lie past its end until
    // someone subscribes to it.
    return Owns(key) && key.index < m_ByKey.size() ? m_ByKey[key.index] : nullptr;
}

void Messages::Subscribe(MessageKey key, const void* listener, MessageCallback onMessageReceived) {
    if (!Owns(key)) return;
    // Must come before the reference below is taken, as resizing may move the elements.
    if (key.index >= m_ByKey.size()) m_ByKey.resize(key.index + 1, nullptr);
    MessageData*& data = m_ByKey[key.index];
    if (!data) {
        // Made at the first subscription and held by pointer, so m_ByKey and a running dispatch
        // stay valid when a handler subscribes to a new message.
        m_MessageData.push_back(std::make_unique<MessageData>());
        data = m_MessageData.back().get();
        data->MessageID = std::string(key.id);
    }
    data->Subscribers.Add({listener, onMessageReceived});
}

void Messages::Unsubscribe(MessageKey key, const void* subscriber, MessageCallback onMessageReceived) {
    MessageData* data = GetMessageData(key);
    if (!data) return;
    // Both the listener and the callback have to match, so a listener's other callbacks stay
    // subscribed.
    data->Subscribers.RemoveFirst(
        [&](const ReceiverData& r) { return r.Receiver == subscriber && r.Callback == onMessageReceived; });
}

static std::string SenderPath(engine::Object* sender) {
    if (!sender) return {};
    if (auto* go = dynamic_cast<engine::GameObject*>(sender)) return go->GetPath();
    if (auto* c = dynamic_cast<engine::Component*>(sender)) return c->gameObject().GetPath();
    return sender->GetName();
}

void Messages::Send(MessageKey key, engine::Object* sender, const MessagePayload& param) {
    if (!Owns(key)) return;
    // Traced before delivery, so messages sent by handlers appear after the one that caused them,
    // and a message without subscribers is still recorded.
    if (m_Trace) m_Trace->Message(key.id, SenderPath(sender), param.ToJson());
    if (MessageData* data = GetMessageData(key)) Dispatch(*data, sender, param);
}

void Messages::Send(std::string_view messageID, engine::Object* sender, const MessagePayload& param) {
    if (m_Trace) m_Trace->Message(messageID, SenderPath(sender), param.ToJson());
    // Uses Find and not Resolve: an unknown text is traced but does not become an identifier.
    if (MessageData* data = GetMessageData(Find(messageID))) Dispatch(*data, sender, param);
}

void Messages::Dispatch(MessageData& data, engine::Object* sender, const MessagePayload& param) {
    // Counts nested sends, so an inner dispatch that ends does not release a bus the outer one is
    // still using.
    ++m_Dispatching;
    data.Subscribers.Walk([&](const ReceiverData& r) {
        // Copied first, so the call does not depend on the list entry if the handler changes the
        // subscriptions.
        const MessageCallback cb = r.Callback;
        cb.thunk(cb.target, sender, param);
    });
    // Releasing the last reference may destroy this bus, so no member may be touched afterwards,
    // here or in Send.
    if (--m_Dispatching == 0 && m_Retired) {
        // Dropped by a handler: this was the last use of it.
        std::shared_ptr<Messages> last = std::move(m_Retired);
    }
}

} // namespace game
