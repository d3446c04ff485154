// The checks made on the navigation mesh: doors on links, markers on the mesh, patrols that close,
// and places the player reaches from the start.
#include <cstdio>

#include "engine/physics/Collider.h"
#include "engine/physics/Queries.h"
#include "game/agents/AIStateMachine.h"
#include "game/levelcheck/LevelScan.h"
#include "game/round/GameplayDirector.h"
#include "game/world/SpawnPoints.h"
#include "game/world/AnimatedInteractiveObjects.h"
#include "game/world/CollectableInteractiveObject.h"
#include "game/world/HidingPlace.h"
#include "game/world/Zones.h"

namespace game {

namespace levelcheck {

namespace {

// The first match wins, so a type derived from another one listed here has to be asked for before
// its base.
const char* KindOf(const SpawnPoint& p) {
    if (dynamic_cast<const PlayerSpawnPoint*>(&p)) return "player spawn point";
    if (dynamic_cast<const EnemySpawnPoint*>(&p)) return "enemy spawn point";
    if (dynamic_cast<const NPCSpawnPoint*>(&p)) return "NPC spawn point";
    if (dynamic_cast<const ItemSpawnPoint*>(&p)) return "item spawn point";
    return "spawn point";
}

// Characters stand on their points; items are taken from theirs.
bool IsItemPoint(const SpawnPoint& p) {
    return dynamic_cast<const ItemSpawnPoint*>(&p) != nullptr;
}
// Belongs with WithinFor: the point and its distance must be chosen by the same rule. An item
// point at height 1.7 is looked for from 0.1, within 2 metres, while a character's point is taken
// as it stands, within 1 metre.
engine::Vec3 PointOf(const SpawnPoint& p) {
    return IsItemPoint(p) ? FeetFor(p.transform().position()) : p.transform().position();
}
float WithinFor(const SpawnPoint& p) {
    return IsItemPoint(p) ? kReachWithin : kStandWithin;
}

// One decimal is enough to find the place: (12.34, 0, -3.06) becomes "(12.3, 0.0, -3.1)". Huge
// coordinates are cut off at 63 characters instead of overrunning the buffer.
std::string Where(const engine::Vec3& p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return text;
}

// A place the player must get to, checked against the start's reach.
void Expect(LevelScan& scan, const engine::GameObject& at, const engine::Vec3& point, float within,
            const char* what) {
    // The start is where reach is measured from, so it is not tested against itself. Callers must
    // make sure that scan.start is set, because the last message reads its path.
    if (&at == scan.start) return;
    if (!scan.OnMesh(point, within))
        scan.Report(at, std::string(what) + " not within reach of the navigation mesh");
    else if (!scan.Reached(point, within))
        scan.Report(at, std::string(what) + " the player cannot reach from " + scan.start->GetPath());
}

} // namespace

// A door gets at most one fault: either it has no link, or none of its links can be used.
void CheckDoors(LevelScan& scan) {
    for (OpenableInteractiveObject* door : scan.All<OpenableInteractiveObject>()) {
        // Only doors the enemy opens stand on its way; drawers and cupboards do not.
        if (!door->IsUsableByAI()) continue;
        const std::vector<int> links = LinksOf(scan, door->gameObject());
        if (links.empty()) {
            scan.Report(door->gameObject(), "door the enemy opens, on no navigation link");
            continue;
        }
        bool used = false;
        // One link with both ends on the mesh is enough. With two links, one complete and one
        // hanging in the air, the door passes.
        for (int i : links)
            used = used || (scan.links[i].startOnMesh && scan.links[i].endOnMesh);
        // The message names only the first link. Its owner can be read here because LinksOf
        // returns only links that have one.
        if (!used)
            scan.Report(door->gameObject(), "door whose navigation link " +
                                                scan.links[links.front()].def.object->GetPath() +
                                                " has an end off the mesh, so the enemy never crosses it");
    }
}

void CheckSpawnPoints(LevelScan& scan) {
    // Without a mesh each point would be reported, burying the single fault CheckLevel has already
    // given.
    if (!scan.HasMesh()) return;
    for (SpawnPoint* p : scan.All<SpawnPoint>())
        if (!scan.OnMesh(PointOf(*p), WithinFor(*p)))
            scan.Report(p->gameObject(), std::string(KindOf(*p)) + " off the navigation mesh");
}

void CheckPatrols(LevelScan& scan) {
    if (!scan.HasMesh()) return;
    // Each network is judged by itself; points of different networks are not compared.
    for (AIWaypointNetwork* network : scan.All<AIWaypointNetwork>()) {
        std::vector<AIPatrolWaypoint*> points;
        network->GetComponentsInChildren(points, true);
        // Every point must reach the first and be reached from it: then all reach each other.
        const engine::nav::Reach* first = nullptr;
        // Declared outside the loop over the points because first points at it for the rest of the
        // network.
        engine::nav::Reach fromFirst;
        for (AIPatrolWaypoint* w : points) {
            const engine::Vec3 p = w->transform().position();
            engine::nav::Reach fromHere;
            // Does two jobs: it fails when no mesh lies within a metre of the point, and otherwise
            // gives what can be reached from there. One search per point is made, not one per
            // pair: five points take 5 searches instead of 20.
            if (!scan.world.nav().FindReach(p, kStandWithin, engine::nav::kAllAreas, {}, fromHere)) {
                scan.Report(w->gameObject(), "patrol way point off the navigation mesh");
                continue;
            }
            if (!first) {
                // fromHere ends with this pass of the loop, so its contents are moved to the
                // variable that lasts.
                fromFirst = std::move(fromHere);
                first = &fromFirst;
                continue;
            }
            const engine::Vec3 q = points.front()->transform().position();
            const bool there = scan.Reached(fromHere, q, kStandWithin);
            const bool back = scan.Reached(*first, p, kStandWithin);
            if (there && back) continue;
            const std::string other = points.front()->gameObject().GetPath();
            // Names the direction that fails, so the reader knows which way to look; a point
            // failing both ways still gives one fault.
            scan.Report(w->gameObject(),
                        !there && !back ? "patrol way point that cannot reach " + other +
                                              " on the navigation mesh, nor be reached from it"
                        : !there ? "patrol way point that cannot reach " + other + " on the navigation mesh"
                                 : "patrol way point that " + other + " cannot reach on the navigation mesh");
        }
    }
}

void CheckReachable(LevelScan& scan) {
    if (!scan.HasMesh()) return;
    // One fault stands for all the places that would fail, and the return keeps Expect and the
    // room messages from using a null start. It is placed at the director if there is one, else at
    // the first root; with neither, nothing is reported.
    if (!scan.start) {
        GameplayDirector* director = scan.world.FindObjectOfType<GameplayDirector>(true);
        std::vector<engine::GameObject*> roots;
        scan.world.GetRootObjects(roots);
        engine::GameObject* at = director ? &director->gameObject() : roots.empty() ? nullptr : roots.front();
        if (at) scan.Report(*at, "no player spawn point on the navigation mesh, so nothing is reachable");
        return;
    }
    for (SpawnPoint* p : scan.All<SpawnPoint>())
        if (scan.OnMesh(PointOf(*p), WithinFor(*p))) // off the mesh: said already
            Expect(scan, p->gameObject(), PointOf(*p), WithinFor(*p), KindOf(*p));
    // Zones and hiding places are measured from their own position, without the drop from eyes to
    // feet that items get.
    for (Trigger* t : scan.All<Trigger>())
        Expect(scan, t->gameObject(), t->transform().position(), kReachWithin,
               dynamic_cast<HintZone*>(t) ? "hint zone" : "trigger zone");
    for (KillZone* z : scan.All<KillZone>())
        Expect(scan, z->gameObject(), z->transform().position(), kReachWithin, "kill zone");
    for (DungeonAnimatedZone* z : scan.All<DungeonAnimatedZone>())
        Expect(scan, z->gameObject(), z->transform().position(), kReachWithin, "dungeon zone");
    for (HidingPlace* h : scan.All<HidingPlace>())
        Expect(scan, h->gameObject(), h->transform().position(), kReachWithin, "hiding place");
    // An item at height 1 is looked for from -0.6, so floor at height 0 lies well within the 2
    // metres.
    for (CollectableInteractiveObject* item : scan.All<CollectableInteractiveObject>())
        if (!item->UseSpawnSystem()) // spawned items are checked at their spawn points
            Expect(scan, item->gameObject(), FeetFor(item->transform().position()), kReachWithin, "item");
    if (GameplayDirector* director = scan.world.FindObjectOfType<GameplayDirector>(true))
        if (InteractiveObject* goal = director->FinalObject())
            Expect(scan, goal->gameObject(), FeetFor(goal->transform().position()), kReachWithin,
                   "final object");

    // Rooms: walkable floor the start's reach leaves out, named by the floor under it.
    std::vector<engine::nav::Island> islands;
    scan.world.nav().UnreachedIslands(scan.startReach, engine::nav::kAllAreas, islands);
    for (const engine::nav::Island& island : islands) {
        // An island of 3.9 m² is passed over, one of exactly 4 is reported.
        if (island.area < kSmallestRoom) continue;
        engine::physics::RaycastHit hit;
        engine::GameObject* floor = nullptr;
        // The ray starts half a metre above the island and runs 2 metres down, so for an island at
        // height 3 it covers 3.5 to 1.5. Starting higher lets it meet a floor whose surface lies
        // slightly above the mesh. Triggers are ignored, or a zone's volume could be named as the
        // floor.
        if (engine::physics::Raycast(scan.world, island.point + engine::Vec3(0, 0.5f, 0),
                                     engine::Vec3(0, -1, 0), 2.f, hit, engine::physics::kAllLayers,
                                     engine::physics::QueryTriggers::Ignore))
            if (engine::physics::Collider* c = hit.collider()) floor = &c->gameObject();
        // Rounded to whole square metres: 12.4 is shown as 12.
        char area[32];
        std::snprintf(area, sizeof area, "%.0f", island.area);
        const std::string what = std::string("room of ") + area + " m² walkable floor around " +
                                 Where(island.point) + " the player cannot reach from " +
                                 scan.start->GetPath();
        // Report needs an object for the path. When the ray meets no collider, the fault is added
        // directly under a fixed label, so the room is still listed and its coordinates tell where
        // it is.
        if (floor)
            scan.Report(*floor, what);
        else
            scan.out.push_back({"(navigation mesh)", what});
    }
}

} // namespace levelcheck

} // namespace game
