#pragma once
// The identifiers of every message on the bus: an area root and an event suffix joined with a
// point. These strings are the contract between the game's parts.
#include <string>

struct MessageID {
    struct Player {
        static inline const std::string Root = "player";
        static inline const std::string Spawned = Root + ".spawned";
        static inline const std::string Respawned = Root + ".respawned";
        static inline const std::string Paralyzed = Root + ".paralyzed";
        static inline const std::string Died = Root + ".died";
        static inline const std::string Despawned = Root + ".despawned";
        static inline const std::string ItemTaken = Root + ".item.taken";
        static inline const std::string ItemDropped = Root + ".item.dropped";
        static inline const std::string Crouch = Root + ".crouch";
    };
    struct HUD {
        static inline const std::string Root = "hud";
        static inline const std::string PauseMenuRequest = Root + ".pausemenu.request";
        static inline const std::string DropItemRequest = Root + ".dropitem.request";
    };
    struct Weapon {
        static inline const std::string Root = "weapon";
        static inline const std::string Armed = Root + ".armed";
        static inline const std::string Disarmed = Root + ".disarmed";
    };
    struct Enemy {
        static inline const std::string Root = "enemy";
        static inline const std::string Spawned = Root + ".spawned";
        static inline const std::string Attack = Root + ".attack";
        static inline const std::string KnockedDown = Root + ".koncked.down";
        static inline const std::string Reanimated = Root + ".reanimated";
    };
    struct Game {
        static inline const std::string Root = "game";
        static inline const std::string Finished = Root + ".finished";
        static inline const std::string Failed = Root + ".failed";
        static inline const std::string Message = Root + ".message";
    };
    struct HidingPlace {
        static inline const std::string Root = "hidingPlace";
        static inline const std::string AreaEnter = Root + ".area.enter";
        static inline const std::string AreaLeave = Root + ".area.leave";
        static inline const std::string Enter = Root + ".enter";
        static inline const std::string Leave = Root + ".leave";
    };
    struct InteractiveObject {
        static inline const std::string Root = "interactiveObject";
        static inline const std::string Enter = Root + ".enter";
        static inline const std::string Leave = Root + ".leave";
        static inline const std::string Activated = Root + ".activated";
        static inline const std::string PickupZoneEnter = Root + ".pickup.zone.enter";
        static inline const std::string PickupZoneLeave = Root + ".pickup.zone.leave";
    };
    struct Noise {
        static inline const std::string Root = "noise";
        static inline const std::string Appeared = Root + ".appeared";
    };
    struct Trap {
        static inline const std::string Root = "trap";
        static inline const std::string Triggered = Root + ".triggered";
    };
    struct Trigger {
        static inline const std::string Root = "trigger";
        static inline const std::string Enter = Root + ".enter";
        static inline const std::string Exit = Root + ".exit";
    };
    struct Options {
        static inline const std::string Root = "options";
        static inline const std::string LookSensitivityChanged = Root + ".look.sensitivity.changed";
    };
    struct Hint {
        static inline const std::string Root = "hint";
        static inline const std::string ZoneEnter = Root + ".zone.enter";
        static inline const std::string ZoneExit = Root + ".zone.exit";
    };
    struct Tutorial {
        static inline const std::string Root = "tutorial";
        static inline const std::string ZoneExit = Root + ".zone.exit";
        static inline const std::string TriggerEnter = Root + ".triger.enter";
    };
};
