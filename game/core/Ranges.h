#pragma once
// Random ranges, a set of clips with a random pick, and a distance-to-volume table.
#include <span>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/data/Asset.h"
#include "engine/data/Fields.h"

namespace engine {
class Random;
}

namespace game {

struct FloatRange {
    float Min = 0;
    float Max = 0;

    FloatRange() = default;
    FloatRange(float min, float max) : Min(min), Max(max) {}

    // Uniform in [Min, Max], both ends included, drawn from the caller's world's source.
    float GetValue(engine::Random& random) const;
    bool IsInRange(float value) const { return Min <= value && value <= Max; }

    void Reflect(engine::Fields& f) {
        f.Field("Min", Min);
        f.Field("Max", Max);
    }
};

struct IntRange {
    int Min = 0;
    int Max = 0;

    // Uniform from Min included to Max excluded; Min when Max is not above it.
    int GetValue(engine::Random& random) const;
    // Both ends included, unlike GetValue.
    bool IsInRange(int value) const { return Min <= value && value <= Max; }

    void Reflect(engine::Fields& f) {
        f.Field("Min", Min);
        f.Field("Max", Max);
    }
};

struct SoundData {
    std::vector<engine::AssetRef<engine::audio::AudioClip>> Clips;

    // A uniformly random clip; null when there are none.
    engine::audio::AudioClip* GetRandomClip(engine::Random& random) const;
    // The same draw, as the asset reference a source plays; null when there are none.
    const engine::AssetRef<engine::audio::AudioClip>* GetRandomClipRef(engine::Random& random) const;

    void Reflect(engine::Fields& f) { f.Field("Clips", Clips); }
};

struct VolumeData {
    FloatRange Range; // a distance band, metres
    float Scale = 1;  // volume factor for that band

    // Scale x volumeMax of the first band (in order) that holds distance; volumeMax when none does.
    static float GetVolume(float distance, float volumeMax, std::span<const VolumeData* const> data);
    static float GetVolume(float distance, float volumeMax, const std::vector<VolumeData>* data);

    void Reflect(engine::Fields& f) {
        f.Field("Range", Range);
        f.Field("Scale", Scale);
    }
};

} // namespace game
