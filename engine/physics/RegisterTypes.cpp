/*
 * Adds the collider, body and joint components to a component registry, each under a text name
 * equal to its class name.
 */
#include "engine/RegisterTypes.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics {

void RegisterPhysicsTypes(ComponentRegistry& registry) {
    registry.Add<BoxCollider>("BoxCollider");
    registry.Add<SphereCollider>("SphereCollider");
    registry.Add<CapsuleCollider>("CapsuleCollider");
    registry.Add<MeshCollider>("MeshCollider");
    // Only the two body types pass PerObject::One; the colliders and joints take Add's default.
    registry.Add<Rigidbody>("Rigidbody", PerObject::One);
    registry.Add<CharacterBody>("CharacterBody", PerObject::One);
    registry.Add<SpringJoint>("SpringJoint");
    registry.Add<CharacterJoint>("CharacterJoint");
}

} // namespace engine::physics
