// The SDL2_mixer device: converts each clip once to the device's format and plays it on a
// mixer channel.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace engine::audio {

namespace {

constexpr int kChannels = 64;
constexpr int kMusicChannel = 0; // reserved: sound effects never take it
constexpr int kMixRate = 44100;
constexpr int kChunkFrames = 1024;

// The mixer is process-wide; devices of several worlds share it and its channels.
int s_OpenCount = 0;
// Serial of the last start on each channel; numbering begins at 1, so a channel never used matches
// no handle.
uint32_t s_Serials[kChannels] = {};
uint32_t s_NextSerial = 1;
bool s_Panned[kChannels] = {};

class MixerDevice final : public AudioDevice {
public:
    // Reads back the spec the mixer opened with, which may differ from the one asked for. Convert
    // targets it, so the audio must be open first.
    MixerDevice() { Mix_QuerySpec(&m_Rate, &m_Format, &m_DeviceChannels); }

    // Frees the chunks while the mixer is still open; the last device to go closes it. SDL itself
    // quits only when no other subsystem is up, so a window in the same process lives on.
    ~MixerDevice() override {
        for (Converted& c : m_Converted)
            Mix_FreeChunk(c.chunk); // halts the channels playing it
        if (--s_OpenCount == 0) {
            Mix_HaltChannel(-1);
            Mix_CloseAudio();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        }
    }

    // Volume and panning are set before the chunk plays, so its first samples are already at the
    // right level. An empty handle comes back when the clip can't be converted or no channel is
    // free.
    Handle Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float gain, float pan,
                 bool music) override {
        Mix_Chunk* chunk = ChunkOf(clip);
        if (!chunk) return {};
        // Ends the old music first: replacing a channel that still plays would drop its effects,
        // and with them the panning Apply is about to set.
        if (music) Mix_HaltChannel(kMusicChannel);
        const int channel = music ? kMusicChannel : Mix_GroupAvailable(-1);
        if (channel < 0 || channel >= kChannels) return {};
        const Handle h{channel, s_NextSerial++};
        s_Serials[channel] = h.serial;
        s_Panned[channel] = false; // a channel loses its effects when its sound ends
        Apply(channel, gain, pan);
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return {};
        return h;
    }

    void Set(Handle h, float gain, float pan) override {
        if (Owns(h)) Apply(h.channel, gain, pan);
    }

    void SetPaused(Handle h, bool paused) override {
        if (!Owns(h)) return;
        if (paused)
            Mix_Pause(h.channel);
        else
            Mix_Resume(h.channel);
    }

    void Stop(Handle h) override {
        if (Owns(h)) Mix_HaltChannel(h.channel);
    }

    int Playing() const override { return Mix_Playing(-1); }

private:
    // The device owns the chunk but only watches the clip, so the cache keeps no unloaded asset
    // alive.
    struct Converted {
        std::weak_ptr<const AudioClip> clip;
        const AudioClip* key;
        Mix_Chunk* chunk;
    };

    // A handle goes stale when its sound ends or another start takes the channel: serial 7 on
    // channel 3 no longer owns it once serial 9 starts there. A paused channel still counts as
    // playing, so it can be resumed.
    static bool Owns(Handle h) {
        return h.channel >= 0 && h.channel < kChannels && s_Serials[h.channel] == h.serial &&
               Mix_Playing(h.channel);
    }

    // Gain 0.5 becomes volume 64 of 128. Pan 0.5 gives left 254 * 0.5 = 127 and right 254: only
    // the far side gets quieter.
    static void Apply(int channel, float gain, float pan) {
        Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME)));
        // Full 255 on both sides would unregister the panning effect; 254 keeps it in place.
        const float p = std::clamp(pan, -1.f, 1.f);
        const auto left = static_cast<Uint8>(std::lround(254 * std::min(1.f, 1 - p)));
        const auto right = static_cast<Uint8>(std::lround(254 * std::min(1.f, 1 + p)));
        // A centred sound that was never panned needs no effect; one that was must be set again,
        // or it would stay at its old side.
        if (pan == 0 && !s_Panned[channel]) return;
        Mix_SetPanning(channel, left, right);
        s_Panned[channel] = true;
    }

    Mix_Chunk* ChunkOf(const std::shared_ptr<const AudioClip>& clip) {
        if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return nullptr;
        for (Converted& c : m_Converted)
            if (c.key == clip.get()) {
                if (c.clip.lock() == clip) return c.chunk;
                Mix_FreeChunk(c.chunk); // a clip that is gone left its address to this one
                c = {clip, clip.get(), Convert(*clip)};
                return c.chunk;
            }
        Mix_Chunk* chunk = Convert(*clip);
        if (chunk) m_Converted.push_back({clip, clip.get(), chunk});
        return chunk;
    }

    Mix_Chunk* Convert(const AudioClip& clip) const {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels), clip.sampleRate,
                              m_Format, static_cast<Uint8>(m_DeviceChannels), m_Rate) < 0)
            return nullptr;
        const int bytes = static_cast<int>(clip.samples.size() * sizeof(int16_t));
        cvt.len = bytes;
        // SDL converts in place, so len_mult makes room for the largest intermediate size.
        cvt.buf = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(bytes) * cvt.len_mult));
        if (!cvt.buf) return nullptr;
        std::memcpy(cvt.buf, clip.samples.data(), static_cast<size_t>(bytes));
        if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
            SDL_free(cvt.buf);
            return nullptr;
        }
        auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
        if (!chunk) {
            SDL_free(cvt.buf);
            return nullptr;
        }
        // Marks abuf as the chunk's own, so Mix_FreeChunk releases both; that is why both come
        // from SDL_malloc.
        chunk->allocated = 1;
        chunk->abuf = cvt.buf;
        // Only a conversion fills len_cvt. Mono to stereo at the same rate turns 2000 bytes into
        // 4000.
        chunk->alen = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : bytes);
        chunk->volume = MIX_MAX_VOLUME;
        return chunk;
    }

    int m_Rate = kMixRate;
    Uint16 m_Format = AUDIO_S16SYS;
    int m_DeviceChannels = 2;
    std::vector<Converted> m_Converted;
};

} // namespace

// Only the first device opens the mixer; later ones share it and raise the count that their
// destructor lowers. A failed step undoes the ones before it and returns null with the reason in
// error.
std::unique_ptr<AudioDevice> OpenMixerDevice(std::string& error) {
    if (s_OpenCount == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
            return nullptr;
        }
        if (Mix_OpenAudio(kMixRate, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
            error = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
            return nullptr;
        }
        Mix_AllocateChannels(kChannels);
        Mix_ReserveChannels(kMusicChannel + 1);
    }
    ++s_OpenCount;
    return std::make_unique<MixerDevice>();
}

} // namespace engine::audio
