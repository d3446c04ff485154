// Pairs of colliders told to skip each other, kept by id and mirrored on the Bullet objects.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/physics/detail/BulletWorld.h"

namespace engine::physics {

// Keeps ignoredObjects and the two Bullet objects' own ignore lists in agreement. The pair has no
// order: (a, b) and (b, a) are the same entry.
void BulletWorld::SetObjectsIgnore(btCollisionObject* a, btCollisionObject* b, bool ignore) {
    if (!a || !b || a == b) return;
    auto same = [a, b](const std::pair<btCollisionObject*, btCollisionObject*>& p) {
        return (p.first == a && p.second == b) || (p.first == b && p.second == a);
    };
    auto it = std::find_if(ignoredObjects.begin(), ignoredObjects.end(), same);
    // Returns when the pair is already in the wanted state. Bullet appends to its list on each
    // call without looking for duplicates, so a pair set twice would need clearing twice.
    if (ignore == (it != ignoredObjects.end())) return;
    a->setIgnoreCollisionCheck(b, ignore);
    b->setIgnoreCollisionCheck(a, ignore);
    if (ignore)
        ignoredObjects.emplace_back(a, b);
    else
        ignoredObjects.erase(it);
    // Drop the pair's cached contacts so the change shows at the next step.
    if (a->getBroadphaseHandle() && b->getBroadphaseHandle()) {
        btOverlappingPairCache* cache = bt->getPairCache();
        if (btBroadphasePair* pair = cache->findPair(a->getBroadphaseHandle(), b->getBroadphaseHandle()))
            if (pair->m_algorithm) {
                // The dispatcher supplied this memory, so the destructor is run by hand and the
                // block handed back to it. The pointer must then be cleared, or Bullet would go on
                // using the freed algorithm; with null it creates a new one when the pair is next
                // processed.
                pair->m_algorithm->~btCollisionAlgorithm();
                dispatcher->freeCollisionAlgorithm(pair->m_algorithm);
                pair->m_algorithm = nullptr;
            }
    }
}

// Clears each ignore that involves obj on both sides. The lists hold raw pointers, so this has to
// run before obj is freed.
void BulletWorld::DropObjectIgnores(btCollisionObject* obj) {
    for (size_t i = 0; i < ignoredObjects.size();) {
        auto [a, b] = ignoredObjects[i];
        if (a == obj || b == obj) {
            a->setIgnoreCollisionCheck(b, false);
            b->setIgnoreCollisionCheck(a, false);
            // The last entry fills the hole, so i stays put and the moved entry is examined on the
            // next pass.
            ignoredObjects[i] = ignoredObjects.back();
            ignoredObjects.pop_back();
        } else {
            ++i;
        }
    }
}

// Carries the id-based pairs over to the Bullet object now in this slot. A partner that no longer
// resolves or has no slot is passed over, but its id pair stays in the list.
void BulletWorld::ApplyIgnores(int slot) {
    const ObjectId id = colliders[slot].id;
    btCollisionObject* mine = BulletObjectOf(slot);
    for (const IgnoredPair& p : ignored) {
        if (!(p.a == id) && !(p.b == id)) continue;
        auto* other = dynamic_cast<Collider*>(Object::Resolve(p.a == id ? p.b : p.a));
        if (other && other->m_Slot >= 0) SetObjectsIgnore(mine, BulletObjectOf(other->m_Slot), true);
    }
}

// The id list is updated whether or not the colliders are in the world; the Bullet side follows at
// once if both have slots, and otherwise through ApplyIgnores.
void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    BulletWorld& im = *m_Impl;
    if (&a == &b) return;
    const ObjectId ia = a.GetId(), ib = b.GetId();
    auto same = [ia, ib](const BulletWorld::IgnoredPair& p) {
        return (p.a == ia && p.b == ib) || (p.a == ib && p.b == ia);
    };
    auto it = std::find_if(im.ignored.begin(), im.ignored.end(), same);
    if (ignore && it == im.ignored.end()) im.ignored.push_back({ia, ib});
    if (!ignore && it != im.ignored.end()) im.ignored.erase(it);
    if (a.m_Slot >= 0 && b.m_Slot >= 0)
        im.SetObjectsIgnore(im.BulletObjectOf(a.m_Slot), im.BulletObjectOf(b.m_Slot), ignore);
}

// Looks at ids alone, so the answer also holds for colliders without a slot.
bool PhysicsWorld::IsCollisionIgnored(const Collider& a, const Collider& b) const {
    const ObjectId ia = a.GetId(), ib = b.GetId();
    for (const BulletWorld::IgnoredPair& p : m_Impl->ignored)
        if ((p.a == ia && p.b == ib) || (p.a == ib && p.b == ia)) return true;
    return false;
}

} // namespace engine::physics
