#include "game/core/bus/Messages.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/trace/Trace.h"

struct Messages::OwnIds {
    std::vector<std::unique_ptr<std::string>> ids; // never removed, so their text stays put
    std::vector<uint64_t> hashes;                  // of ids, in the same order
};

Messages::Messages(engine::World& world) : m_Trace(world.trace()) {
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
    std::shared_ptr<Messages> bus = world.services().Share<Messages>();
    world.services().Reset<Messages>();
    Messages* raw = bus.get();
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
    if (MessageKey known = FindKnownMessage(id, hash)) return known;
    const auto& own = m_OwnIds->ids;
    for (size_t i = 0; i < own.size(); ++i)
        if (m_OwnIds->hashes[i] == hash && *own[i] == id)
            return {static_cast<uint32_t>(kKnownMessageCount + i), *own[i]};
    return {};
}

MessageKey Messages::Resolve(std::string_view id) {
    if (MessageKey key = Find(id)) return key;
    auto& own = m_OwnIds->ids;
    own.push_back(std::make_unique<std::string>(id));
    m_OwnIds->hashes.push_back(MessageHash(id));
    return {static_cast<uint32_t>(kKnownMessageCount + own.size() - 1), *own.back()};
}

bool Messages::Owns(MessageKey key) const {
    if (key.index < kKnownMessageCount) return true;
    // Another world's key may share the number, never the text it points at.
    const size_t own = key.index - kKnownMessageCount;
    return own < m_OwnIds->ids.size() && m_OwnIds->ids[own]->data() == key.id.data();
}

MessageData* Messages::GetMessageData(MessageKey key) const {
    return Owns(key) && key.index < m_ByKey.size() ? m_ByKey[key.index] : nullptr;
}

void Messages::Subscribe(MessageKey key, const void* listener, MessageCallback onMessageReceived) {
    if (!Owns(key)) return;
    if (key.index >= m_ByKey.size()) m_ByKey.resize(key.index + 1, nullptr);
    MessageData*& data = m_ByKey[key.index];
    if (!data) {
        m_MessageData.push_back(std::make_unique<MessageData>());
        data = m_MessageData.back().get();
        data->MessageID = std::string(key.id);
    }
    data->Subscribers.push_back({listener, onMessageReceived});
}

void Messages::Unsubscribe(MessageKey key, const void* subscriber, MessageCallback onMessageReceived) {
    MessageData* data = GetMessageData(key);
    if (!data) return;
    auto& subs = data->Subscribers;
    for (size_t i = 0; i < subs.size(); ++i) {
        if (subs[i].Receiver != subscriber || !(subs[i].Callback == onMessageReceived)) continue;
        subs.erase(subs.begin() + static_cast<long>(i));
        // A walk at or past the removed place steps back one, so the next subscriber is not skipped.
        for (MessageData::Cursor* c = data->cursors; c; c = c->next)
            if (c->index >= i && c->index != static_cast<size_t>(-1)) --c->index;
        return;
    }
}

static std::string SenderPath(engine::Object* sender) {
    if (!sender) return {};
    if (auto* go = dynamic_cast<engine::GameObject*>(sender)) return go->GetPath();
    if (auto* c = dynamic_cast<engine::Component*>(sender)) return c->gameObject().GetPath();
    return sender->GetName();
}

void Messages::Send(MessageKey key, engine::Object* sender, const MessagePayload& param) {
    if (!Owns(key)) return;
    if (m_Trace) m_Trace->Message(key.id, SenderPath(sender), param.ToJson());
    if (MessageData* data = GetMessageData(key)) Dispatch(*data, sender, param);
}

void Messages::Send(std::string_view messageID, engine::Object* sender, const MessagePayload& param) {
    if (m_Trace) m_Trace->Message(messageID, SenderPath(sender), param.ToJson());
    if (MessageData* data = GetMessageData(Find(messageID))) Dispatch(*data, sender, param);
}

void Messages::Dispatch(MessageData& data, engine::Object* sender, const MessagePayload& param) {
    ++m_Dispatching;
    MessageData::Cursor cursor{0, data.cursors};
    data.cursors = &cursor;
    for (; cursor.index < data.Subscribers.size(); ++cursor.index) {
        const MessageCallback cb = data.Subscribers[cursor.index].Callback;
        cb.thunk(cb.target, sender, param);
    }
    // Cursors unwind in reverse order of creation, so this one is at the head.
    data.cursors = cursor.next;
    if (--m_Dispatching == 0 && m_Retired) {
        // Dropped by a handler: this was the last use of it.
        std::shared_ptr<Messages> last = std::move(m_Retired);
    }
}
