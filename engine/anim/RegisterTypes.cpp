#include "engine/RegisterTypes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/data/Assets.h"
#include "engine/data/ComponentRegistry.h"

namespace engine::anim {

// The engine has no state behaviours of its own; the game's register beside its components.
void RegisterAnimTypes(ComponentRegistry& registry, StateBehaviourRegistry&) {
    registry.Add<Animator>("Animator", PerObject::One);
    Assets::RegisterKind(AnimatorController::kAssetKind, ".json",
                         [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
                             return AnimatorController::Load(file, error);
                         });
}

} // namespace engine::anim
