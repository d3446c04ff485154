/*
 * Lends out pooled objects by moving their pointers between an unused and a used list. Get takes
 * an idle match or has the factory make one, and the callback installed at creation brings the
 * object back. Clear only forgets the pointers; it deletes nothing.
 */
#include "game/core/Cache.h"

#include <algorithm>

namespace game {

Cache::Cache(CreateItemDelegate createItem, int increment)
    : m_CreateItem(std::move(createItem)), m_Increment(increment) {}

ICacheableObject* Cache::Get(const std::string& id) {
    auto it =
        std::find_if(m_Unused.begin(), m_Unused.end(), [&](ICacheableObject* o) { return o->ID() == id; });
    ICacheableObject* item = nullptr;
    if (it != m_Unused.end()) {
        item = *it;
    } else {
        item = CreateItem(id);
        if (!item) return nullptr;
        // With an increment of 3 a miss makes four objects: one to hand out and three spares.
        if (m_Increment > 1) CreateItems(id, m_Increment);
    }
    // Searched again because creating items appends to m_Unused, which can invalidate the earlier
    // iterator.
    m_Unused.erase(std::find(m_Unused.begin(), m_Unused.end(), item));
    m_Used.push_back(item);
    return item;
}

void Cache::CreateItems(const std::string& id, int count) {
    for (int i = 0; i < count; ++i)
        CreateItem(id);
}

ICacheableObject* Cache::CreateItem(const std::string& id) {
    ICacheableObject* item = m_CreateItem ? m_CreateItem(id) : nullptr;
    if (!item) return nullptr;
    // The callback keeps this cache's address, so the cache must outlive its use and not move.
    item->SetReturnToCache([this](ICacheableObject* o) { ReturnToCache(o); });
    m_Unused.push_back(item);
    return item;
}

void Cache::ReturnToCache(ICacheableObject* item) {
    if (!item) return;
    auto it = std::find(m_Used.begin(), m_Used.end(), item);
    if (it != m_Used.end()) m_Used.erase(it);
    m_Unused.push_back(item);
}

void Cache::Clear() {
    m_Used.clear();
    m_Unused.clear();
}

} // namespace game
