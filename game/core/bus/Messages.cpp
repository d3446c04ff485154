#include "game/core/bus/Messages.h"

#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/trace/Trace.h"

void Messages::Initialize() {
    auto bus = std::make_shared<Messages>();
    bus->m_MessageData.reserve(128);
    m_Instance = std::move(bus);
}

void Messages::Deinitialize() {
    if (!m_Instance) return;
    m_Instance.reset();
}

static uint64_t Hash(std::string_view s) {
    uint64_t h = 1469598103934665603ull; // FNV-1a
    for (unsigned char c : s)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

MessageData* Messages::Find(std::string_view id) const {
    const uint64_t h = Hash(id);
    for (const auto& d : m_MessageData)
        if (d->hash == h && d->MessageID == id) return d.get();
    return nullptr;
}

MessageData* Messages::GetMessageData(std::string_view messageID) {
    return m_Instance ? m_Instance->Find(messageID) : nullptr;
}

void Messages::Subscribe(std::string_view messageID, const void* listener,
                         MessageCallback onMessageReceived) {
    if (!m_Instance) return;
    MessageData* data = m_Instance->Find(messageID);
    if (!data) {
        m_Instance->m_MessageData.push_back(std::make_unique<MessageData>());
        data = m_Instance->m_MessageData.back().get();
        data->MessageID = std::string(messageID);
        data->hash = Hash(messageID);
    }
    data->Subscribers.push_back({listener, onMessageReceived});
}

void Messages::Unsubscribe(std::string_view messageID, const void* subscriber,
                           MessageCallback onMessageReceived) {
    if (!m_Instance) return;
    MessageData* data = m_Instance->Find(messageID);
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

void Messages::Send(std::string_view messageID, engine::Object* sender, const MessagePayload& param) {
    if (!m_Instance) return;
    if (engine::Trace* trace = engine::Trace::Current())
        trace->Message(messageID, SenderPath(sender), param.ToJson());
    // Keep this bus alive through the dispatch even if a handler replaces or drops it.
    std::shared_ptr<Messages> bus = m_Instance;
    MessageData* data = bus->Find(messageID);
    if (!data) return;
    MessageData::Cursor cursor{0, data->cursors};
    data->cursors = &cursor;
    for (; cursor.index < data->Subscribers.size(); ++cursor.index) {
        const MessageCallback cb = data->Subscribers[cursor.index].Callback;
        cb.thunk(cb.target, sender, param);
    }
    // Cursors unwind in reverse order of creation, so this one is at the head.
    data->cursors = cursor.next;
}
