/*
 * A timed scan picks at most one active interactive object and sends Enter and Leave messages as
 * that choice changes. With nothing active, Search gates the round's objects by distance and
 * direction, then chooses by a thin sphere cast and a view ray; with something active, CheckActive
 * decides whether it may stay. A switch therefore takes two scans, one to release and a later one
 * to choose again. The tutorial's pickup zone is tracked separately at the end of a scan. OnSpawn
 * must have bound a player first, or a scan does nothing.
 */
#include "game/player/InteractiveObjectSensor.h"

#include "engine/physics/Collider.h"
#include "game/core/bus/Messages.h"
#include "game/player/Player.h"
#include "game/core/IRound.h"
#include "game/world/CollectableInteractiveObject.h"

namespace game {

namespace {
// Looks on the collider's own object, then on its direct parent and no higher, so a shape may sit
// one level below its interactive object.
InteractiveObject* ObjectOf(const engine::physics::RaycastHit& hit) {
    engine::physics::Collider* c = hit.collider();
    if (!c) return nullptr;
    engine::GameObject& go = c->gameObject();
    if (auto* o = go.GetComponent<InteractiveObject>()) return o;
    engine::Transform* parent = go.transform().parent();
    return parent ? parent->gameObject().GetComponent<InteractiveObject>() : nullptr;
}
} // namespace

void InteractiveObjectSensor::Reflect(engine::Fields& f) {
    // The distances are not fields here: OnSpawn takes them from the game settings.
    AgentComponent::Reflect(f);
    f.Field("SphereCastRadius", m_SphereCastRadius);
    f.Field("ScanInterval", m_ScanInterval);
}

InteractiveObject* InteractiveObjectSensor::ActiveInteraction() const {
    return m_ActiveInteraction.Get();
}

void InteractiveObjectSensor::OnSpawn(Agent* agent) {
    auto* player = dynamic_cast<Player*>(agent);
    if (!player) return;
    m_Player = player;
    const int solid = world().layers().NameToLayer("Default");
    // A project without a "Default" layer gives a negative index, which must not be shifted by;
    // the rays then see interactive shapes alone.
    m_SightLayerMask = InteractiveLayerMask | (solid >= 0 ? 1u << solid : 0u);
    const IRound* d = player->Round();
    // Without settings the defaults from the header stay in force.
    if (!d || !d->GameSettings()) return;
    const InteractiveObjectSettings& s = d->GameSettings()->InteractiveObjects;
    m_InteractiveDistance = s.InteractiveDistance;
    // The casts reach half as far again as the interaction distance: 2 gives 3.
    m_CastMaxDistance = 1.5f * s.InteractiveDistance;
    m_ScanDistance = s.ScanDistance;
    m_ScanDistanceSqr = s.ScanDistance * s.ScanDistance;
    m_PickupZoneDistance = s.PickupZoneDistance;
}

void InteractiveObjectSensor::OnUpdate() {
    // The update that brings the timer to zero or below does not scan yet; the next one does. With
    // an interval of 0.15 and frames of 0.1 s the timer goes 0.15, 0.05, -0.05, and the third
    // update after a scan scans again.
    if (m_NextScanTime > 0) {
        m_NextScanTime -= DeltaTime();
        return;
    }
    m_NextScanTime = m_ScanInterval;
    Scan();
}

const InteractiveObject* InteractiveObjectSensor::Carried() const {
    const Player* player = m_Player.Get();
    // A cross-cast between two bases of the held item; null for an empty hand or an item that is
    // not an interactive object.
    return player ? dynamic_cast<const InteractiveObject*>(player->HoldingItem()) : nullptr;
}

void InteractiveObjectSensor::Scan() {
    Player* player = m_Player.Get();
    // Search, CheckActive and PickupZone use the player and its round unchecked and rely on this
    // guard.
    if (!player || !player->Round()) return;
    const engine::Transform* camera = player->Camera();
    if (!camera) camera = &player->transform();
    const engine::Vec3 eye = camera->position();
    const engine::Vec3 forward = camera->forward();
    if (!m_ActiveInteraction)
        Search(eye, forward);
    else
        CheckActive(eye, forward);
    PickupZone(eye, forward);
}

bool InteractiveObjectSensor::InGate(const InteractiveObject& o, const engine::Vec3& eye,
                                     const engine::Vec3& forward) const {
    const engine::Vec3 to = o.Position() - eye;
    // Comparing squares spares a root, and a dot product of 0 or more keeps the half-space in
    // front of the eye, including what lies exactly sideways.
    return glm::dot(to, to) <= m_ScanDistanceSqr && glm::dot(forward, to) >= 0;
}

InteractiveObject* InteractiveObjectSensor::ViewRay(const engine::Vec3& eye, const engine::Vec3& forward) {
    engine::physics::RaycastHit hit;
    if (!engine::physics::Raycast(world(), eye, forward, m_CastMaxDistance, hit, m_SightLayerMask,
                                  engine::physics::QueryTriggers::Ignore))
        return nullptr;
    // Null here means the ray was stopped by something that is not interactive, such as a wall.
    return ObjectOf(hit);
}

bool InteractiveObjectSensor::SphereCast(const engine::Vec3& eye, const engine::Vec3& forward) {
    m_ObjectsToCheck.clear();
    const int n = engine::physics::SphereCastAll(world(), eye, m_SphereCastRadius, forward, m_CastMaxDistance,
                                                 m_Hits.data(), kMaxHits, InteractiveLayerMask);
    const InteractiveObject* carried = Carried();
    for (int i = 0; i < n; ++i) {
        InteractiveObject* o = ObjectOf(m_Hits[static_cast<size_t>(i)]);
        // The list stays within the capacity reserved by the constructor, so a scan does not
        // allocate; objects beyond it are dropped. One with several colliders can appear more than
        // once.
        if (o && o != carried && m_ObjectsToCheck.size() < m_ObjectsToCheck.capacity())
            m_ObjectsToCheck.push_back(o);
    }
    // Counts raw hits, so the result can be true with an empty list, for example when just the
    // carried item was struck.
    return n > 0;
}

CollectableInteractiveObject* InteractiveObjectSensor::NearbyCollectable() const {
    // Takes the first collectable in hit order from the latest SphereCast, which has to run before
    // this.
    for (InteractiveObject* o : m_ObjectsToCheck)
        if (auto* c = dynamic_cast<CollectableInteractiveObject*>(o)) return c;
    return nullptr;
}

bool InteractiveObjectSensor::IsVisible(InteractiveObject& o, const engine::Vec3& eye) {
    const engine::Vec3 to = o.Position() - eye;
    const float distance = glm::length(to);
    // Guards the division below: an eye standing on the object's position has no direction to cast
    // in.
    if (distance < 1e-6f) return true;
    engine::physics::RaycastHit hit;
    if (!engine::physics::Raycast(world(), eye, to / distance, distance, hit, m_SightLayerMask,
                                  engine::physics::QueryTriggers::Ignore))
        return false;
    // The first thing struck must be the object itself; another object or solid geometry in
    // between hides it.
    return ObjectOf(hit) == &o;
}

void InteractiveObjectSensor::Search(const engine::Vec3& eye, const engine::Vec3& forward) {
    const IRound* d = m_Player->Round();
    const InteractiveObject* carried = Carried();
    // The loop is a cheap gate that spares the physics casts while nothing unfinished is near and
    // ahead. The object made active need not be the candidate that opened the gate. The order of
    // preference is a collectable looked at directly, a visible collectable touched by the sphere,
    // then another object looked at.
    for (const auto& ref : d->InteractiveObjects()) {
        InteractiveObject* candidate = ref.Get();
        if (!candidate || candidate->IsFinished || candidate == carried || !InGate(*candidate, eye, forward))
            continue;
        // The casts depend only on the camera, so the first candidate decides for all of them.
        if (!SphereCast(eye, forward)) return;
        InteractiveObject* looked = ViewRay(eye, forward);
        if (dynamic_cast<CollectableInteractiveObject*>(looked)) {
            MakeActive(looked);
            return;
        }
        CollectableInteractiveObject* nearby = NearbyCollectable();
        if (nearby && IsVisible(*nearby, eye)) {
            MakeActive(nearby);
            return;
        }
        if (looked) MakeActive(looked);
        return;
    }
}

void InteractiveObjectSensor::CheckActive(const engine::Vec3& eye, const engine::Vec3& forward) {
    InteractiveObject* active = m_ActiveInteraction.Get();
    const engine::Vec3 to = active->Position() - eye;
    // Taking the active object into the hand ends the interaction too, as does leaving the gate.
    if (active == Carried() || glm::dot(to, to) > m_ScanDistanceSqr || glm::dot(forward, to) < 0 ||
        !SphereCast(eye, forward)) {
        Release();
        return;
    }
    InteractiveObject* looked = ViewRay(eye, forward);
    CollectableInteractiveObject* nearby = NearbyCollectable();
    const bool lookedIsCollectable = dynamic_cast<CollectableInteractiveObject*>(looked) != nullptr;
    // A collectable in the centre of the view keeps its place; without one there, a collectable
    // the sphere still touches keeps it, with no visibility test.
    if (lookedIsCollectable && looked == active) return;
    if (!lookedIsCollectable && nearby == active) return;
    const bool otherVisible = nearby && nearby != active && IsVisible(*nearby, eye);
    // An active object that is not collectable stays while looked at, unless a visible collectable
    // lies in the sphere's path. A looked-at cupboard with a visible key beside it is released
    // here, and a later Search picks the key.
    if (!lookedIsCollectable && !otherVisible && looked == active) return;
    Release();
}

void InteractiveObjectSensor::MakeActive(InteractiveObject* o) {
    if (!o || o == m_ActiveInteraction.Get() || o->IsFinished) return;
    // Stored before the message goes out, so a listener that asks for the active interaction gets
    // the new object.
    m_ActiveInteraction = o;
    if (Messages* bus = Messages::In(world()))
        bus->Send(MessageID::InteractiveObject::Enter, o, m_Player.Get());
}

void InteractiveObjectSensor::Release() {
    InteractiveObject* active = m_ActiveInteraction.Get();
    // Cleared before Leave is sent, so listeners already find nothing active. A reference that no
    // longer resolves is cleared without a message.
    m_ActiveInteraction = nullptr;
    if (!active) return;
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::InteractiveObject::Leave, active);
}

void InteractiveObjectSensor::PickupZone(const engine::Vec3& eye, const engine::Vec3& forward) {
    const IRound* d = m_Player->Round();
    if (!d->IsTutorial()) return;
    const float zoneSqr = m_PickupZoneDistance * m_PickupZoneDistance;
    for (const auto& ref : d->InteractiveObjects()) {
        auto* c = dynamic_cast<CollectableInteractiveObject*>(ref.Get());
        // Items placed by the spawn system do not count for the tutorial zone.
        if (!c || c->IsFinished || c->UseSpawnSystem()) continue;
        const engine::Vec3 to = c->Position() - eye;
        if (glm::dot(to, to) > zoneSqr || glm::dot(forward, to) < 0) continue;
        const bool wasIn = m_IsInPickupZone;
        // Follows the current item even inside the zone: moving from one item's range straight
        // into another's sends no second Enter, and the later Leave names the latest item.
        m_LastCollectable = c;
        if (!wasIn) {
            if (Messages* bus = Messages::In(world()))
                bus->Send(MessageID::InteractiveObject::PickupZoneEnter, this,
                          static_cast<InteractiveObject*>(c));
        }
        m_IsInPickupZone = true;
        return;
    }
    // Reached when no item qualifies; Leave is sent just once, on the scan that finds the zone
    // empty. The item it carries may be null if it has gone meanwhile.
    if (m_IsInPickupZone) {
        CollectableInteractiveObject* last = m_LastCollectable.Get();
        m_LastCollectable = nullptr;
        if (Messages* bus = Messages::In(world()))
            bus->Send(MessageID::InteractiveObject::PickupZoneLeave, this,
                      static_cast<InteractiveObject*>(last));
    }
    m_IsInPickupZone = false;
}

void InteractiveObjectSensor::State(engine::Fields& f) {
    AgentComponent::State(f);
    // A local copy of the id, so nothing done to it through the fields changes the active
    // interaction.
    engine::ObjectId active = m_ActiveInteraction.Id();
    f.Reference("ActiveInteraction", active, engine::RefTypeOf<engine::GameObject>());
    f.Field("IsInPickupZone", m_IsInPickupZone);
    f.Field("NextScanTime", m_NextScanTime);
}

} // namespace game
