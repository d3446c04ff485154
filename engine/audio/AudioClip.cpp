/*
 * Turns WAV data into interleaved 16-bit samples, at load or on first use. LoadWav walks the chunk
 * headers first; a plain file whose header tells its length gets its format and frame count from
 * there and keeps its path, and the rest goes through ParseWav at once. Decode later reads a
 * postponed file through the same ParseWav and takes the samples only if they match what the
 * header promised. ParseWav checks the chunk layout itself before SDL decodes, then converts SDL's
 * output to 16 bits.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include <SDL.h>

#include "engine/data/Assets.h"

namespace engine::audio {

namespace {

// A truncated file is bad content, not a shorter sound; set over any environment variable so
// every machine accepts the same files.
void UseStrictWavReading() {
    // The static makes this run once, on the first parse, even with several threads. It has to
    // come before SDL_LoadWAV_RW, which reads these hints as it loads.
    static const bool set =
        SDL_SetHintWithPriority(SDL_HINT_WAVE_TRUNCATION, "strict", SDL_HINT_OVERRIDE) &&
        SDL_SetHintWithPriority(SDL_HINT_WAVE_FACT_CHUNK, "truncate", SDL_HINT_OVERRIDE) &&
        SDL_SetHintWithPriority(SDL_HINT_WAVE_RIFF_CHUNK_SIZE, "ignorezero", SDL_HINT_OVERRIDE);
    (void)set;
}

// The decoder allocates what a chunk header claims before reading it, so a damaged header could
// ask for gigabytes; every chunk must fit the bytes there are.
bool ChunksFit(std::span<const uint8_t> bytes, std::string& error) {
    // The first chunk follows the 12 bytes of RIFF tag, size and WAVE tag.
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const uint32_t size = chunk[4] | (chunk[5] << 8) | (chunk[6] << 16) | (uint32_t(chunk[7]) << 24);
        // The loop condition keeps this subtraction from wrapping below zero. In a 100-byte file,
        // a chunk at byte 36 may claim at most 56 bytes.
        if (size > bytes.size() - at - 8) {
            error = "the '" + std::string(reinterpret_cast<const char*>(chunk), 4) + "' chunk at byte " +
                    std::to_string(at) + " runs past the end of the file";
            return false;
        }
        at += 8 + size + (size & 1); // chunks are padded to an even size
    }
    // Fewer than 8 bytes left over cannot form a chunk header and are ignored.
    return true;
}

uint16_t U16At(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The decoder takes a frame's size from the header's block size, so a count of channels that
// disagrees with it would read every sample from the wrong place; for plain samples the two
// must agree exactly.
bool FramesFitChannels(std::span<const uint8_t> bytes, std::string& error) {
    // This walk has no bounds check of its own for chunk bodies; it relies on ChunksFit having
    // passed first.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint8_t* chunk = bytes.data() + at;
        const uint32_t size = chunk[4] | (chunk[5] << 8) | (chunk[6] << 16) | (uint32_t(chunk[7]) << 24);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            const uint16_t format = U16At(chunk + 8), channels = U16At(chunk + 10);
            const uint16_t blockAlign = U16At(chunk + 20), bits = U16At(chunk + 22);
            const bool plain = format == 1 || format == 3 || format == 0xFFFE; // PCM, float, extensible
            // Bits are rounded up to whole bytes: 12-bit stereo needs 2 × 2 = 4 bytes a frame.
            // Compressed formats are let through, since their blocks hold many samples each.
            if (plain && channels > 0 && bits > 0 && blockAlign != channels * ((bits + 7) / 8)) {
                error = "a frame of " + std::to_string(blockAlign) + " bytes cannot hold " +
                        std::to_string(channels) + (channels == 1 ? " channel" : " channels") + " of " +
                        std::to_string(bits) + " bits";
                return false;
            }
            return true;
        }
        at += 8 + size + (size & 1);
    }
    return true;
}

// Full scale maps evenly to -32767 and 32767, so -32768 is not produced. NaN needs its own answer
// because clamp would pass it on to lround.
int16_t FromFloat(float v) {
    if (!(v == v)) return 0; // NaN
    v = std::clamp(v, -1.f, 1.f);
    return static_cast<int16_t>(std::lround(v * 32767.f));
}

// The decoded samples, widened or narrowed to 16 bits.
bool ToSamples(SDL_AudioFormat format, const uint8_t* data, size_t bytes, std::vector<int16_t>& out,
               std::string& error) {
    switch (format) {
    case AUDIO_U8:
        out.resize(bytes);
        // 8-bit WAV samples are unsigned around 128.
        for (size_t i = 0; i < bytes; ++i)
            out[i] = static_cast<int16_t>((int(data[i]) - 128) * 256);
        return true;
    // Samples are put together from their bytes, low byte first, so the result does not depend on
    // the machine's byte order.
    case AUDIO_S16LSB:
        out.resize(bytes / 2);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        return true;
    // Keeping the upper two of four bytes drops the fine detail without rounding: 0x12345678
    // becomes 0x1234.
    case AUDIO_S32LSB:
        out.resize(bytes / 4);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<int16_t>(data[4 * i + 2] | (data[4 * i + 3] << 8)); // the high half
        return true;
    case AUDIO_F32LSB:
        out.resize(bytes / 4);
        for (size_t i = 0; i < out.size(); ++i) {
            float f;
            // Copied rather than read through a float pointer, which would break the aliasing
            // rules.
            std::memcpy(&f, data + 4 * i, 4);
            out[i] = FromFloat(f);
        }
        return true;
    default:
        error = "decodes to a sample format the game does not play (" + std::to_string(format) + ")";
        return false;
    }
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<int16_t> samples, int sampleRate,
                                                  int channels) {
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = sampleRate;
    clip->channels = channels;
    clip->bitsPerSample = 16;
    clip->samples = std::move(samples);
    // frames() divides the sample count by the channels, so both must be set before this. With no
    // file path set, Decode succeeds at once for such a clip.
    clip->length = sampleRate > 0 ? static_cast<float>(clip->frames()) / static_cast<float>(sampleRate) : 0.f;
    return clip;
}

bool ParseWav(std::span<const uint8_t> bytes, AudioClip& clip, std::string& error) {
    UseStrictWavReading();
    // Checked here so that plain text gets a plain answer rather than the decoder's.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    // The order matters: the second check reads inside chunks that the first has shown to lie
    // within the bytes.
    if (!ChunksFit(bytes, error) || !FramesFitChannels(bytes, error)) return false;
    SDL_RWops* in =
        SDL_RWFromConstMem(bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX)));
    if (!in) {
        error = std::string("cannot be read (") + SDL_GetError() + ")";
        return false;
    }
    SDL_AudioSpec wave{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    // The 1 hands the stream to SDL, which closes it on success and on failure alike.
    if (!SDL_LoadWAV_RW(in, 1, &wave, &data, &length)) {
        error = SDL_GetError();
        return false;
    }
    // From here each return, early or not, frees SDL's buffer.
    std::unique_ptr<Uint8, void (*)(Uint8*)> owned(data, SDL_FreeWAV);
    if (wave.channels != 1 && wave.channels != 2) {
        error = std::to_string(wave.channels) + " channels; only mono and stereo are played";
        return false;
    }
    if (wave.freq <= 0) {
        error = "a sample rate of " + std::to_string(wave.freq);
        return false;
    }
    std::vector<int16_t> samples;
    if (!ToSamples(wave.format, data, length, samples, error)) return false;
    // Drops a last incomplete frame, so 5 stereo samples become 4 and left and right stay paired.
    samples.resize(samples.size() - samples.size() % wave.channels);
    // The clip is written only after the last check, so a failed parse leaves it as it was.
    clip.samples = std::move(samples);
    clip.sampleRate = wave.freq;
    clip.channels = wave.channels;
    // This describes what SDL decoded, not the stored samples: a 32-bit file reports 32 though
    // samples holds 16-bit values.
    clip.bitsPerSample = SDL_AUDIO_BITSIZE(wave.format);
    clip.length = static_cast<float>(clip.frames()) / static_cast<float>(wave.freq);
    return true;
}

namespace {

struct WavHeader {
    uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0;
    uint64_t dataBytes = 0;
    bool hasFmt = false, hasData = false;
};

// Walks the chunks of a file by their headers, reading only the format chunk. False when the
// file is not one whose length the header alone tells (then it is decoded whole).
bool ReadHeader(std::ifstream& in, uint64_t fileSize, WavHeader& h) {
    uint8_t head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return false;
    uint64_t at = 12;
    while (at + 8 <= fileSize) {
        uint8_t chunk[8];
        // Seeking from header to header skips the sample data, so a long file costs no more than a
        // short one with the same chunks.
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(chunk), 8)) return false;
        const uint32_t size = chunk[4] | (chunk[5] << 8) | (chunk[6] << 16) | (uint32_t(chunk[7]) << 24);
        // The full decode that follows a false here meets the same chunk in ChunksFit and gives
        // the error its wording.
        if (size > fileSize - at - 8) return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && !h.hasFmt) {
            uint8_t f[16];
            if (!in.read(reinterpret_cast<char*>(f), 16)) return false;
            h.format = U16At(f);
            h.channels = U16At(f + 2);
            h.rate = f[4] | (f[5] << 8) | (f[6] << 16) | (uint32_t(f[7]) << 24);
            h.blockAlign = U16At(f + 12);
            h.bits = U16At(f + 14);
            h.hasFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !h.hasData) {
            h.dataBytes = size;
            h.hasData = true;
        }
        at += 8 + uint64_t(size) + (size & 1);
    }
    // Only the plain sample formats SDL reads as they are; anything else is decoded now.
    const bool pcm = h.format == 1 && (h.bits == 8 || h.bits == 16 || h.bits == 32);
    const bool flt = h.format == 3 && h.bits == 32;
    // The block size must match exactly, as with 2 channels × 16 bits / 8 = 4, because LoadWav
    // divides by it; channels and bits are both above zero here, so it cannot be zero. At least
    // one whole frame is required too.
    return h.hasFmt && h.hasData && (pcm || flt) && (h.channels == 1 || h.channels == 2) && h.rate > 0 &&
           h.rate <= INT32_MAX && h.blockAlign == h.channels * h.bits / 8 && h.dataBytes >= h.blockAlign;
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    // Tells only whether the file opened; an empty file is ok with no bytes, and ParseWav then
    // refuses it.
    ok = static_cast<bool>(in);
    if (!ok) return {};
    return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

} // namespace

bool AudioClip::Decode(std::string& error) const {
    // Threads that ask at the same time wait for the one doing the work. A failure is remembered
    // too, so the file is not tried again.
    std::call_once(m_Once, [this] {
        if (m_File.empty()) {
            m_Decoded = true;
            return;
        }
        bool ok = false;
        const std::vector<uint8_t> bytes = ReadAll(m_File, ok);
        AudioClip decoded;
        std::string why = "cannot be read";
        // Callers may already have used the length and format from the header, so a file that now
        // decodes to another frame count, channel count or rate is refused.
        if (ok && ParseWav(bytes, decoded, why) && decoded.frames() == m_Frames &&
            decoded.channels == channels && decoded.sampleRate == sampleRate) {
            samples = std::move(decoded.samples);
            ++m_DecodeCount;
        } else {
            if (ok && why.empty()) why = "changed since it was loaded";
            m_DecodeError = m_File.string() + ": " + why;
        }
        // Set after a failure as well, so pending() turns false either way.
        m_Decoded = true;
    });
    error = m_DecodeError;
    return m_DecodeError.empty();
}

std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    // The error code form reports a missing file through ec instead of throwing.
    const uint64_t size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (!in || ec) {
        error = file.string() + ": cannot be read";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = file.stem().string();
    WavHeader h;
    if (ReadHeader(in, size, h)) {
        // Storing the path is what makes the clip pending and gives Decode something to read.
        clip->m_File = file;
        // 176400 data bytes at 4 bytes a frame are 44100 frames, which at a rate of 44100 last one
        // second.
        clip->m_Frames = static_cast<int>(std::min<uint64_t>(h.dataBytes / h.blockAlign, INT32_MAX));
        clip->sampleRate = static_cast<int>(h.rate);
        clip->channels = h.channels;
        clip->bitsPerSample = h.bits;
        clip->length = static_cast<float>(clip->m_Frames) / static_cast<float>(h.rate);
        return clip;
    }
    // The path stays unset on this route, so Decode later finds the samples in place and does not
    // touch the file.
    bool ok = false;
    const std::vector<uint8_t> bytes = ReadAll(file, ok);
    std::string why;
    if (!ok || !ParseWav(bytes, *clip, why)) {
        error = file.string() + ": " + (ok ? why : std::string("cannot be read"));
        return nullptr;
    }
    // The decode just done counts, so decodeCount() tells this clip from one still waiting in its
    // file.
    clip->m_DecodeCount = 1;
    return clip;
}

} // namespace engine::audio
