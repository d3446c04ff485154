/*
 * Draws random values and clips from a generator the caller passes in, and looks up a volume by
 * distance in the first matching band.
 */
#include "game/core/Ranges.h"

#include "engine/platform/Random.h"

namespace game {

float FloatRange::GetValue(engine::Random& random) const {
    return random.Range(Min, Max);
}

int IntRange::GetValue(engine::Random& random) const {
    return random.Range(Min, Max);
}

engine::audio::AudioClip* SoundData::GetRandomClip(engine::Random& random) const {
    if (Clips.empty()) return nullptr;
    // The int draw leaves out its upper end, so three clips give index 0, 1 or 2.
    return Clips[static_cast<size_t>(random.Range(0, static_cast<int>(Clips.size())))].Get();
}

const engine::AssetRef<engine::audio::AudioClip>* SoundData::GetRandomClipRef(engine::Random& random) const {
    if (Clips.empty()) return nullptr;
    // Points into Clips, so it dangles once that vector is changed or destroyed.
    return &Clips[static_cast<size_t>(random.Range(0, static_cast<int>(Clips.size())))];
}

float VolumeData::GetVolume(float distance, float volumeMax, std::span<const VolumeData* const> data) {
    // Null entries are skipped. With bands 0 to 5 and 5 to 10, distance 5 takes the first.
    for (const VolumeData* v : data)
        if (v && v->Range.IsInRange(distance)) return v->Scale * volumeMax;
    return volumeMax;
}

float VolumeData::GetVolume(float distance, float volumeMax, const std::vector<VolumeData>* data) {
    if (!data) return volumeMax;
    for (const VolumeData& v : *data)
        if (v.Range.IsInRange(distance)) return v.Scale * volumeMax;
    return volumeMax;
}

} // namespace game
