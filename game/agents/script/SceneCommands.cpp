/*
 * Carries out single changes to the level when a scripted command starts or, for leaving the
 * round, when it ends. Targets come from references in Data or through the owner's round and are
 * tested on use, so a missing spawner, object or actor turns the command into a step that does
 * nothing.
 */
#include "game/agents/script/SceneCommands.h"

#include "game/agents/script/IScriptActor.h"
#include "game/core/IRound.h"
#include "game/world/GameplayEffect.h"
#include "game/world/SpawnPoints.h"
#include "game/world/AnimatedInteractiveObjects.h"

namespace game {

namespace {
IRoundSpawns*  SpawnManagerOf(const Agent* agent) {
    const IRound* d = agent ? agent->Round() : nullptr;
    return d ? d->Spawns() : nullptr;
}
} // namespace

void AIScriptCommandDespawn::OnDeactivate() {
    if (IScriptActor* actor = OwnerActor()) actor->DespawnFromRound();
}

void AIScriptCommandSpawnNPC::OnActivate() {
    if (IRoundSpawns*  spawn = SpawnManagerOf(Owner)) spawn->SpawnNPC(Data->SpawnPoint.Get());
}

void AIScriptCommandInteract::OnActivate() {
    InteractiveObject* object = Data->Interaction.Get();
    if (!object) return;
    if (auto* openable = dynamic_cast<OpenableInteractiveObject*>(object)) {
        // Data->IsOpen is the wanted end state, not a toggle: an object that is already open is
        // left alone when IsOpen is true.
        if (openable->IsOpen() == Data->IsOpen) return;
        if (Data->IsOpen)
            openable->ForceOpen();
        else
            openable->ForceClose();
        return;
    }
    object->Interact_Internal(Owner);
}

void AIScriptCommandDragNPC::OnActivate() {
    if (IScriptActor* actor = OwnerActor()) actor->StartDragClosestNPC(Data->DragPoint);
}

void AIScriptCommandActivateObject::OnActivate() {
    engine::GameObject* go = Data->SceneObject.Get();
    if (!go) return;
    // The object is switched on before its effect starts; one without a GameplayEffect is just
    // switched on.
    go->SetActive(true);
    if (GameplayEffect* effect = go->GetComponent<GameplayEffect>()) effect->Activate();
}

void AIScriptCommandDeactivateObject::OnActivate() {
    if (engine::GameObject* go = Data->SceneObject.Get()) go->SetActive(false);
}

} // namespace game
