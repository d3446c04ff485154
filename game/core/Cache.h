#pragma once
// A pool of reusable objects keyed by an identifier. It keeps two lists and owns neither the
// objects' lifetime nor their activation.
#include <functional>
#include <string>
#include <vector>

namespace game {

class ICacheableObject;

using ReturnToCacheDelegate = std::function<void(ICacheableObject*)>;
using CreateItemDelegate = std::function<ICacheableObject*(const std::string& id)>;

class ICacheableObject {
public:
    virtual ~ICacheableObject() = default;
    // The key it is pooled under; objects made from one template share it.
    virtual const std::string& ID() const = 0;
    // The pool's give-back callback; the object calls it with itself when no longer in use.
    virtual void SetReturnToCache(ReturnToCacheDelegate returnToCache) = 0;
};

class Cache {
public:
    // increment: spare objects made when a request misses (0 or 1: none).
    Cache(CreateItemDelegate createItem, int increment);

    // An idle object with that id, made (with spares) when there is none; null when the factory fails.
    ICacheableObject* Get(const std::string& id);
    void CreateItems(const std::string& id, int count);
    ICacheableObject* CreateItem(const std::string& id);
    void ReturnToCache(ICacheableObject* item);
    void Clear();

    int Count() const { return static_cast<int>(m_Unused.size()); }
    const std::vector<ICacheableObject*>& used() const { return m_Used; }
    const std::vector<ICacheableObject*>& unused() const { return m_Unused; }

private:
    std::vector<ICacheableObject*> m_Used;
    std::vector<ICacheableObject*> m_Unused;
    CreateItemDelegate m_CreateItem;
    std::string m_Name;
    int m_Increment;
};

} // namespace game
