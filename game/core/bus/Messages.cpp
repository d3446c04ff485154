#include "game/core/bus/Messages.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/trace/Trace.h"

Messages::Messages(engine::World& world) : m_Trace(world.trace()) {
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
    if (MessageKey known = FindKnownMessage(id)) return known;
    for (size_t i = 0; i < m_OwnIds.size(); ++i)
        if (*m_OwnIds[i] == id) return {static_cast<uint32_t>(kKnownMessageCount + i), *m_OwnIds[i]};
    return {};
}

MessageKey Messages::Resolve(std::string_view id) {
    if (MessageKey key = Find(id)) return key;
    m_OwnIds.push_back(std::make_unique<std::string>(id));
    m_ByKey.push_back(nullptr);
    return {static_cast<uint32_t>(m_ByKey.size() - 1), *m_OwnIds.back()};
}

MessageData* Messages::GetMessageData(MessageKey key) const {
    return key.index < m_ByKey.size() ? m_ByKey[key.index] : nullptr;
}

void Messages::Subscribe(MessageKey key, const void* listener, MessageCallback onMessageReceived) {
    if (key.index >= m_ByKey.size()) return; // a key of another bus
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
