#pragma once
// A sound: its samples and its length, loaded from a WAV file under content/Audio/ (PCM, float,
// A-law, mu-law or ADPCM; SDL decodes it without an audio device, so the silent backend reads
// the same files).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/data/Asset.h"

namespace engine::audio {

class AudioClip final : public Asset {
public:
    static constexpr const char* kAssetKind = "AudioClip";
    float length = 0;             // seconds
    int sampleRate = 0;           // frames per second
    int channels = 0;             // 1 (mono) or 2 (stereo, interleaved left then right)
    int bitsPerSample = 0;        // of the decoded samples (8, 16 or 32; compressed files give 16)
    std::vector<int16_t> samples; // interleaved; other sample sizes are widened or narrowed to 16 bits

    int frames() const { return channels > 0 ? static_cast<int>(samples.size() / channels) : 0; }

    // A clip made in code; length follows from the sample count.
    static std::shared_ptr<AudioClip> FromSamples(std::vector<int16_t> samples, int sampleRate,
                                                  int channels = 1);
};

// Reads a RIFF/WAVE image, mono or stereo. On failure (a truncated or damaged file, more than two
// channels) returns false and says why; never throws.
bool ParseWav(std::span<const uint8_t> bytes, AudioClip& clip, std::string& error);
// Reads a WAV file; the error names the file.
std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& file, std::string& error);

} // namespace engine::audio
