// The OpenAL Soft device: a fixed pool of sources, one buffer per clip, the listener, HRTF, and
// through the effects extension a reverb cross-fade and a low-pass per source for walls between.
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx-presets.h>
#include <AL/efx.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/OpenAlReverb.h"

namespace engine::audio {

namespace {

// Open generates these sources once and they are reused until the device goes, so at most 63 sound
// effects can be heard beside the music.
constexpr int kVoices = 64;
constexpr int kMusicVoice = 0; // reserved: sound effects never take it
// What a wall leaves of a sound: its level, and far less of its highs.
constexpr float kOccludedGain = 0.45f;
constexpr float kOccludedGainHF = 0.08f;

// The engine's world is left-handed (+z forward); OpenAL's is right-handed (-z forward).
void ToAl(const Vec3& v, float out[3]) {
    // Mirroring z is its own inverse: (1, 2, 3) becomes (1, 2, -3), and DistanceGainTo flips z
    // once more to read the listener back. One vector handed over unflipped would put a sound in
    // front of the listener behind them.
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// Describe deals with the -1 of a device without the extension before it asks here.
const char* HrtfStatusText(ALCint status) {
    switch (status) {
    case ALC_HRTF_DISABLED_SOFT: return "off";
    case ALC_HRTF_ENABLED_SOFT: return "on";
    case ALC_HRTF_DENIED_SOFT: return "off (denied by the configuration)";
    case ALC_HRTF_REQUIRED_SOFT: return "on (required by the configuration)";
    case ALC_HRTF_HEADPHONES_DETECTED_SOFT: return "on (headphones)";
    case ALC_HRTF_UNSUPPORTED_FORMAT_SOFT: return "off (the output is not stereo)";
    default: return "unknown";
    }
}

// A Handle names a voice by channel and serial: Start stamps the source with a new serial, and Set
// and Stop ignore a handle whose serial no longer matches. Open has to succeed before sources are
// used. The private helpers rely on their public callers having made the context current through
// Use. What Open learns about the device (m_Efx, m_Sends, m_SourceDistanceModel) decides later
// whether OpenAL or Apply's own arithmetic shapes a voice.
class OpenAlDevice final : public AudioDevice {
public:
    ~OpenAlDevice() override {
        // A failed Open can leave a device without a context, or neither of them. No source or
        // buffer exists before the context does.
        if (!m_Context) {
            if (m_Device) alcCloseDevice(m_Device);
            return;
        }
        Use();
        // OpenAL refuses to delete a buffer that a source still holds, so the sources let go of
        // theirs first. The teardown then runs from users to what they used: sources, filters,
        // buffers, reverb slots, context, device.
        for (Voice& v : m_Voices) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            if (m_Efx) alSourcei(v.source, AL_DIRECT_FILTER, AL_FILTER_NULL);
        }
        for (Voice& v : m_Voices) {
            alDeleteSources(1, &v.source);
            if (m_Efx) alDeleteFilters(1, &v.filter);
        }
        for (Buffer& b : m_Buffers)
            alDeleteBuffers(1, &b.buffer);
        // An effect slot cannot be deleted while a source sends to it, so this waits until the
        // sources are gone.
        if (m_Efx) m_Reverb.Destroy();
        // A context must not be current when it is destroyed, and the device closes after its
        // context.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_Context);
        alcCloseDevice(m_Device);
    }

    // Opens the device, builds the context's attributes from its extensions, makes the context,
    // reads back what was granted, and last makes the reverb and the sources. On false the object
    // keeps whatever was made so far, and the destructor frees it.
    bool Open(const DeviceOptions& o, bool loopback, std::string& error) {
        m_Loopback = loopback;
        if (loopback) {
            if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
                error = "OpenAL has no loopback device";
                return false;
            }
            m_Device = alcLoopbackOpenDeviceSOFT(nullptr);
            m_Channels = o.loopbackChannels == 1 ? 1 : 2;
            // Asked before the context is made, since the same rate and channels go into its
            // attributes. A null device skips the question and is reported by the check both
            // branches share.
            if (m_Device && !alcIsRenderFormatSupportedSOFT(m_Device, o.loopbackRate,
                                                            m_Channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT,
                                                            ALC_FLOAT_SOFT)) {
                error = "the loopback device does not render floats";
                return false;
            }
        } else {
            m_Device = alcOpenDevice(o.deviceName.empty() ? nullptr : o.deviceName.c_str());
        }
        if (!m_Device) {
            error = o.deviceName.empty() ? "no audio device opened" : "no audio device called '" + o.deviceName + "'";
            return false;
        }
        const bool hasHrtf = alcIsExtensionPresent(m_Device, "ALC_SOFT_HRTF");
        // Offered and in use are kept apart so that Describe can tell "off" from "not offered".
        m_EfxOffered = alcIsExtensionPresent(m_Device, "ALC_EXT_EFX");
        // A list of key and value pairs ended by a single 0. The HRTF and effects keys go in only
        // when the device offers those extensions.
        std::vector<ALCint> attrs;
        if (hasHrtf)
            attrs.insert(attrs.end(), {ALC_HRTF_SOFT, o.hrtf == HrtfChoice::On    ? ALC_TRUE
                                                      : o.hrtf == HrtfChoice::Off ? ALC_FALSE
                                                                                  : ALC_DONT_CARE_SOFT});
        // Two sends are a wish, one for each side of the cross-fade; the number granted is read
        // back once the context exists.
        if (m_EfxOffered && o.efx) attrs.insert(attrs.end(), {ALC_MAX_AUXILIARY_SENDS, 2});
        if (loopback)
            attrs.insert(attrs.end(), {ALC_FORMAT_CHANNELS_SOFT, m_Channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT,
                                       ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, o.loopbackRate});
        attrs.push_back(0);
        m_Context = alcCreateContext(m_Device, attrs.data());
        if (!m_Context) {
            error = "OpenAL could not make a context on the device";
            return false;
        }
        // The al calls below, unlike the alc ones, act on the current context.
        Use();
        if (const ALCchar* name = alcGetString(m_Device, ALC_DEVICE_SPECIFIER)) m_Name = name;
        m_CanTellConnected = alcIsExtensionPresent(m_Device, "ALC_EXT_disconnect");
        if (hasHrtf) {
            ALCint status = 0;
            alcGetIntegerv(m_Device, ALC_HRTF_STATUS_SOFT, 1, &status);
            m_HrtfStatus = status;
        } else {
            m_HrtfStatus = -1;
        }
        ALCint sends = 0;
        if (m_EfxOffered && o.efx) alcGetIntegerv(m_Device, ALC_MAX_AUXILIARY_SENDS, 1, &sends);
        // Without a send nothing can feed the reverb, and then the low-pass filters are left out
        // as well.
        m_Efx = m_EfxOffered && o.efx && sends >= 1;
        m_Sends = std::min<int>(sends, 2);
        // Without this extension one distance model serves the whole context, so Apply computes
        // the distance gain itself.
        m_SourceDistanceModel = alIsExtensionPresent("AL_EXT_source_distance_model");
        if (m_SourceDistanceModel) alEnable(AL_SOURCE_DISTANCE_MODEL);
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        alDopplerFactor(0); // the listener's velocity is zero; no source gets a pitch from motion
        // A refused reverb turns the effects off instead of failing Open here. It comes before the
        // loop, which makes filters only while m_Efx holds.
        if (m_Efx && !m_Reverb.Create(m_Sends)) m_Efx = false;
        for (Voice& v : m_Voices) {
            alGenSources(1, &v.source);
            if (m_Efx) {
                alGenFilters(1, &v.filter);
                alFilteri(v.filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
            }
        }
        // OpenAL holds on to an error until it is read, so one check covers all the sources and
        // filters made above.
        if (alGetError() != AL_NO_ERROR) {
            error = "OpenAL could not make its sources";
            return false;
        }
        return true;
    }

    // Gives an empty handle when the clip yields no buffer or the effect voices are all taken; no
    // playing effect is cut off to make room. Music takes its reserved voice whatever that is
    // playing, and the handle of the earlier music goes stale with the new serial.
    Handle Start(const std::shared_ptr<const AudioClip>& clip, bool loop, const VoiceMix& mix, bool music) override {
        Use();
        const ALuint buffer = BufferOf(clip);
        if (!buffer) return {};
        int index = -1;
        if (music) {
            index = kMusicVoice;
        } else {
            for (int i = kMusicVoice + 1; i < kVoices; ++i) {
                ALint state = 0;
                // The source itself is asked, so a sound that ran to its end frees its voice
                // without a Stop. A paused one still counts as taken.
                alGetSourcei(m_Voices[i].source, AL_SOURCE_STATE, &state);
                if (state != AL_PLAYING && state != AL_PAUSED) {
                    index = i;
                    break;
                }
            }
        }
        if (index < 0) return {};
        Voice& v = m_Voices[index];
        // A playing or paused source does not accept another buffer.
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        v.serial = m_NextSerial++;
        // Occlusion is clamped to 0 or more, so -1 lies at least 1 away from it, and Apply writes
        // the filter anew for this sound.
        v.occlusion = -1;
        v.positioned = !mix.positioned; // forces the first Apply to set every property
        v.paused = false;
        Apply(v, mix);
        alSourcePlay(v.source);
        // OpenAL ignores a pause on a source that is not playing, so a voice that begins paused
        // has to be played first.
        if (mix.paused) {
            alSourcePause(v.source);
            v.paused = true;
        }
        return {index, v.serial};
    }

    void Set(Handle h, const VoiceMix& mix) override {
        if (!Owns(h)) return;
        Use();
        Voice& v = m_Voices[h.channel];
        Apply(v, mix);
        // Acts on a change alone, because alSourcePlay on a source that is already playing starts
        // it again from the beginning.
        if (mix.paused != v.paused) {
            if (mix.paused)
                alSourcePause(v.source);
            else
                alSourcePlay(v.source);
            v.paused = mix.paused;
        }
    }

    void Stop(Handle h) override {
        if (!Owns(h)) return;
        Use();
        alSourceStop(m_Voices[h.channel].source);
        // Serials start at 1, so 0 makes the handle dead at once, even before the voice is reused.
        m_Voices[h.channel].serial = 0;
    }

    int Playing() const override {
        Use();
        int n = 0;
        for (const Voice& v : m_Voices) {
            ALint state = 0;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            // Counts paused voices as Start does, and the music voice too.
            n += state == AL_PLAYING || state == AL_PAUSED ? 1 : 0;
        }
        return n;
    }

    void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) override {
        Use();
        float p[3], o[6];
        ToAl(position, p);
        // AL_ORIENTATION takes six floats, forward first and then up.
        ToAl(forward, o);
        ToAl(up, o + 3);
        alListenerfv(AL_POSITION, p);
        alListenerfv(AL_ORIENTATION, o);
        alListener3f(AL_VELOCITY, 0, 0, 0);
    }

    void SetReverb(ReverbPreset a, float weightA, ReverbPreset b, float weightB) override {
        if (!m_Efx) return;
        Use();
        m_Reverb.Set(0, a, weightA);
        // With a single send there is a single slot, so b is dropped and the fade is heard as a's
        // reverb rising or falling alone.
        if (m_Sends > 1) m_Reverb.Set(1, b, weightB);
    }

    bool Connected() override {
        // Without the extension a loss cannot be seen, and a loopback device has no output to
        // lose.
        if (!m_CanTellConnected || m_Loopback) return true;
        ALCint connected = 1;
        alcGetIntegerv(m_Device, ALC_CONNECTED, 1, &connected);
        return connected != 0;
    }

    bool hasEfx() const override { return m_Efx; }
    bool hrtfOn() const override {
        return m_HrtfStatus == ALC_HRTF_ENABLED_SOFT || m_HrtfStatus == ALC_HRTF_REQUIRED_SOFT ||
               m_HrtfStatus == ALC_HRTF_HEADPHONES_DETECTED_SOFT;
    }

    std::string Describe() const override {
        std::string out = "OpenAL Soft on " + (m_Name.empty() ? std::string("the default device") : m_Name);
        if (m_Loopback) out += " (loopback)";
        out += "; HRTF ";
        out += m_HrtfStatus < 0 ? "not offered" : HrtfStatusText(m_HrtfStatus);
        out += "; effects ";
        out += m_Efx ? "on (" + std::to_string(m_Sends) + " reverb sends)" : m_EfxOffered ? "off" : "not offered";
        out += "; " + std::to_string(Playing()) + "/" + std::to_string(kVoices) + " voices";
        return out;
    }

    bool Render(std::span<float> out) override {
        if (!m_Loopback) return false;
        Use();
        // The count is in frames, not floats: 960 floats are 480 frames in stereo and 960 in mono.
        alcRenderSamplesSOFT(m_Device, out.data(), static_cast<ALCsizei>(out.size() / m_Channels));
        return true;
    }

private:
    struct Voice {
        ALuint source = 0;
        ALuint filter = 0;
        // 0 before the first Start and after Stop. A sound that ends by itself keeps its serial
        // until the voice is reused.
        uint32_t serial = 0;
        // The value last written to the filter, or -1 to force the next write.
        float occlusion = -1;
        bool positioned = false;
        bool paused = false;
    };
    struct Buffer {
        // Weak, so that this cache does not keep a clip in memory.
        std::weak_ptr<const AudioClip> clip;
        const AudioClip* key = nullptr;
        ALuint buffer = 0;
    };

    void Use() const {
        // The current context belongs to the whole process, so another device may have set its own
        // since the last call.
        if (alcGetCurrentContext() != m_Context) alcMakeContextCurrent(m_Context);
    }

    bool Owns(Handle h) const {
        // The range is tested before the channel is used as an index, and serial 0 is refused
        // because idle voices hold 0 as well.
        return h.channel >= 0 && h.channel < kVoices && h.serial != 0 && m_Voices[h.channel].serial == h.serial;
    }

    // Serves both Start and Set. Relative mode and the reverb sends are written when positioned
    // flips; position, distance and gain at every call.
    void Apply(Voice& v, const VoiceMix& mix) {
        const ALuint s = v.source;
        if (mix.positioned != v.positioned) {
            v.positioned = mix.positioned;
            // A relative source at the origin sits at the listener's own ears, and a rolloff of 0
            // keeps distance out of its level.
            alSourcei(s, AL_SOURCE_RELATIVE, mix.positioned ? AL_FALSE : AL_TRUE);
            if (!mix.positioned) {
                alSource3f(s, AL_POSITION, 0, 0, 0);
                alSourcef(s, AL_ROLLOFF_FACTOR, 0);
            }
            // Positioned voices feed the room's reverb; the others stay dry.
            if (m_Efx)
                for (int i = 0; i < m_Sends; ++i)
                    alSource3i(s, AL_AUXILIARY_SEND_FILTER,
                               mix.positioned ? static_cast<ALint>(m_Reverb.slot(i)) : AL_EFFECTSLOT_NULL, i,
                               AL_FILTER_NULL);
        }
        float gain = std::clamp(mix.gain, 0.f, 1.f);
        if (mix.positioned) {
            float p[3];
            ToAl(mix.position, p);
            alSourcefv(s, AL_POSITION, p);
            // Keeps 0 < nearest <= farthest whatever the mix holds: a minDistance of 0 becomes
            // 0.001, and a minDistance of 5 with a maxDistance of 2 gives 5 for both.
            const float nearest = std::max(mix.minDistance, 1e-3f);
            const float farthest = std::max(mix.maxDistance, nearest);
            // Both of the device's clamped models give exactly DistanceGain with a rolloff factor
            // of 1; a linear fall over no distance at all is left to the caller's gain.
            const bool device = mix.deviceAttenuates && m_SourceDistanceModel &&
                                (mix.rolloff == AudioRolloff::Logarithmic || farthest > nearest);
            // With nearest 2 and farthest 500, a logarithmic voice 8 away gets 2 / 8 = 0.25 from
            // the device.
            if (device) {
                alSourcei(s, AL_DISTANCE_MODEL, mix.rolloff == AudioRolloff::Linear ? AL_LINEAR_DISTANCE_CLAMPED
                                                                                    : AL_INVERSE_DISTANCE_CLAMPED);
                alSourcef(s, AL_REFERENCE_DISTANCE, nearest);
                alSourcef(s, AL_MAX_DISTANCE, farthest);
                alSourcef(s, AL_ROLLOFF_FACTOR, 1);
            } else {
                // A rolloff of 0 takes the device's own attenuation out, so the distance counts
                // once: here, or already in the caller's gain.
                alSourcef(s, AL_ROLLOFF_FACTOR, 0);
                if (mix.deviceAttenuates) gain *= DistanceGainTo(mix);
            }
        }
        const float occlusion = std::clamp(mix.occlusion, 0.f, 1.f);
        if (m_Efx) {
            // Compared with the value last written, not last seen, so a slow drift adds up until
            // it passes the threshold.
            if (std::abs(occlusion - v.occlusion) > 1e-3f) {
                v.occlusion = occlusion;
                // Blends from untouched towards the wall's values: an occlusion of 0.5 gives a
                // level of 0.725 and highs of 0.54. The direct filter acts on the dry path alone,
                // so the reverb sends are not muffled.
                alFilterf(v.filter, AL_LOWPASS_GAIN, 1 + occlusion * (kOccludedGain - 1));
                alFilterf(v.filter, AL_LOWPASS_GAINHF, 1 + occlusion * (kOccludedGainHF - 1));
                alSourcei(s, AL_DIRECT_FILTER, static_cast<ALint>(v.filter)); // the source copies it
            }
        } else {
            gain *= 1 + occlusion * (kOccludedGain - 1); // no low-pass without the extension
        }
        alSourcef(s, AL_GAIN, gain);
    }

    // The distance factor of a voice the device cannot attenuate by itself, from the listener
    // position the device was last given.
    static float DistanceGainTo(const VoiceMix& mix) {
        float p[3];
        alGetListenerfv(AL_POSITION, p);
        const Vec3 listener(p[0], p[1], -p[2]);
        return DistanceGain(mix.rolloff, glm::length(mix.position - listener), mix.minDistance, mix.maxDistance);
    }

    // Uploads a clip at its first start and shares the buffer with later ones. The address finds
    // the entry quickly; the weak pointer then proves that it is still the same clip. 0 means the
    // clip cannot be played.
    ALuint BufferOf(const std::shared_ptr<const AudioClip>& clip) {
        if (!clip || clip->sampleRate <= 0) return 0;
        for (Buffer& b : m_Buffers)
            if (b.key == clip.get()) {
                if (b.clip.lock() == clip) return b.buffer;
                alDeleteBuffers(1, &b.buffer); // a clip that is gone left its address to this one
                b = {clip, clip.get(), Upload(*clip)};
                return b.buffer;
            }
        const ALuint buffer = Upload(*clip);
        // A failed upload is not remembered here, so the next Start of the clip tries again.
        if (buffer) m_Buffers.push_back({clip, clip.get(), buffer});
        return buffer;
    }

    ALuint Upload(const AudioClip& clip) {
        std::string error;
        if (!clip.Decode(error) || clip.samples.empty()) return 0;
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.samples.data(),
                     static_cast<ALsizei>(clip.samples.size() * sizeof(int16_t)), clip.sampleRate);
        // The name is known only here until it is returned, so a buffer that could not be filled
        // is deleted on the spot.
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        return buffer;
    }

    ALCdevice* m_Device = nullptr;
    ALCcontext* m_Context = nullptr;
    bool m_Loopback = false;
    int m_Channels = 2;
    std::string m_Name;
    bool m_CanTellConnected = false;
    bool m_EfxOffered = false;
    bool m_Efx = false;
    int m_Sends = 0;
    bool m_SourceDistanceModel = false;
    ALCint m_HrtfStatus = -1;
    OpenAlReverb m_Reverb;
    std::array<Voice, kVoices> m_Voices;
    std::vector<Buffer> m_Buffers;
    uint32_t m_NextSerial = 1;
};

// The sound library and the system's own layers below it print their complaints as they try one
// output after another; the game says in one line what came of it. Setting ALSOFT_LOGLEVEL
// brings them back.
class QuietLibraries {
public:
    QuietLibraries() {
        // Decided once per process: after the first run the variable is set by this very code, and
        // asking again would look like the user's own wish for the messages.
        static const bool quiet = [] {
            if (std::getenv("ALSOFT_LOGLEVEL")) return false;
            setenv("ALSOFT_LOGLEVEL", "0", 0);
            return true;
        }();
        if (!quiet) return;
        // Text already buffered belongs to the real stderr, so it leaves before the descriptor is
        // switched. The destructor flushes again, to keep what was buffered meanwhile out of it.
        std::fflush(stderr);
        m_Saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        // Redirects only if the original was saved, since otherwise it could not be put back. The
        // spare descriptor can then close, because stderr holds its own duplicate.
        if (m_Saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietLibraries() {
        if (m_Saved >= 0) {
            std::fflush(stderr);
            dup2(m_Saved, STDERR_FILENO);
            close(m_Saved);
        }
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietLibraries(const QuietLibraries&) = delete;
    QuietLibraries& operator=(const QuietLibraries&) = delete;

private:
    int m_Saved = -1;
};

} // namespace

std::unique_ptr<AudioDevice> OpenOpenAlDevice(const DeviceOptions& options, bool loopback, std::string& error) {
    auto device = std::make_unique<OpenAlDevice>();
    bool opened = false;
    {
        // The inner block ends the silence right after Open, so stderr is back before a failed
        // device is destroyed.
        QuietLibraries quiet;
        opened = device->Open(options, loopback, error);
    }
    if (!opened) return nullptr;
    return device;
}

} // namespace engine::audio
