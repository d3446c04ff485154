#pragma once
// A sound: its samples and its length, loaded from a WAV file under content/Audio/ (PCM, float,
// A-law, mu-law or ADPCM; SDL decodes it without an audio device). A plain PCM file is read for
// its header only and decoded the first time a device plays it, so headless runs never decode.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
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
    // Interleaved; other sample sizes are widened or narrowed to 16 bits. Filled by Decode for a
    // clip read by its header.
    mutable std::vector<int16_t> samples;

    int frames() const { return m_Frames >= 0 ? m_Frames : channels > 0 ? static_cast<int>(samples.size() / channels) : 0; }

    // The samples, decoding them on the first call for a clip read by its header; false with why
    // in error (naming the file) when the file no longer decodes. Later calls give the same answer.
    bool Decode(std::string& error) const;
    // True while the samples are still in the file.
    bool pending() const { return !m_File.empty() && !m_Decoded; }
    int decodeCount() const { return m_DecodeCount; }

    // A clip made in code; length follows from the sample count.
    static std::shared_ptr<AudioClip> FromSamples(std::vector<int16_t> samples, int sampleRate,
                                                  int channels = 1);

private:
    friend std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& file, std::string& error);
    std::filesystem::path m_File; // set while the samples wait in it
    int m_Frames = -1;            // from the header of a clip not decoded yet
    mutable std::once_flag m_Once;
    mutable bool m_Decoded = false;
    mutable std::string m_DecodeError;
    mutable int m_DecodeCount = 0;
};

// Reads a RIFF/WAVE image, mono or stereo. On failure (a truncated or damaged file, more than two
// channels) returns false and says why; never throws.
bool ParseWav(std::span<const uint8_t> bytes, AudioClip& clip, std::string& error);
// Reads a WAV file; the error names the file.
std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& file, std::string& error);

} // namespace engine::audio
