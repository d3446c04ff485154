#pragma once
// One step of a character's scripted scene, as the level writes it, and the ordered list a
// character spawn point carries. Each command type reads only some of the fields.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/data/Asset.h"
#include "engine/data/Enum.h"
#include "game/core/Enums.h"

namespace game {

class InteractiveObject;
class NPCSpawnPoint;

enum class ECommandType {
    Idle = 0,
    WalkTo = 1,
    RunTo = 2,
    Dead = 3,
    Move = 4,
    Attack = 5,
    Despawn = 6,
    SpawnNPC = 7,
    Interact = 8,
    RotateTo = 9,
    DragNPC = 10,
    AttackFloor = 11,
    AddForce = 12,
    Wait = 13,
    SpawnDecal = 14,
    ActivateObject = 15,
    DeactivateObject = 16,
    Fear = 17
};
const engine::EnumInfo& DescribeEnum(ECommandType);

struct AIScriptCommandData {
    ECommandType Type = ECommandType::Idle;
    game::EDragPoint DragPoint = game::EDragPoint::Chest;
    engine::Ref<engine::GameObject> Destination;
    engine::Ref<engine::GameObject> SceneObject;
    float Duration = -1; // seconds; negative: no time limit
    int Attack = 0;      // the "Attack" animation value
    // Walking and running speed (0: the command's own), turning factor, or impulse strength.
    float Speed = 0;
    bool UseRagdoll = false;
    bool RemoveBodyparts = false;
    bool IsSilent = false;
    engine::AssetRef<engine::audio::AudioClip> Sound; // played once when the command starts
    bool Is3DSound = false;                           // from the character, not the scare channel
    engine::Ref<NPCSpawnPoint> SpawnPoint;
    engine::Ref<InteractiveObject> Interaction;
    bool IsOpen = false;     // the wanted state of an openable object
    bool IsOutOfFOV = false; // wait until the player looks away
    float Distance = 0;      // metres the player must also be away; 0 or less: any
    // Defined beside NPCSpawnPoint, the type its SpawnPoint field names.
    void Reflect(engine::Fields& f);
};

struct AIScriptDataList {
    std::vector<AIScriptCommandData> Data;
    void Reflect(engine::Fields& f) { f.Field("Data", Data); }
};

} // namespace game
