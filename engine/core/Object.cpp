/*
 * Keeps the table that turns object ids into live pointers. Construction takes a freed slot or
 * adds one; destruction empties the slot and raises its generation, so Resolve rejects ids from
 * earlier occupants.
 */
#include "engine/core/Object.h"

#include <vector>

namespace engine {

namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct ObjectTable {
    // Slot 0 is filled from the start, so real objects begin at index 1.
    std::vector<Slot> slots = std::vector<Slot>(1);
    std::vector<uint32_t> free;
    int nextInstanceId = 1;
};
ObjectTable& Table() {
    static ObjectTable table;
    return table;
}
} // namespace

Object::Object() {
    ObjectTable& t = Table();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[index].object = this;
    m_Id = {index, t.slots[index].generation};
    m_InstanceId = t.nextInstanceId++;
}

Object::~Object() {
    ObjectTable& t = Table();
    Slot& s = t.slots[m_Id.index];
    s.object = nullptr;
    ++s.generation; // every handle to the old occupant now reads null
    t.free.push_back(m_Id.index);
}

Object* Object::Resolve(ObjectId id) {
    if (!id.index) return nullptr;
    const ObjectTable& t = Table();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    // Id {5, 1} fails once slot 5 reaches generation 2, even with a new object there.
    return s.generation == id.generation ? s.object : nullptr;
}

} // namespace engine
