#include "game/core/Ranges.h"

#include "engine/platform/Random.h"

float FloatRange::GetValue() const {
    return engine::Random::Shared().Range(Min, Max);
}

int IntRange::GetValue() const {
    return engine::Random::Shared().Range(Min, Max);
}

engine::audio::AudioClip* SoundData::GetRandomClip() const {
    if (Clips.empty()) return nullptr;
    return Clips[static_cast<size_t>(engine::Random::Shared().Range(0, static_cast<int>(Clips.size())))]
        .Get();
}

float VolumeData::GetVolume(float distance, float volumeMax, std::span<const VolumeData* const> data) {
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
