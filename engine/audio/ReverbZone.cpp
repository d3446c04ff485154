/*
 * Describes a box that carries a reverb and a room tone, and enters it in the world's audio system
 * while it is enabled. The saved fields and the running weight are reported separately, by Reflect
 * and State.
 */
#include "engine/audio/ReverbZone.h"

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Transform.h"
#include "engine/world/World.h"

namespace engine::audio {

const EnumInfo& DescribeEnum(ReverbPreset) {
    // The numbers must match the order of the enumerators in ReverbPreset.
    static const EnumInfo info("ReverbPreset",
                               {{"None", 0}, {"WoodenRoom", 1}, {"StoneCorridor", 2}, {"Cellar", 3}, {"Crypt", 4}});
    return info;
}

bool ReverbZone::Contains(const Vec3& p) const {
    const Vec3 d = glm::abs(p - (transform().position() + center));
    // Taking the absolute size lets a negative one work too. The default size (4, 3, 4) reaches 2,
    // 1.5 and 2 from the centre, faces included; the object's rotation plays no part.
    const Vec3 half = glm::abs(size) * 0.5f;
    return d.x <= half.x && d.y <= half.y && d.z <= half.z;
}

ReverbZone::~ReverbZone() {
    // The index starts at -1, so a zone that was not registered leaves the world alone.
    if (m_SystemIndex >= 0) world().audio().Remove(*this);
}

void ReverbZone::OnEnable() {
    world().audio().Add(*this);
}

void ReverbZone::OnDisable() {
    world().audio().Remove(*this);
}

void ReverbZone::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f.Field("preset", preset);
    f.Field("center", center);
    f.Field("size", size);
    f.Field("tone", tone);
    f.Field("toneVolume", toneVolume);
}

void ReverbZone::State(Fields& f) {
    f.Field("weight", m_Weight);
}

} // namespace engine::audio
