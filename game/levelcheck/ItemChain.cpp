// The chain of keys and tools that leads to the final object: the final object, what blocks it,
// what controls it, the doors and containers between the player and each of them, and the items
// that open any of these. An item outside the chain opens nothing on the way.
#include <algorithm>
#include <set>

#include "game/levelcheck/LevelScan.h"
#include "game/round/GameplayDirector.h"
#include "game/world/SpawnPoints.h"
#include "game/world/AnimatedInteractiveObjects.h"
#include "game/world/CollectableInteractiveObject.h"

namespace game {

namespace levelcheck {

namespace {

// Where an item may lie, and the node that holds it there.
struct Spot {
    engine::GameObject* node;
    engine::Vec3 point;
};

// A door with links, and what the player reaches while it stays shut.
struct Lock {
    OpenableInteractiveObject* door;
    engine::nav::Reach shut;
};

class Chain {
public:
    explicit Chain(LevelScan& s) : scan(s) {
        objects = scan.All<InteractiveObject>();
        for (CollectableInteractiveObject* c : scan.All<CollectableInteractiveObject>())
            if (IsKey(*c)) items.push_back(c);
        itemPoints = scan.All<ItemSpawnPoint>();
        if (!scan.start) return;
        for (OpenableInteractiveObject* door : scan.All<OpenableInteractiveObject>()) {
            const std::vector<int> own = LinksOf(scan, door->gameObject());
            if (own.empty()) continue;
            std::vector<uint8_t> locked(scan.links.size(), 0);
            for (int i : own)
                locked[i] = 1;
            locks.push_back({door, scan.ReachFromStart(locked)});
        }
    }

    // Weapons and ammunition go to the weapons manager; only carried items open things.
    static bool IsKey(const CollectableInteractiveObject& c) {
        return !dynamic_cast<const AmmoInteractiveObject*>(&c) &&
               !dynamic_cast<const WeaponInteractiveObject*>(&c);
    }

    void Need(InteractiveObject* o) {
        if (!o || std::find(needed.begin(), needed.end(), o) != needed.end()) return;
        needed.push_back(o);
    }

    void Follow() {
        for (size_t i = 0; i < needed.size(); ++i) {
            InteractiveObject* o = needed[i];
            for (const engine::Ref<InteractiveObject>& b : o->Blockers())
                Need(b.Get());
            if (o->IsRemotelyControlled())
                for (InteractiveObject* c : objects)
                    for (const engine::Ref<InteractiveObject>& r : c->RemotelyControlledItems())
                        if (r.Get() == o) Need(c);
            Place(o->gameObject(), o->transform().position(), o);
            const std::string& id = o->ActivationItemID();
            if (id.empty() || !ids.insert(id).second) continue;
            for (CollectableInteractiveObject* item : items)
                if (item->ItemID() == id) PlaceItem(*item);
        }
    }

    // Where the item can lie: the spawn points it may be given, or where the level put it.
    std::vector<Spot> SpotsOf(CollectableInteractiveObject& item) const {
        std::vector<Spot> spots;
        if (item.UseSpawnSystem()) {
            std::vector<ItemSpawnPoint*> reserved, common;
            for (ItemSpawnPoint* p : itemPoints) {
                const auto& allowed = p->AllowedItems();
                if (allowed.empty())
                    common.push_back(p);
                else if (!item.ItemID().empty() &&
                         std::find(allowed.begin(), allowed.end(), item.ItemID()) != allowed.end())
                    reserved.push_back(p);
            }
            for (ItemSpawnPoint* p : reserved.empty() ? common : reserved) {
                engine::Transform* parent = p->ParentOverride();
                spots.push_back(
                    {parent ? &parent->gameObject() : &p->gameObject(), p->transform().position()});
            }
        }
        if (spots.empty()) spots.push_back({&item.gameObject(), item.transform().position()});
        return spots;
    }

    void PlaceItem(CollectableInteractiveObject& item) {
        for (const Spot& spot : SpotsOf(item))
            Place(*spot.node, spot.point, spot.node == &item.gameObject() ? &item : nullptr);
    }

    // The containers holding a place and the doors the player must open to get there.
    void Place(engine::GameObject& node, const engine::Vec3& point, const InteractiveObject* self) {
        for (engine::Transform* t = &node.transform(); t; t = t->parent())
            for (InteractiveObject* o : objects)
                if (&o->gameObject() == &t->gameObject() && o != self) Need(o);
        const engine::Vec3 feet = FeetFor(point);
        if (!scan.Reached(feet, kReachWithin)) return; // unreachable places are said elsewhere
        for (const Lock& lock : locks)
            if (!scan.Reached(lock.shut, feet, kReachWithin)) Need(lock.door);
    }

    LevelScan& scan;
    std::vector<InteractiveObject*> objects;
    std::vector<CollectableInteractiveObject*> items;
    std::vector<ItemSpawnPoint*> itemPoints;
    std::vector<Lock> locks;
    std::vector<InteractiveObject*> needed; // the chain, in the order it was found
    std::set<std::string> ids;              // the item IDs the chain needs
};

std::string Quoted(const std::string& id) {
    return "'" + id + "'";
}

} // namespace

void CheckItemChain(LevelScan& scan) {
    Chain chain(scan);
    GameplayDirector* director = scan.world.FindObjectOfType<GameplayDirector>(true);
    InteractiveObject* goal = director ? director->FinalObject() : nullptr;
    if (goal) {
        chain.Need(goal);
        chain.Follow();
    }
    for (InteractiveObject* o : chain.needed) {
        const std::string& id = o->ActivationItemID();
        if (id.empty()) continue;
        bool carried = false;
        for (CollectableInteractiveObject* item : chain.items)
            carried = carried || item->ItemID() == id;
        if (!carried)
            scan.Report(o->gameObject(),
                        "needs item " + Quoted(id) +
                            ", which no item of the level carries, on the way to the final object");
    }
    // A key that may lie where only its own door leads: the player may never get it.
    for (const Lock& lock : chain.locks) {
        const std::string& id = lock.door->ActivationItemID();
        if (id.empty()) continue;
        for (CollectableInteractiveObject* item : chain.items) {
            if (item->ItemID() != id) continue;
            for (const Spot& spot : chain.SpotsOf(*item))
                if (scan.Reached(FeetFor(spot.point), kReachWithin) &&
                    !scan.Reached(lock.shut, FeetFor(spot.point), kReachWithin)) {
                    scan.Report(item->gameObject(),
                                "item " + Quoted(id) + " can lie behind " +
                                    lock.door->gameObject().GetPath() +
                                    ", the door it opens, so the player may never get it");
                    break;
                }
        }
    }
    for (CollectableInteractiveObject* item : chain.items) {
        const std::string& id = item->ItemID();
        if (id.empty()) {
            // A thrown item that the enemy hears has a use of its own.
            if (item->AttractAIOnDropChance() <= 0)
                scan.Report(item->gameObject(), "item without an item ID opens nothing");
            continue;
        }
        if (chain.ids.count(id)) continue;
        std::string opens;
        for (InteractiveObject* o : chain.objects)
            if (o->ActivationItemID() == id) opens += (opens.empty() ? "" : ", ") + o->gameObject().GetPath();
        if (opens.empty())
            scan.Report(item->gameObject(), "item " + Quoted(id) + " opens nothing");
        else if (!goal)
            scan.Report(item->gameObject(), "item " + Quoted(id) + " opens " + opens +
                                                ", but the level has no final object to lead to");
        else
            scan.Report(item->gameObject(), "item " + Quoted(id) + " opens " + opens +
                                                ", which is not on the way to the final object " +
                                                goal->gameObject().GetPath());
    }
}

} // namespace levelcheck

} // namespace game
