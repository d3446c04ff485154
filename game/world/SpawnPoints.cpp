/*
 * Names the settings of script commands and spawn points to the engine's field visitor, and
 * resolves the node an item is to be placed under. A derived point passes the visitor to its base
 * first, so the base's settings come before its own.
 */
#include "game/world/SpawnPoints.h"

#include "game/world/InteractiveObject.h"

namespace game {

// A command reflects here, beside the spawn point it may name and whose script it is part of.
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

void NPCSpawnPoint::Reflect(engine::Fields& f) {
    AgentSpawnPoint::Reflect(f);
    f.Field("NPCType", m_NPCType);
    f.Field("Commands", m_Commands);
}

// Null tells the caller there is no override. The object is tested before its transform is taken
// because the reference may resolve to nothing.
engine::Transform* ItemSpawnPoint::ParentOverride() const {
    engine::GameObject* go = m_ParentOverride.Get();
    return go ? &go->transform() : nullptr;
}

void ItemSpawnPoint::Reflect(engine::Fields& f) {
    SpawnPoint::Reflect(f);
    f.Field("AllowedItems", m_AllowedItems);
    f.Field("ParentOverride", m_ParentOverride);
    f.Field("IsShiningAfterSpawn", m_IsShiningAfterSpawn);
}

} // namespace game
