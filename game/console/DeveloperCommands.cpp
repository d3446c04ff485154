/*
 * Registers console commands that act on the round in play through the same player, agent and trap
 * calls the game offers. A handler checks its arguments, looks up the player, object or trap
 * manager it needs, acts, and then reports through its out text and a bool that is false for a
 * refusal. Helpers that return null have already written the reason into out, so their callers
 * just return false. Objects are looked up anew for each command, and no pointer to them is kept
 * between commands.
 */
#include "game/console/DeveloperCommands.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "engine/console/Console.h"
#include "engine/console/EngineCommands.h"
#include "engine/world/World.h"
#include "game/agents/Enemy.h"
#include "game/player/InputController.h"
#include "game/player/Player.h"
#include "game/round/GameplayDirector.h"
#include "game/round/SpawnManager.h"
#include "game/round/TrapsManager.h"
#include "game/world/Traps.h"
#include "game/world/CollectableInteractiveObject.h"
#include "game/world/InteractiveObject.h"

namespace game {

namespace {

using Args = std::vector<std::string_view>;

// Accepts the text only when the whole of it is one number: "1.5x" stops at the x and fails the p
// == end test. from_chars also parses "inf" and "nan", which isfinite turns away before they can
// reach a rotation, a position or a health value.
bool Number(std::string_view text, float& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// Null when there is no director; callers must also expect the director to have no spawn manager
// to give.
SpawnManager* Spawn(engine::World& world) {
    const GameplayDirector* d = world.FindObjectOfType<GameplayDirector>(false);
    return d ? d->GetSpawnManager() : nullptr;
}

Player* ThePlayer(engine::World& world) {
    const SpawnManager* s = Spawn(world);
    return s ? s->GetPlayer() : nullptr;
}

// "player" and "enemy" name the ones in play, whatever their objects are called.
engine::GameObject* RoundName(engine::World& world, std::string_view name) {
    if (name == "player") {
        Player* p = ThePlayer(world);
        return p ? &p->gameObject() : nullptr;
    }
    if (name == "enemy") {
        const SpawnManager* s = Spawn(world);
        Enemy* e = s ? s->GetEnemy() : nullptr;
        return e ? &e->gameObject() : nullptr;
    }
    return nullptr;
}

using engine::console::FindObject;

// Finds the object of the first argument, or says why not.
template <class T>
T* Target(engine::World& world, const Args& args, std::string& out, const char* what) {
    // The what text carries its own article because it completes two sentences: "name an agent"
    // and "'door' is not an agent". Only the first argument is read here, so a command with more
    // of them checks the count itself.
    if (args.empty()) {
        out = std::string("name ") + what;
        return nullptr;
    }
    engine::GameObject* go = FindObject(world, args[0]);
    if (!go) {
        out = "no object named '" + std::string(args[0]) + "'";
        return nullptr;
    }
    T* t = go->GetComponent<T>();
    if (!t) out = "'" + std::string(args[0]) + "' is not " + what;
    return t;
}

// The player, when it can act: spawned, alive and not lying dead.
Player* NeedPlayer(engine::World& world, std::string& out) {
    Player* p = ThePlayer(world);
    if (!p) {
        out = "no player in play";
        return nullptr;
    }
    // A living player whose object is inactive, itself or through a parent, is refused too, with
    // the same message.
    if (!p->IsAlive() || !p->gameObject().activeInHierarchy()) {
        out = "the player is dead";
        return nullptr;
    }
    return p;
}

// Shared by use and take, which differ only in collectableOnly. The checks run from the usage to
// the player to the object, so out names the first thing that is wrong, and nothing in the world
// is touched until Interact.
bool Use(engine::World& world, const Args& args, std::string& out, bool collectableOnly) {
    if (args.size() != 1) {
        out = collectableOnly ? "usage: take <object>" : "usage: use <object>";
        return false;
    }
    Player* player = NeedPlayer(world, out);
    if (!player) return false;
    auto* o = Target<InteractiveObject>(world, args, out, "an interactive object");
    if (!o) return false;
    // Tested before Interact, so that take cannot set off an object that is usable but not
    // collectable.
    if (collectableOnly && !dynamic_cast<CollectableInteractiveObject*>(o)) {
        out = "'" + std::string(args[0]) + "' cannot be taken";
        return false;
    }
    if (!o->Interact(player)) {
        // The blocker is only asked for after a refusal; with none to name, the message is a bare
        // "refused".
        const InteractiveObject* blocker = o->GetFirstBlocker();
        out = "refused" + (blocker ? ": blocked by " + blocker->gameObject().GetName() : std::string());
        return false;
    }
    out = collectableOnly ? "taken" : "used";
    return true;
}

} // namespace

// The name lookup and the command handlers hold the world by reference, so they may only run while
// it exists.
void RegisterDeveloperCommands(engine::World& world) {
    world.services().Set(std::make_shared<engine::console::ObjectNames>(
        engine::console::ObjectNames{[&world](std::string_view name) { return RoundName(world, name); }}));
    engine::console::Console& c = world.console();
    c.Register("use", "use <object>: the player uses it",
               [&world](const Args& args, std::string& out) { return Use(world, args, out, false); });
    c.Register("take", "take <object>: the player takes an item",
               [&world](const Args& args, std::string& out) { return Use(world, args, out, true); });
    c.Register("drop", "drop: the player drops what it carries",
               [&world](const Args& args, std::string& out) {
                   Player* player = NeedPlayer(world, out);
                   if (!player) return false;
                   // One branch serves two failures, and args decides the message: a plain "drop"
                   // with empty hands says nothing is carried, while "drop box" gets the usage
                   // line whether or not something is held.
                   if (!args.empty() || !player->HoldingItem()) {
                       out = args.empty() ? "nothing carried" : "usage: drop";
                       return false;
                   }
                   player->DropItem();
                   // Success is judged by the state afterwards: an item still in hand means the
                   // drop did not happen.
                   if (player->HoldingItem()) {
                       out = "refused: the player is hidden";
                       return false;
                   }
                   out = "dropped";
                   return true;
               });
    c.Register("crouch", "crouch: the player crouches or stands",
               [&world](const Args& args, std::string& out) {
                   Player* player = NeedPlayer(world, out);
                   if (!player) return false;
                   if (!args.empty()) {
                       out = "usage: crouch";
                       return false;
                   }
                   player->Crouch(false);
                   // Read after the call, so the text gives the stance the player ended up in, not
                   // the one asked for.
                   out = player->IsCrouching ? "crouching" : "standing";
                   return true;
               });
    c.Register("look",
               "look <yaw> <pitch>: turns the player's view (degrees; yaw 0 faces +z, 90 faces +x; pitch up)",
               [&world](const Args& args, std::string& out) {
                   float yaw = 0, pitch = 0;
                   // The count is tested first, which keeps args[0] and args[1] from being read
                   // when they are missing. Yaw has no limits, since any angle is a valid turn;
                   // pitch stops at straight up and straight down.
                   if (args.size() != 2 || !Number(args[0], yaw) || !Number(args[1], pitch) || pitch < -90 ||
                       pitch > 90) {
                       out = "usage: look <yaw> <pitch from -90 to 90>";
                       return false;
                   }
                   Player* player = NeedPlayer(world, out);
                   if (!player) return false;
                   // The same nodes the look controls turn: the body, or the holder of a hiding place.
                   const IRound* round = player->Round();
                   // Either node can be missing, with no round, no input controller or no node
                   // set; the player's own transform and camera then stand in, each chosen
                   // separately.
                   const InputController* input = round ? round->GetInputController() : nullptr;
                   engine::Transform* turn = input ? input->HorizontalLookNode() : nullptr;
                   if (!turn) turn = &player->transform();
                   turn->SetRotation(engine::math::FromEuler(engine::Vec3(0, yaw, 0)));
                   engine::Transform* tilt = input ? input->VerticalLookNode() : nullptr;
                   if (!tilt) tilt = player->Camera();
                   if (tilt) {
                       // Only the x angle is replaced, so the node keeps its other local angles. A
                       // pitch of 30 is stored as -30 and looks up.
                       engine::Vec3 e = engine::math::ToEuler(tilt->localRotation());
                       e.x = -pitch; // about +x tips the view down
                       tilt->SetLocalRotation(engine::math::FromEuler(e));
                   }
                   out = "looking at yaw " + std::string(args[0]) + ", pitch " + std::string(args[1]);
                   return true;
               });
    c.Register("trap", "trap [<x> <y> <z>]: a trap from the round's pool laid there, or where the player stands",
               [&world](const Args& args, std::string& out) {
                   engine::Vec3 p;
                   // Stays true only if there are exactly three arguments and each parses; the
                   // loop ends at the first that does not. A partly filled p is never used,
                   // because any arguments without a full set of numbers end in the usage line.
                   bool numbers = args.size() == 3;
                   for (size_t i = 0; i < 3 && numbers; ++i)
                       numbers = Number(args[i], p[static_cast<int>(i)]);
                   if (!args.empty() && !numbers) {
                       out = "usage: trap [<x> <y> <z>]";
                       return false;
                   }
                   // Only the form without coordinates needs a living player; with coordinates a
                   // trap can be set while the player is dead or absent.
                   if (args.empty()) {
                       Player* player = NeedPlayer(world, out);
                       if (!player) return false;
                       p = player->Position();
                   }
                   const GameplayDirector* d = world.FindObjectOfType<GameplayDirector>(false);
                   // The director's manager is preferred; a direct search is made only when there
                   // is no director at all.
                   TrapsManager* traps = d ? d->GetTrapsManager() : world.FindObjectOfType<TrapsManager>();
                   if (!traps) {
                       out = "no round in play";
                       return false;
                   }
                   if (!traps->SpawnTrap(p)) {
                       out = "refused: no trap left in the pool, or one lies too close";
                       return false;
                   }
                   out = args.empty() ? "laid" : "set";
                   return true;
               });
    c.Register("damage", "damage <agent> <amount>", [&world](const Args& args, std::string& out) {
        float amount = 0;
        // Zero is allowed, but a negative amount is refused before it reaches TakeDamage.
        if (args.size() != 2 || !Number(args[1], amount) || amount < 0) {
            out = "usage: damage <agent> <amount from 0>";
            return false;
        }
        auto* agent = Target<Agent>(world, args, out, "an agent");
        if (!agent) return false;
        agent->TakeDamage(amount);
        // Health is read after the blow, so the reply shows what is left.
        out = "health " + std::to_string(agent->Health());
        return true;
    });
    c.Register("kill", "kill <agent>", [&world](const Args& args, std::string& out) {
        if (args.size() != 1) {
            out = "usage: kill <agent>";
            return false;
        }
        auto* agent = Target<Agent>(world, args, out, "an agent");
        if (!agent) return false;
        // Checked first so that a second kill reports the fact instead of running the death again.
        if (!agent->IsAlive()) {
            out = "already dead";
            return false;
        }
        // The player dies as from a lethal blow; the others as characters do.
        if (auto* player = dynamic_cast<Player*>(agent))
            player->TakeDamage(player->Health());
        else
            agent->Kill(false, false, false);
        out = "killed";
        return true;
    });
}

} // namespace game
