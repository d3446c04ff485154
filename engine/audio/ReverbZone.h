#pragma once
// A box of the level that sounds like a kind of room: sounds heard while the listener is in it
// take its reverb, and its room tone plays quietly under everything. Cross-faded as the listener
// moves from one zone to another.
#include "engine/audio/AudioClip.h"
#include "engine/audio/ReverbPreset.h"
#include "engine/core/Behaviour.h"
#include "engine/data/Asset.h"
#include "engine/math/Math.h"

namespace engine::audio {

class ReverbZone final : public Behaviour {
public:
    ReverbPreset preset = ReverbPreset::WoodenRoom;
    Vec3 center{0, 0, 0}; // of the box, from the object's position (metres, world axes)
    Vec3 size{4, 3, 4};   // of the box (metres)
    AssetRef<AudioClip> tone; // the room's own quiet sound, looped; none for silence
    float toneVolume = 0.15f;

    bool Contains(const Vec3& worldPoint) const;
    // How much of this zone is heard now [0, 1]: 1 inside once the fade is done.
    float weight() const { return m_Weight; }

    ~ReverbZone() override;
    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Fields& f) override;
    void State(Fields& f) override;

private:
    friend class AudioSystem;
    float m_Weight = 0;
    int m_SystemIndex = -1;
};

} // namespace engine::audio
