// The ground floor's components as data files see them: the name they register under and the
// fields they read. Kept here because the reflection and the registry are the data loader's.
#include "engine/RegisterTypes.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"

namespace engine {

void RegisterCoreTypes(ComponentRegistry& registry) {
    registry.Add<Transform>("Transform", PerObject::One);
}

void Behaviour::Reflect(Fields& f) {
    f.Field("enabled", m_Enabled);
}

void Transform::Reflect(Fields& f) {
    f.Field("position", m_LocalPosition);
    f.Field("rotation", m_LocalRotation);
    f.Field("scale", m_LocalScale);
    MarkMoved(); // the fields may have been written
}

} // namespace engine
