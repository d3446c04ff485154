#pragma once
// Siblings in order (a transform's children, a scene's roots). Each item keeps its place, so a
// removal is O(1): it leaves a hole that the next read of the list closes, and a run of removals
// (a scene unloading, a frame's destroyed objects) costs one pass. Readers never see a hole.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

template <class T, size_t T::*PlaceOf>
class SiblingList {
public:
    const std::vector<T*>& items() const {
        Close();
        return m_Items;
    }
    size_t size() const { return m_Items.size() - m_Holes; }
    bool empty() const { return size() == 0; }
    T* back() const {
        Close();
        return m_Items.back();
    }

    void Append(T* item) {
        item->*PlaceOf = m_Items.size();
        m_Items.push_back(item);
    }
    // At index, or at the end past it.
    void Insert(T* item, size_t index) {
        Close();
        index = std::min(index, m_Items.size());
        m_Items.insert(m_Items.begin() + static_cast<std::ptrdiff_t>(index), item);
        for (size_t i = index; i < m_Items.size(); ++i)
            m_Items[i]->*PlaceOf = i;
    }
    // Ignores an item that is not in this list.
    void Remove(T* item) {
        const size_t p = item->*PlaceOf;
        if (p >= m_Items.size() || m_Items[p] != item) return;
        m_Items[p] = nullptr;
        ++m_Holes;
        while (!m_Items.empty() && !m_Items.back()) { // holes at the end cost nothing to close
            m_Items.pop_back();
            --m_Holes;
        }
    }
    size_t IndexOf(const T* item) const {
        Close();
        return item->*PlaceOf;
    }

private:
    void Close() const {
        if (m_Holes == 0) return;
        size_t out = 0;
        for (size_t i = 0; i < m_Items.size(); ++i) {
            if (!m_Items[i]) continue;
            m_Items[out] = m_Items[i];
            m_Items[out]->*PlaceOf = out;
            ++out;
        }
        m_Items.resize(out);
        m_Holes = 0;
    }

    mutable std::vector<T*> m_Items;
    mutable size_t m_Holes = 0;
};

} // namespace engine
