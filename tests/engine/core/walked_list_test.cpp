// The list walked during a frame: removals leave holes closed after the walk, additions wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/WalkedList.h"

namespace {

struct Item {
    int id;
    size_t place = 0;
};
using Items = engine::WalkedList<Item*, &Item::place>;

std::vector<int> Ids(Items& list) {
    std::vector<int> ids;
    list.Walk([&](Item* it) { ids.push_back(it->id); });
    return ids;
}

} // namespace

TEST(WalkedList, RemovalsDuringAWalkSkipNobodyAndClosedHolesKeepPlacesRight) {
    std::vector<Item> items{{0}, {1}, {2}, {3}, {4}};
    Items list;
    for (Item& it : items)
        list.Add(&it);
    std::vector<int> seen;
    list.Walk([&](Item* it) {
        seen.push_back(it->id);
        if (it->id == 1) {
            list.Remove(&items[0]); // behind the walk
            list.Remove(it);        // itself
            list.Remove(&items[3]); // ahead: never reached
        }
    });
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 4}));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(Ids(list), (std::vector<int>{2, 4}));
    // Places were rewritten as the holes closed: removing by them takes the right item, and a
    // stale place no longer names a removed one.
    list.Remove(&items[1]);
    list.RemoveAt(items[2].place);
    EXPECT_EQ(Ids(list), (std::vector<int>{4}));
}

TEST(WalkedList, AdditionsWaitForTheOutermostWalkAndMayLeaveBeforeTheyArrive) {
    std::vector<Item> items{{0}, {1}, {10}, {11}};
    Items list;
    list.Add(&items[0]);
    list.Add(&items[1]);
    std::vector<std::string> seen;
    list.Walk([&](Item* it) {
        seen.push_back("outer" + std::to_string(it->id));
        if (it->id != 0) return;
        list.Add(&items[2]);
        list.Add(&items[3]);
        EXPECT_EQ(list.size(), 4u);
        // A nested walk does not see them either, and one leaves while it waits.
        list.Walk([&](Item* inner) { seen.push_back("inner" + std::to_string(inner->id)); });
        EXPECT_TRUE(list.Holds(items[3].place));
        list.Remove(&items[3]);
        EXPECT_FALSE(list.Holds(items[3].place));
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"outer0", "inner0", "inner1", "outer1"}));
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 1, 10}));
    EXPECT_EQ(items[2].place, 2u);
}

TEST(WalkedList, RemovalsOutsideAWalkAndListsOfValues) {
    std::vector<Item> items{{0}, {1}, {2}};
    Items list;
    for (Item& it : items)
        list.Add(&it);
    list.Remove(&items[1]);
    list.Remove(&items[1]); // twice is once
    list.Remove(&items[2]);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(Ids(list), (std::vector<int>{0}));
    list.Add(&items[2]);
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 2}));

    // Without places, removal searches and takes the first of equal values.
    engine::WalkedList<std::string> names;
    for (const char* n : {"a", "b", "a"})
        names.Add(n);
    EXPECT_TRUE(names.RemoveFirst([](const std::string& s) { return s == "a"; }));
    EXPECT_FALSE(names.RemoveFirst([](const std::string& s) { return s == "z"; }));
    std::string order;
    names.Walk([&](std::string& s) { order += s; });
    EXPECT_EQ(order, "ba");
}
