/*
 * Starts and ends the poses of scripted characters and the two ways a script can kill one. The
 * attack, fear and plain death commands stop navigation before they write an animator parameter or
 * kill the owner. Poses that last are undone on deactivation, so a command leaves no parameter
 * behind for the next one.
 */
#include "game/agents/script/PoseCommands.h"

#include "engine/physics/Rigidbody.h"
#include "game/agents/Bodypart.h"
#include "game/agents/script/IScriptActor.h"

namespace game {

void AIScriptCommandDead::OnActivate() {
    StopNavigation();
    Owner->Kill(Data->UseRagdoll, Data->RemoveBodyparts, Data->IsSilent);
}

void AIScriptCommandDead::OnDeactivate() {
    // Only a death by animation is reset; with UseRagdoll the flag is left alone.
    if (!Data->UseRagdoll) SetBool(Params().Dead, false);
}

void AIScriptCommandAttack::OnActivate() {
    StopNavigation();
    SetInt(Params().Attack, Data->Attack);
}

void AIScriptCommandAttackFloor::OnActivate() {
    StopNavigation();
    SetInt(Params().Attack, Data->Attack);
}

void AIScriptCommandFear::OnActivate() {
    StopNavigation();
    SetBool(Params().Scare, true);
}

void AIScriptCommandAddForce::OnActivate() {
    // Kill asks for the ragdoll that the next line fetches, so it has to come first. Without a
    // ragdoll or a destination the character still dies, but is not thrown.
    Owner->Kill(true, false, false);
    IRagdoll* ragdoll = Owner->GetRagdoll();
    if (!ragdoll || !HasDestination()) return;
    const engine::Vec3 to = DestinationPosition() - Owner->Position();
    if (glm::dot(to, to) <= 1e-12f) return; // already there: no way to throw it
    // Normalizing drops the distance: a destination 2 or 20 units away gives the same impulse of
    // length Speed.
    const engine::Vec3 force = glm::normalize(to) * Data->Speed;
    IScriptActor* actor = OwnerActor();
    const DragPoint* point = actor ? actor->GetDragPoint(Data->DragPoint) : nullptr;
    if (engine::physics::Rigidbody* body = point ? point->Body() : nullptr) {
        body->AddForce(force, engine::physics::ForceMode::Impulse);
        return;
    }
    // With no body at the drag point each ragdoll body gets the full impulse, not a share of it.
    for (const auto& ref : ragdoll->Bodies())
        if (engine::physics::Rigidbody* b = ref.Get())
            b->AddForce(force, engine::physics::ForceMode::Impulse);
}

} // namespace game
