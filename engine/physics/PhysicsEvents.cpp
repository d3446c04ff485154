// Touching pairs collected after each step, and trigger and collision callbacks handed out from them.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletWorld.h"

namespace engine::physics {

namespace {

// Contacts this close still count as touching, so a resting body does not flicker in and out.
constexpr btScalar kCollisionSlop = 0.01f;

// The smaller slot goes into the high 32 bits, so the key is the same whichever way round Bullet
// reports the pair: (7, 3) and (3, 7) both give 3 << 32 | 7. Both slots must be non-negative,
// which CollectEvents checks before it asks for a key.
uint64_t PairKey(int a, int b) {
    const uint32_t lo = static_cast<uint32_t>(std::min(a, b)), hi = static_cast<uint32_t>(std::max(a, b));
    return (uint64_t(lo) << 32) | hi;
}

} // namespace

// A non-negative user index is the collider slot itself. Otherwise the second user index names a
// body slot and the child index picks one of that body's colliders. An index out of range still
// resolves when the body has a single child; with several it gives -1, and CollectEvents drops the
// contact.
int BulletWorld::SlotOf(const btCollisionObject* obj, int childIndex) const {
    const int own = obj->getUserIndex();
    if (own >= 0) return own;
    const int body = obj->getUserIndex2();
    if (body < 0) return -1;
    const BodySlot& b = bodies[body];
    if (childIndex >= 0 && childIndex < static_cast<int>(b.children.size())) return b.children[childIndex];
    return b.children.size() == 1 ? b.children[0] : -1;
}

namespace {

// Copies at most kMaxContacts points, because the manifold's storage belongs to Bullet and the
// event is read later, in DispatchEvents.
void FillContacts(PhysicsEvent& e, const btPersistentManifold* m, const std::vector<BodySlot>& bodies) {
    const int n = std::min(m->getNumContacts(), Collision::kMaxContacts);
    e.contactCount = n;
    for (int i = 0; i < n; ++i) {
        const btManifoldPoint& pt = m->getContactPoint(i);
        // The two surface points differ by the gap or the penetration depth, so their midpoint
        // favours neither shape.
        e.contacts[i].point = ToVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
        e.contacts[i].normal = ToVec(pt.m_normalWorldOnB); // from b towards a
        e.contacts[i].separation = float(pt.getDistance());
    }
    // How fast they met: a dynamic body's velocity before the solver stopped it.
    auto velocity = [&bodies](const btCollisionObject* o) {
        const btRigidBody* rb = btRigidBody::upcast(o);
        if (!rb) return btVector3(0, 0, 0);
        const int slot = o->getUserIndex2();
        // Step stores velocityBefore just ahead of stepSimulation. By now the body's own velocity
        // already holds the solver's answer, which for a body that hit the ground is close to
        // nothing.
        if (slot >= 0 && !rb->isStaticOrKinematicObject()) return bodies[slot].velocityBefore;
        return rb->getLinearVelocity();
    };
    // This is b's velocity as seen from a: with a falling at (0, -5, 0) onto a b at rest the
    // result is (0, 5, 0). DispatchEvents negates it for the other side.
    e.relativeVelocity = ToVec(velocity(m->getBody1()) - velocity(m->getBody0()));
}

} // namespace

// Reduces Bullet's manifolds to one sorted entry per touching pair, then compares that list with
// the previous step's to queue enter, stay and exit events. Events are appended, not replaced, so
// the results of several steps can wait for one DispatchEvents, which empties the queue.
void BulletWorld::CollectEvents() {
    current.clear();
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        // Bullet keeps a manifold while the bounds overlap, so one without points means near but
        // not touching.
        if (count == 0) continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        const int a = SlotOf(m->getBody0(), first.m_index0);
        const int b = SlotOf(m->getBody1(), first.m_index1);
        // Slots a and b keep the manifold's order, not the key's, because the contact normals and
        // the relative velocity depend on which side is which.
        if (a < 0 || b < 0 || a == b) continue;
        const bool trigger = colliders[a].trigger || colliders[b].trigger;
        btScalar nearest = BT_LARGE_FLOAT;
        for (int k = 0; k < count; ++k)
            nearest = std::min(nearest, m->getContactPoint(k).getDistance());
        // Distance is negative when shapes overlap. With a nearest point at 0.005 a solid pair
        // still counts as touching, while a trigger pair needs 0 or less.
        if (nearest > (trigger ? btScalar(0) : kCollisionSlop)) continue;
        current.push_back(
            {PairKey(a, b), a, b, trigger, m, colliders[a].generation, colliders[b].generation});
    }
    // Sorting does two jobs: it puts equal keys side by side for std::unique, and it gives the
    // merge below the order it relies on.
    std::sort(current.begin(), current.end(),
              [](const PairEntry& x, const PairEntry& y) { return x.key < y.key; });
    current.erase(std::unique(current.begin(), current.end(),
                              [](const PairEntry& x, const PairEntry& y) { return x.key == y.key; }),
                  current.end());

    // Pairs of a collider that left the world since are gone without an exit, even where its slot
    // was taken again.
    auto gone = [this](const PairEntry& p) {
        // A slot number alone can't tell an old collider from a new one in the same place, so the
        // generation noted when the pair was collected is compared with the slot's present one.
        return colliders[p.a].generation != p.generationA || colliders[p.b].generation != p.generationB;
    };
    previous.erase(std::remove_if(previous.begin(), previous.end(), gone), previous.end());

    // Events carry object ids next to the slots, so that DispatchEvents can find out whether each
    // collider still exists by the time callbacks run.
    auto push = [this](PhysicsEvent::Kind kind, const PairEntry& p, bool withContacts) {
        PhysicsEvent e;
        e.kind = kind;
        e.a = p.a;
        e.b = p.b;
        e.idA = colliders[p.a].id;
        e.idB = colliders[p.b].id;
        if (withContacts && p.manifold) FillContacts(e, p.manifold, bodies);
        events.push_back(e);
    };
    size_t i = 0, j = 0;
    // Walks both sorted lists in step. With current keys {2, 5} and previous keys {2, 4}, key 2 is
    // in both and may give a stay, 4 is only in previous and gives an exit, and 5 is only in
    // current and gives an enter.
    while (i < current.size() || j < previous.size()) {
        if (j == previous.size() || (i < current.size() && current[i].key < previous[j].key)) {
            const PairEntry& p = current[i++];
            push(p.trigger ? PhysicsEvent::Kind::TriggerEnter : PhysicsEvent::Kind::CollisionEnter, p,
                 !p.trigger);
        } else if (i == current.size() || previous[j].key < current[i].key) {
            const PairEntry& p = previous[j++];
            push(p.trigger ? PhysicsEvent::Kind::TriggerExit : PhysicsEvent::Kind::CollisionExit, p, false);
        } else {
            // A pair found in both lists advances both indices. A lasting solid contact queues
            // nothing; just triggers have a stay event.
            const PairEntry& p = current[i++];
            ++j;
            if (p.trigger) push(PhysicsEvent::Kind::TriggerStay, p, false);
        }
    }
    for (PairEntry& p : current)
        p.manifold = nullptr; // gone after the next step
    // The swap keeps both vectors' capacity, and what lands in current is cleared at the next
    // call.
    std::swap(current, previous);
}

namespace {

// Collision is null for the trigger kinds and must be set for the two collision kinds, which
// dereference it.
void Deliver(GameObject& target, PhysicsEvent::Kind kind, Collider& other, const Collision* collision) {
    const auto& comps = target.components();
    // Indexing with the size read on each pass keeps the loop in range if a callback changes the
    // component list. The state checks are made per behaviour too, as an earlier callback may have
    // disabled or destroyed a later one.
    for (size_t i = 0; i < comps.size(); ++i) {
        Behaviour* b = Behaviour::Of(comps[i].get());
        if (!b || b->isDestroying() || !b->isActiveAndEnabled()) continue;
        switch (kind) {
        case PhysicsEvent::Kind::TriggerEnter:
            b->OnTriggerEnter(other);
            break;
        case PhysicsEvent::Kind::TriggerStay:
            b->OnTriggerStay(other);
            break;
        case PhysicsEvent::Kind::TriggerExit:
            b->OnTriggerExit(other);
            break;
        case PhysicsEvent::Kind::CollisionEnter:
            b->OnCollisionEnter(*collision);
            break;
        case PhysicsEvent::Kind::CollisionExit:
            b->OnCollisionExit(*collision);
            break;
        }
    }
}

Collider* Live(ObjectId id) {
    // The id was taken from a collider and ids are never reused, so what it resolves to is one.
    auto* c = static_cast<Collider*>(Object::Resolve(id));
    return c && c->inWorld() && !c->isDestroying() ? c : nullptr;
}

} // namespace

void PhysicsWorld::DispatchEvents() {
    BulletWorld& im = *m_Impl;
    if (im.events.empty()) return;
    using K = PhysicsEvent::Kind;
    static constexpr K kOrder[] = {K::TriggerEnter, K::TriggerStay, K::TriggerExit, K::CollisionEnter,
                                   K::CollisionExit};
    // Taken once, so the loops cover what was queued on entry.
    const size_t count = im.events.size();
    for (K kind : kOrder) {
        for (size_t i = 0; i < count; ++i) {
            // A copy, because a callback that makes the event list grow would leave a reference
            // dangling.
            const PhysicsEvent e = im.events[i];
            if (e.kind != kind) continue;
            for (int side = 0; side < 2; ++side) {
                Collider* self = Live(side ? e.idB : e.idA);
                Collider* other = Live(side ? e.idA : e.idB);
                // A collider that left the world (or is going) sends and receives nothing.
                if (!self || !other) continue;
                Collision col;
                const Collision* colPtr = nullptr;
                if (kind == K::CollisionEnter || kind == K::CollisionExit) {
                    col.collider = other;
                    col.rigidbody = other->attachedRigidbody();
                    col.relativeVelocity = side ? -e.relativeVelocity : e.relativeVelocity;
                    col.contactCount = e.contactCount;
                    for (int k = 0; k < e.contactCount; ++k) {
                        col.contacts[k] = e.contacts[k];
                        // The stored normal points from b towards a. Flipping it for b's turn
                        // means that each receiver sees normals pointing towards itself.
                        if (side) col.contacts[k].normal = -col.contacts[k].normal;
                    }
                    colPtr = &col;
                }
                GameObject& own = self->gameObject();
                Deliver(own, kind, *other, colPtr);
                // The callbacks just run may have destroyed either collider, so both ids are
                // resolved again before self and other are touched.
                if (!Live(side ? e.idB : e.idA) || !Live(side ? e.idA : e.idB)) continue;
                // A collider on a child object also reports to the object holding its body. The
                // address check prevents a second delivery when both are the same object.
                if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != &own)
                    Deliver(rb->gameObject(), kind, *other, colPtr);
            }
        }
    }
    im.events.clear();
}

} // namespace engine::physics
