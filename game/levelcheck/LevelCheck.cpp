/*
 * Runs the level checks one after another over a single shared scan and appends their faults to
 * the caller's list. Building the scan copies the navigation links, picks the player's start and
 * computes the reach from it, so the mesh must be in place first. The checks then put their
 * questions about mesh and reach to that scan. The checks of hiding places and scripted scares are
 * here too; the latter reads fields by name through the field visitor.
 */
#include "game/levelcheck/LevelCheck.h"

#include <algorithm>
#include <optional>

#include "game/levelcheck/FieldPeek.h"
#include "game/levelcheck/LevelScan.h"
#include "game/round/SpawnManager.h"
#include "game/world/SpawnPoints.h"
#include "game/world/HidingPlace.h"
#include "game/world/ScaryObject.h"

namespace game {

namespace levelcheck {

LevelScan::LevelScan(engine::World& w, std::vector<LevelFault>& faults) : world(w), out(faults) {
    world.nav().GetLinks(links);
    for (PlayerSpawnPoint* p : All<PlayerSpawnPoint>())
        if (OnMesh(p->transform().position(), kStandWithin)) {
            start = &p->gameObject();
            break;
        }
    // Needs start to be set, as ReachFromStart measures from it. The empty list locks no link, so
    // this is the reach with the doors open.
    if (start) startReach = ReachFromStart({});
}

bool LevelScan::OnMesh(const engine::Vec3& point, float within) const {
    engine::nav::NavHit hit;
    return world.nav().SamplePosition(point, within, engine::nav::kAllAreas, hit);
}

bool LevelScan::Reached(const engine::Vec3& point, float within) const {
    return Reached(startReach, point, within);
}

bool LevelScan::Reached(const engine::nav::Reach& reach, const engine::Vec3& point, float within) const {
    return world.nav().InReach(reach, point, within, engine::nav::kAllAreas);
}

// lockedLinks runs parallel to links: a 1 at index i shuts links[i]. Without a start the reach
// stays as constructed.
engine::nav::Reach LevelScan::ReachFromStart(const std::vector<uint8_t>& lockedLinks) const {
    engine::nav::Reach reach;
    if (start)
        world.nav().FindReach(start->transform().position(), kStandWithin, engine::nav::kAllAreas,
                              lockedLinks, reach);
    return reach;
}

std::vector<int> LinksOf(const LevelScan& scan, const engine::GameObject& door) {
    std::vector<int> found;
    for (size_t i = 0; i < scan.links.size(); ++i) {
        const engine::GameObject* owner = scan.links[i].def.object.Get();
        // Climbs from the door to the root, so a link owned by the door's frame counts for the
        // leaf below it, but a link owned by a child of the door does not. A link without an owner
        // is skipped by the loop condition.
        for (const engine::Transform* t = &door.transform(); owner && t; t = t->parent())
            if (&t->gameObject() == owner) {
                // Keeps the index, not the link, so that callers can use it both in scan.links and
                // in a list of locked links.
                found.push_back(static_cast<int>(i));
                break;
            }
    }
    return found;
}

void CheckHidingPlaces(LevelScan& scan) {
    for (HidingPlace* place : scan.All<HidingPlace>()) {
        std::vector<AIWaypoint*> points;
        place->GetComponentsInChildren(points, true);
        int active = 0;
        for (AIWaypoint* p : points) {
            // Asks for the point's own switch, not its parents', so points under a hiding place
            // that is itself switched off still count.
            if (!p->gameObject().activeSelf()) continue;
            // Counted before the mesh test, so a point off the mesh gives its own fault and not
            // also the one for having no search points.
            ++active;
            if (scan.HasMesh() && !scan.OnMesh(p->transform().position(), kStandWithin))
                scan.Report(p->gameObject(), "search point off the navigation mesh");
        }
        if (active == 0)
            scan.Report(place->gameObject(),
                        "hiding place without search points: the enemy has nowhere to look for a player "
                        "who hid here");
        if (!place->HasCameraHolder())
            scan.Report(place->gameObject(), "hiding place without a camera holder");
    }
}

void CheckScares(LevelScan& scan) {
    // The character types the spawn manager brings in; unknown when it lists no templates.
    std::optional<std::vector<int>> types;
    if (SpawnManager* spawns = scan.world.FindObjectOfType<SpawnManager>(true))
        if (const auto templates = PeekReferences(*spawns, "NPCTemplates")) {
            // From here an empty result means that no type is available, and the test below
            // reports each resolved spawn point. Without a manager or without the field, types
            // stays unset and that test is skipped.
            types.emplace();
            for (const engine::ObjectId id : *templates)
                if (auto* npc = dynamic_cast<engine::Component*>(engine::Object::Resolve(id)))
                    if (const auto type = PeekInt(*npc, "NPCType")) types->push_back(*type);
        }
    for (ScaryObject* scare : scan.All<ScaryObject>()) {
        // Scripted scares are the kind that lists the spawn points of their characters.
        const auto points = PeekReferences(*scare, "Spawnpoints");
        // None means the type has no such field, so this is another kind of scare; an empty list
        // is a scripted scare that lacks its points.
        if (!points) continue;
        if (points->empty()) {
            scan.Report(scare->gameObject(), "scripted scare without spawn points: it brings in nobody");
            continue;
        }
        for (size_t i = 0; i < points->size(); ++i) {
            auto* point = dynamic_cast<NPCSpawnPoint*>(engine::Object::Resolve((*points)[i]));
            if (!point) {
                // Numbered from one for the reader: index 0 is reported as spawn point 1.
                scan.Report(scare->gameObject(),
                            "scripted scare whose spawn point " + std::to_string(i + 1) + " is missing");
                continue;
            }
            const int type = static_cast<int>(point->Type());
            if (types && std::find(types->begin(), types->end(), type) == types->end())
                scan.Report(point->gameObject(), "spawn point of the scripted scare " +
                                                     scare->gameObject().GetPath() + " asks for " +
                                                     std::string(engine::EnumName(point->Type())) +
                                                     ", of whom the spawn manager has no template");
        }
    }
}

} // namespace levelcheck

void CheckLevel(engine::World& world, std::vector<LevelFault>& out) {
    using namespace levelcheck;
    LevelScan scan(world, out);
    if (!scan.HasMesh()) {
        std::vector<engine::GameObject*> roots;
        world.GetRootObjects(roots);
        // A fault needs an object's path, so the missing mesh is reported at the first root; a
        // world without roots gets no such fault. The checks below run either way.
        if (!roots.empty())
            scan.Report(*roots.front(),
                        "no navigation mesh: the enemy cannot walk, and nothing was checked on a mesh");
    }
    CheckDoors(scan);
    CheckSpawnPoints(scan);
    CheckPatrols(scan);
    CheckItemChain(scan);
    CheckControlLoops(scan);
    CheckObjectTexts(scan);
    CheckHidingPlaces(scan);
    CheckScares(scan);
    CheckReachable(scan);
    CheckCoplanarFaces(scan);
}

} // namespace game
