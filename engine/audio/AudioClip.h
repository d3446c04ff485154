#pragma once
// A sound: its name and its length.
#include "engine/data/Asset.h"

namespace engine::audio {

class AudioClip final : public Asset {
public:
    static constexpr const char* kAssetKind = "AudioClip";
    float length = 0; // seconds
};

} // namespace engine::audio
