/*
 * Gives message names numbered keys while compiling. A MessageID constant hands its root and
 * suffix to KnownMessage, which finds the joined text in kMessageIdentifiers and returns its
 * position together with the text. A caller that has only a string goes through FindKnownMessage,
 * which tries the precomputed hashes before it compares text. The table drives the rest: the
 * constants, the hashes and kKnownMessageCount are computed from it, and the bus numbers the
 * identifiers it adds at run time from that count upwards.
 */
#pragma once
// The identifiers of every message on the bus: an area root and an event suffix joined with a
// point. These strings are the contract between the game's parts. Each one is also a key, its
// place in the table below, so sending and subscribing index the bus instead of searching it.
#include <cstdint>
#include <iterator>
#include <string_view>

namespace game {

// The id is a view and owns nothing: it points into the table below or into a string the bus keeps
// for its world. For that second kind Messages::Owns compares the address of the text, not its
// letters, so pass a key on as it was received instead of building one by hand.
struct MessageKey {
    uint32_t index = UINT32_MAX; // UINT32_MAX: no identifier
    std::string_view id;         // the identifier's text, as the trace shows it
    explicit operator bool() const { return index != UINT32_MAX; }
};

// Every known identifier, in key order.
inline constexpr std::string_view kMessageIdentifiers[] = {
    "player.spawned",
    "player.respawned",
    "player.paralyzed",
    "player.died",
    "player.despawned",
    "player.item.taken",
    "player.item.dropped",
    "player.crouch",
    "hud.pausemenu.request",
    "hud.dropitem.request",
    "weapon.armed",
    "weapon.disarmed",
    "enemy.spawned",
    "enemy.attack",
    "enemy.koncked.down",
    "enemy.reanimated",
    "game.finished",
    "game.failed",
    "game.message",
    "hidingPlace.area.enter",
    "hidingPlace.area.leave",
    "hidingPlace.enter",
    "hidingPlace.leave",
    "interactiveObject.enter",
    "interactiveObject.leave",
    "interactiveObject.activated",
    "interactiveObject.pickup.zone.enter",
    "interactiveObject.pickup.zone.leave",
    "noise.appeared",
    "trap.triggered",
    "trigger.enter",
    "trigger.exit",
    "options.look.sensitivity.changed",
    "hint.zone.enter",
    "hint.zone.exit",
    "tutorial.zone.exit",
    "tutorial.triger.enter",
};
// With 37 entries the table's keys run from 0 to 36, and the first identifier added at run time
// gets 37. A new line in the middle shifts every later number, so an index means nothing outside
// the build that made it; the text is what lasts.
inline constexpr uint32_t kKnownMessageCount = static_cast<uint32_t>(std::size(kMessageIdentifiers));

// The key of a known identifier; a name missing from the table does not compile.
consteval MessageKey KnownMessage(std::string_view root, std::string_view suffix) {
    for (uint32_t i = 0; i < kKnownMessageCount; ++i) {
        const std::string_view id = kMessageIdentifiers[i];
        // The length test is what makes prefix and suffix together an exact match. For
        // "hidingPlace" and ".enter" it asks for 17 characters; without it the 22 characters of
        // "hidingPlace.area.enter", which come earlier in the table, would match as well and Enter
        // would share the key of AreaEnter.
        if (id.size() == root.size() + suffix.size() && id.starts_with(root) && id.ends_with(suffix))
            return {i, id};
    }
    // Reaching a throw during constant evaluation is an error, which is how a missing name stops
    // the build.
    throw "a message identifier missing from kMessageIdentifiers";
}

// FNV-1a, so a lookup by text compares numbers before strings.
constexpr uint64_t MessageHash(std::string_view id) {
    uint64_t h = 1469598103934665603ull;
    // The cast keeps a character above 127 from being sign-extended into the upper bits where char
    // is signed. The product wraps modulo 2 to the 64th, which is well defined for unsigned
    // numbers.
    for (char c : id)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

// A function cannot return a bare array, so the struct wraps it for the initializer below.
struct MessageHashes {
    uint64_t of[kKnownMessageCount];
};
// Filled during compilation, with the hash of key i at of[i], so the two tables share one index.
inline constexpr MessageHashes kMessageHashes = [] {
    MessageHashes h{};
    for (uint32_t i = 0; i < kKnownMessageCount; ++i)
        h.of[i] = MessageHash(kMessageIdentifiers[i]);
    return h;
}();

// The key of a known identifier's text, or no key; for callers that only have a string.
constexpr MessageKey FindKnownMessage(std::string_view id, uint64_t hash) {
    // The hash must come from MessageHash on the same id, otherwise a known name is not found. A
    // matching hash alone is not enough, as two texts can share one; the text comparison decides.
    // The returned view is the table's own, so the key does not depend on the caller's string.
    for (uint32_t i = 0; i < kKnownMessageCount; ++i)
        if (kMessageHashes.of[i] == hash && kMessageIdentifiers[i] == id) return {i, kMessageIdentifiers[i]};
    return {};
}
constexpr MessageKey FindKnownMessage(std::string_view id) {
    return FindKnownMessage(id, MessageHash(id));
}

// Each group supplies the root its members share, so a member spells out only the suffix, with its
// leading point. The member's C++ name takes no part in the match.
struct MessageID {
    struct Player {
        static constexpr std::string_view Root = "player";
        static constexpr MessageKey Spawned = KnownMessage(Root, ".spawned");
        static constexpr MessageKey Respawned = KnownMessage(Root, ".respawned");
        static constexpr MessageKey Paralyzed = KnownMessage(Root, ".paralyzed");
        static constexpr MessageKey Died = KnownMessage(Root, ".died");
        static constexpr MessageKey Despawned = KnownMessage(Root, ".despawned");
        static constexpr MessageKey ItemTaken = KnownMessage(Root, ".item.taken");
        static constexpr MessageKey ItemDropped = KnownMessage(Root, ".item.dropped");
        static constexpr MessageKey Crouch = KnownMessage(Root, ".crouch");
    };
    struct HUD {
        static constexpr std::string_view Root = "hud";
        static constexpr MessageKey PauseMenuRequest = KnownMessage(Root, ".pausemenu.request");
        static constexpr MessageKey DropItemRequest = KnownMessage(Root, ".dropitem.request");
    };
    struct Weapon {
        static constexpr std::string_view Root = "weapon";
        static constexpr MessageKey Armed = KnownMessage(Root, ".armed");
        static constexpr MessageKey Disarmed = KnownMessage(Root, ".disarmed");
    };
    struct Enemy {
        static constexpr std::string_view Root = "enemy";
        static constexpr MessageKey Spawned = KnownMessage(Root, ".spawned");
        static constexpr MessageKey Attack = KnownMessage(Root, ".attack");
        // The suffix has to equal the table's spelling letter for letter, so a change to one needs
        // the same change in the other.
        static constexpr MessageKey KnockedDown = KnownMessage(Root, ".koncked.down");
        static constexpr MessageKey Reanimated = KnownMessage(Root, ".reanimated");
    };
    struct Game {
        static constexpr std::string_view Root = "game";
        static constexpr MessageKey Finished = KnownMessage(Root, ".finished");
        static constexpr MessageKey Failed = KnownMessage(Root, ".failed");
        static constexpr MessageKey Message = KnownMessage(Root, ".message");
    };
    struct HidingPlace {
        static constexpr std::string_view Root = "hidingPlace";
        static constexpr MessageKey AreaEnter = KnownMessage(Root, ".area.enter");
        static constexpr MessageKey AreaLeave = KnownMessage(Root, ".area.leave");
        static constexpr MessageKey Enter = KnownMessage(Root, ".enter");
        static constexpr MessageKey Leave = KnownMessage(Root, ".leave");
    };
    struct InteractiveObject {
        static constexpr std::string_view Root = "interactiveObject";
        static constexpr MessageKey Enter = KnownMessage(Root, ".enter");
        static constexpr MessageKey Leave = KnownMessage(Root, ".leave");
        static constexpr MessageKey Activated = KnownMessage(Root, ".activated");
        static constexpr MessageKey PickupZoneEnter = KnownMessage(Root, ".pickup.zone.enter");
        static constexpr MessageKey PickupZoneLeave = KnownMessage(Root, ".pickup.zone.leave");
    };
    struct Noise {
        static constexpr std::string_view Root = "noise";
        static constexpr MessageKey Appeared = KnownMessage(Root, ".appeared");
    };
    struct Trap {
        static constexpr std::string_view Root = "trap";
        static constexpr MessageKey Triggered = KnownMessage(Root, ".triggered");
    };
    struct Trigger {
        static constexpr std::string_view Root = "trigger";
        static constexpr MessageKey Enter = KnownMessage(Root, ".enter");
        static constexpr MessageKey Exit = KnownMessage(Root, ".exit");
    };
    struct Options {
        static constexpr std::string_view Root = "options";
        static constexpr MessageKey LookSensitivityChanged = KnownMessage(Root, ".look.sensitivity.changed");
    };
    struct Hint {
        static constexpr std::string_view Root = "hint";
        static constexpr MessageKey ZoneEnter = KnownMessage(Root, ".zone.enter");
        static constexpr MessageKey ZoneExit = KnownMessage(Root, ".zone.exit");
    };
    struct Tutorial {
        static constexpr std::string_view Root = "tutorial";
        // The same suffix as Hint::ZoneExit, yet a different key, 35 against 34, because the root
        // is matched too.
        static constexpr MessageKey ZoneExit = KnownMessage(Root, ".zone.exit");
        static constexpr MessageKey TriggerEnter = KnownMessage(Root, ".triger.enter");
    };
};

} // namespace game
