#include "game/world/AIScriptCommandData.h"

#include "game/world/SpawnPoints.h"
#include "game/world/InteractiveObject.h"

namespace game {

const engine::EnumInfo& DescribeEnum(ECommandType) {
    static const engine::EnumInfo info{"ECommandType",
                                       {{"Idle", 0},
                                        {"WalkTo", 1},
                                        {"RunTo", 2},
                                        {"Dead", 3},
                                        {"Move", 4},
                                        {"Attack", 5},
                                        {"Despawn", 6},
                                        {"SpawnNPC", 7},
                                        {"Interact", 8},
                                        {"RotateTo", 9},
                                        {"DragNPC", 10},
                                        {"AttackFloor", 11},
                                        {"AddForce", 12},
                                        {"Wait", 13},
                                        {"SpawnDecal", 14},
                                        {"ActivateObject", 15},
                                        {"DeactivateObject", 16},
                                        {"Fear", 17}}};
    return info;
}

void AIScriptCommandData::Reflect(engine::Fields& f) {
    f.Field("Type", Type);
    f.Field("DragPoint", DragPoint);
    f.Field("Destination", Destination);
    f.Field("SceneObject", SceneObject);
    f.Field("Duration", Duration);
    f.Field("Attack", Attack);
    f.Field("Speed", Speed);
    f.Field("UseRagdoll", UseRagdoll);
    f.Field("RemoveBodyparts", RemoveBodyparts);
    f.Field("IsSilent", IsSilent);
    f.Field("Sound", Sound);
    f.Field("Is3DSound", Is3DSound);
    f.Field("SpawnPoint", SpawnPoint);
    f.Field("Interaction", Interaction);
    f.Field("IsOpen", IsOpen);
    f.Field("IsOutOfFOV", IsOutOfFOV);
    f.Field("Distance", Distance);
}

} // namespace game
