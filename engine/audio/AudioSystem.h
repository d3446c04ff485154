#pragma once
// Audio sources and the backend that plays them: OpenAL Soft on a device (or its loopback, which
// renders on request), or silent (headless runs) with the same timing. On a device, 3-D sources
// are positioned around the listener, muffled behind walls and closed doors, and take the reverb
// of the zone the listener stands in.
#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/DeviceOptions.h"
#include "engine/audio/ReverbPreset.h"
#include "engine/audio/VoiceMix.h"
#include "engine/math/Math.h"

namespace engine {
class World;
}

namespace engine::audio {

class AudioDevice;
class ReverbZone;

enum class AudioBackend { Silent, Device, Loopback };

// Told of every clip a source or a point starts, as it starts: the clip is the shared asset, so a
// listener tells clips apart by address, and delay is the game time it waits before it sounds.
class ClipStartListener {
public:
    virtual ~ClipStartListener() = default;
    virtual void OnClipStarted(const AudioClip& clip, float delay) = 0;
};

class AudioSystem {
public:
    static constexpr int kMaxPointVoices = 16;
    // Occlusion rays cast a frame, whatever the number of sources: each source is looked at in
    // turn, so with n sources one is seen again every n / kRaysPerFrame frames.
    static constexpr int kRaysPerFrame = 4;
    // Seconds a change of zone or of a wall between takes to be heard in full.
    static constexpr float kReverbFadeSeconds = 1.2f;
    static constexpr float kOcclusionFadeSeconds = 0.25f;

    // Silent when the world is headless, the device otherwise.
    explicit AudioSystem(World& world);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Advances every playing sound by this frame's game time (a paused game pauses them).
    void Update(float dt);

    // Switches the backend; the device falls back to silent with a warning when none opens.
    // Returns the backend in use. Sounds that play go on silently until they are played again.
    AudioBackend UseBackend(AudioBackend backend);
    // Plays on a device made elsewhere (tests stand in for hardware); null is silent.
    AudioBackend UseDevice(std::unique_ptr<AudioDevice> device, AudioBackend as);
    AudioBackend backend() const { return m_Backend; }
    // Sounds the device is playing right now (0 when silent).
    int deviceVoices() const;
    // The loopback backend's output: interleaved stereo floats, out.size() / 2 frames. False
    // on any other backend.
    bool Render(std::span<float> out);

    // What the device is opened with; an open device is opened again when they change.
    const DeviceOptions& deviceOptions() const { return m_Options; }
    void Configure(const DeviceOptions& options);
    // Head-related filtering: the driver's choice, or forced on or off.
    void SetHrtf(HrtfChoice choice);
    void SetOcclusion(bool on) { m_OcclusionOn = on; }
    bool hrtfOn() const;
    bool effectsOn() const;
    // One line on the backend, HRTF, effects, the zone heard and the voices, for the console.
    std::string Describe() const;

    // Scales everything heard, [0, 1].
    float masterVolume() const { return m_MasterVolume; }
    void SetMasterVolume(float volume);
    // Scales music sources on top of the master volume, [0, 1]: the player's music setting.
    float musicVolume() const { return m_MusicVolume; }
    void SetMusicVolume(float volume);

    // The zone the listener is in now, or null.
    const ReverbZone* currentZone() const { return m_Current; }

    // The enabled listener sounds are heard from, or null (then 3-D sounds are heard from the origin).
    AudioListener* listener() const { return m_Listeners.empty() ? nullptr : m_Listeners.front(); }

    // Plays a clip once from a point in the world, fully 3-D with the default distances.
    void PlayClipAtPoint(const AssetRef<AudioClip>& clip, const Vec3& position, float volume = 1);
    // Clips played at points that still sound.
    int pointVoices() const;

    // Listeners are not owned; each removes itself before it goes.
    void AddClipStartListener(ClipStartListener* listener);
    void RemoveClipStartListener(ClipStartListener* listener);

    // The distance-and-blend factor of a sound at position, as heard from the listener now.
    float SpatialGain(const Vec3& position, float spatialBlend, AudioRolloff rolloff, float minDistance,
                      float maxDistance) const;

private:
    friend class AudioSource;
    friend class AudioListener;
    friend class ReverbZone;

    struct PointVoice {
        AudioVoice voice;
        Vec3 position{0, 0, 0};
        float volume = 1;
        float occlusion = 0;
        bool occluded = false;
    };
    struct Mix {
        VoiceMix device;
        bool loop = false;
        bool music = false;
        double advance = 0;
    };
    // A reverb and its room tone being faded in or out.
    struct ZoneLayer {
        ReverbZone* zone = nullptr;
        ReverbPreset preset = ReverbPreset::None;
        float weight = 0;
        AudioVoice tone;
        float toneVolume = 0;
    };

    void Add(AudioSource& source);
    void Remove(AudioSource& source);
    void Add(AudioListener& listener);
    void Remove(AudioListener& listener);
    void Add(ReverbZone& zone);
    void Remove(ReverbZone& zone);
    void StopVoice(AudioVoice& voice);
    void ReportStart(const AudioClip& clip, double delay);
    void StepVoice(AudioVoice& voice, const Mix& mix);
    void StepOcclusion(float& occlusion, bool occluded, float realDt) const;
    void ListenerPose(Vec3& position, Vec3& forward, Vec3& up) const;
    void OpenDevice(AudioBackend backend);
    void DetachVoices();
    void UpdateZones(const Vec3& listenerPos, float realDt);
    void ForgetZones();
    std::string ZoneText() const;
    void CastOcclusionRays(const Vec3& listenerPos);
    bool Occluded(const Vec3& listenerPos, const Vec3& sourcePos) const;
    void ShapeMix(Mix& mix, const Vec3& position, float spatialBlend, AudioRolloff rolloff, float minDistance,
                  float maxDistance, float base, float occlusion) const;
    static float SpatialGainFrom(const Vec3& listenerPos, const Vec3& position, float spatialBlend,
                                 AudioRolloff rolloff, float minDistance, float maxDistance);

    World& m_World;
    AudioBackend m_Backend = AudioBackend::Silent;
    std::unique_ptr<AudioDevice> m_Device; // null when silent
    DeviceOptions m_Options;
    bool m_OcclusionOn = true;
    bool m_ToldLost = false, m_ToldNoEfx = false, m_ToldNoHrtf = false;
    float m_MasterVolume = 1;
    float m_MusicVolume = 1;
    std::vector<AudioSource*> m_Sources;
    std::vector<AudioListener*> m_Listeners;
    std::vector<ClipStartListener*> m_ClipStartListeners;
    std::array<PointVoice, kMaxPointVoices> m_PointVoices;
    std::vector<ReverbZone*> m_Zones;
    ReverbZone* m_Current = nullptr;
    size_t m_ZoneScan = 0;
    std::array<ZoneLayer, 2> m_Layers;
    size_t m_RayCursor = 0; // the next source (then point voice) an occlusion ray looks at
    uint32_t m_RayMask = 0;
};

} // namespace engine::audio
