#include "engine/audio/AudioClip.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/data/Assets.h"

namespace engine::audio {

namespace {

uint32_t ReadU32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

constexpr uint16_t kFormatPcm = 1;

} // namespace

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<int16_t> samples, int sampleRate,
                                                  int channels) {
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = sampleRate;
    clip->channels = channels;
    clip->bitsPerSample = 16;
    clip->samples = std::move(samples);
    clip->length = sampleRate > 0 ? static_cast<float>(clip->frames()) / static_cast<float>(sampleRate) : 0.f;
    return clip;
}

bool ParseWav(std::span<const uint8_t> bytes, AudioClip& clip, std::string& error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    uint16_t channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const uint32_t size = ReadU32(chunk + 4);
        const size_t body = at + 8;
        if (size > bytes.size() - body) {
            error = "the '" + std::string(reinterpret_cast<const char*>(chunk), 4) + "' chunk at byte " +
                    std::to_string(at) + " runs past the end of the file";
            return false;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) {
                error = "the 'fmt ' chunk is too short (" + std::to_string(size) + " bytes)";
                return false;
            }
            const uint8_t* f = bytes.data() + body;
            const uint16_t format = ReadU16(f);
            channels = ReadU16(f + 2);
            rate = ReadU32(f + 4);
            blockAlign = ReadU16(f + 12);
            bits = ReadU16(f + 14);
            if (format != kFormatPcm) {
                error = "not PCM (format code " + std::to_string(format) + "); only uncompressed PCM is read";
                return false;
            }
            if (bits != 8 && bits != 16) {
                error = std::to_string(bits) + "-bit samples; only 8 and 16 bits are read";
                return false;
            }
            if (channels != 1 && channels != 2) {
                error = std::to_string(channels) + " channels; only mono and stereo are read";
                return false;
            }
            if (rate == 0 || blockAlign != channels * bits / 8) {
                error = "inconsistent 'fmt ' chunk (rate " + std::to_string(rate) + ", block size " +
                        std::to_string(blockAlign) + ")";
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "the 'data' chunk comes before any 'fmt ' chunk";
                return false;
            }
            const uint8_t* d = bytes.data() + body;
            const size_t count = (size / blockAlign) * channels; // a torn last frame is dropped
            clip.samples.resize(count);
            if (bits == 16) {
                for (size_t i = 0; i < count; ++i)
                    clip.samples[i] = static_cast<int16_t>(ReadU16(d + 2 * i));
            } else {
                // 8-bit WAV samples are unsigned around 128.
                for (size_t i = 0; i < count; ++i)
                    clip.samples[i] = static_cast<int16_t>((int(d[i]) - 128) << 8);
            }
            clip.sampleRate = static_cast<int>(rate);
            clip.channels = channels;
            clip.bitsPerSample = bits;
            clip.length = static_cast<float>(clip.frames()) / static_cast<float>(rate);
            return true;
        }
        at = body + size + (size & 1); // chunks are padded to an even size
    }
    error = haveFormat ? "no 'data' chunk" : "no 'fmt ' chunk";
    return false;
}

std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return nullptr;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto clip = std::make_shared<AudioClip>();
    std::string why;
    if (!ParseWav(bytes, *clip, why)) {
        error = file.string() + ": " + why;
        return nullptr;
    }
    clip->name = file.stem().string();
    return clip;
}

} // namespace engine::audio
