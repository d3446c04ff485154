#pragma once
// A list walked during a frame whose walk's own callbacks add and remove items.
//
// The rule, for every list of this kind: a removal during a walk leaves a hole, closed once the
// outermost walk ends; an addition during a walk waits until the outermost walk ends, so no walk
// that is running sees it. Outside a walk an addition goes to the end at once and a removal leaves
// a hole closed before the next walk. Items are walked in the order they were added.
//
// Removal is O(1) when the item keeps its place: give PlaceOf as a pointer to a size_t member of
// the item (T is a pointer to that type), or a function returning that member by reference, and
// the list writes each new place into it. Lists of plain values remove by search instead.
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class T, auto PlaceOf = nullptr>
class WalkedList {
    static constexpr bool kKeepsPlace = !std::is_same_v<decltype(PlaceOf), std::nullptr_t>;

public:
    using Place = size_t;

    WalkedList() = default;
    WalkedList(const WalkedList&) = delete;
    WalkedList& operator=(const WalkedList&) = delete;

    void Reserve(size_t n) {
        m_Items.reserve(n);
        m_Waiting.reserve(n / 4 + 4);
    }

    // The item's place stays good until the list writes a new one or the item is removed.
    Place Add(T item) {
        ++m_Count;
        if (m_Depth > 0) {
            const Place p = m_Items.size() + m_Waiting.size();
            m_Waiting.push_back({std::move(item), true});
            Placed(m_Waiting.back().item, p);
            return p;
        }
        m_Items.push_back({std::move(item), true});
        Placed(m_Items.back().item, m_Items.size() - 1);
        return m_Items.size() - 1;
    }

    void RemoveAt(Place p) {
        if (p < m_Items.size()) {
            Entry& e = m_Items[p];
            if (!e.live) return;
            e.live = false;
            --m_Count;
            if (m_Depth == 0 && p + 1 == m_Items.size()) {
                // The last one goes at once, and any holes it uncovers with it.
                m_Items.pop_back();
                while (!m_Items.empty() && !m_Items.back().live) {
                    m_Items.pop_back();
                    --m_Holes;
                }
            } else {
                ++m_Holes;
            }
        } else if (p - m_Items.size() < m_Waiting.size()) {
            Entry& e = m_Waiting[p - m_Items.size()];
            if (!e.live) return;
            e.live = false;
            --m_Count;
        }
    }

    // For lists that keep places: the item goes by its own place; one not in the list is ignored.
    void Remove(T item) requires kKeepsPlace {
        const Place p = PlaceRef(item);
        if (p < m_Items.size()
                ? m_Items[p].item == item
                : p - m_Items.size() < m_Waiting.size() && m_Waiting[p - m_Items.size()].item == item)
            RemoveAt(p);
    }

    // The first live item (waiting ones included) that matches goes; false when none does.
    template <class Pred>
    bool RemoveFirst(Pred&& matches) {
        for (size_t i = 0; i < m_Items.size(); ++i)
            if (m_Items[i].live && matches(std::as_const(m_Items[i].item))) {
                RemoveAt(i);
                return true;
            }
        for (size_t i = 0; i < m_Waiting.size(); ++i)
            if (m_Waiting[i].live && matches(std::as_const(m_Waiting[i].item))) {
                RemoveAt(m_Items.size() + i);
                return true;
            }
        return false;
    }

    // Whether the place still holds its item; a walk checks this after a callback that may
    // have removed the item it is on.
    bool Holds(Place p) const {
        if (p < m_Items.size()) return m_Items[p].live;
        return p - m_Items.size() < m_Waiting.size() && m_Waiting[p - m_Items.size()].live;
    }

    // Live items, waiting ones included.
    size_t size() const { return m_Count; }
    bool empty() const { return m_Count == 0; }
    bool walking() const { return m_Depth > 0; }

    // Calls f(item) or f(item, place) for each live item; walks may nest.
    template <class F>
    void Walk(F&& f) {
        if (m_Depth == 0) Settle();
        ++m_Depth;
        struct Leave {
            WalkedList& list;
            ~Leave() {
                if (--list.m_Depth == 0) list.Settle();
            }
        } leave{*this};
        const size_t n = m_Items.size(); // only waiting items are added while walking
        for (size_t i = 0; i < n; ++i) {
            Entry& e = m_Items[i];
            if (!e.live) continue;
            if constexpr (std::is_invocable_v<F&, T&, Place>)
                f(e.item, i);
            else
                f(e.item);
        }
    }

private:
    struct Entry {
        T item;
        bool live;
    };

    static size_t& PlaceRef(T& item) requires kKeepsPlace {
        if constexpr (std::is_member_object_pointer_v<decltype(PlaceOf)>)
            return (*item).*PlaceOf;
        else
            return PlaceOf(item);
    }
    static void Placed(T& item, Place p) {
        if constexpr (kKeepsPlace) PlaceRef(item) = p;
    }

    // Closes holes keeping order, then appends what waited.
    void Settle() {
        if (m_Holes > 0) {
            size_t out = 0;
            for (size_t i = 0; i < m_Items.size(); ++i) {
                if (!m_Items[i].live) continue;
                if (out != i) {
                    m_Items[out] = std::move(m_Items[i]);
                    Placed(m_Items[out].item, out);
                }
                ++out;
            }
            m_Items.erase(m_Items.begin() + static_cast<std::ptrdiff_t>(out), m_Items.end());
            m_Holes = 0;
        }
        if (!m_Waiting.empty()) {
            for (Entry& e : m_Waiting) {
                if (!e.live) continue;
                m_Items.push_back(std::move(e));
                Placed(m_Items.back().item, m_Items.size() - 1);
            }
            m_Waiting.clear();
        }
    }

    std::vector<Entry> m_Items;
    std::vector<Entry> m_Waiting;
    size_t m_Count = 0;
    size_t m_Holes = 0;
    int m_Depth = 0;
};

} // namespace engine
