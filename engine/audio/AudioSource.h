#pragma once
// A sound emitter on a game object: one main clip (played, delayed, looped) and a few one-shots
// played on top of it, heard in 2-D or from the object's position in 3-D.
#include <array>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/data/Asset.h"

namespace engine::audio {

class AudioSystem;

// How loudness falls off between minDistance and maxDistance.
enum class AudioRolloff {
    Logarithmic, // minDistance / distance, held beyond maxDistance
    Linear,      // from 1 at minDistance down to 0 at maxDistance
};
const EnumInfo& DescribeEnum(AudioRolloff);

// Loudness factor [0, 1] at a distance (metres) from the listener.
float DistanceGain(AudioRolloff rolloff, float distance, float minDistance, float maxDistance);

// One sound being played. Its clock is the world's (scaled) time, so the silent backend keeps
// the same timing as a real device.
struct AudioVoice {
    std::shared_ptr<const AudioClip> clip;
    double position = 0; // seconds into the clip; negative while a delayed start waits
    float volumeScale = 1;
    long startFrame = -1; // a voice does not advance in the frame it was started
    bool active = false;
    // Device state.
    int deviceChannel = -1;
    uint32_t deviceSerial = 0;
    bool deviceTried = false;
    bool deviceLoops = false;
};

class AudioSource final : public Behaviour {
public:
    static constexpr int kMaxOneShots = 8; // a further one-shot replaces the one furthest along

    float volume = 1;         // [0, 1], applied at once to what plays
    bool loop = false;        // the main clip starts over at its end; one-shots never loop
    bool playOnAwake = false; // play the clip whenever the source becomes active and enabled
    float spatialBlend = 0;   // [0, 1]: 0 = 2-D, 1 = fully 3-D from this object's position
    float minDistance = 1;    // metres; full loudness within it
    float maxDistance = 500;  // metres
    AudioRolloff rolloff = AudioRolloff::Logarithmic;
    bool ignoreTimeScale = false; // keeps playing while the game is paused (menu sounds)
    bool music = false;           // on the music channel, at the music volume

    const AssetRef<AudioClip>& clip() const { return m_Clip; }
    // A different clip stops the main clip that plays.
    void SetClip(const AssetRef<AudioClip>& clip);

    // Plays the clip from its start (restarting it); nothing without a clip or while inactive.
    void Play();
    // Plays the clip from its start after delay seconds of game time.
    void PlayDelayed(float delaySeconds);
    // Plays a clip once on top of whatever plays, at volume × volumeScale; leaves clip() as it is.
    void PlayOneShot(const AssetRef<AudioClip>& clip, float volumeScale = 1);
    // Stops the main clip, a pending delayed start, and every one-shot.
    void Stop();

    // True while the main clip plays or waits for its delayed start, or any one-shot plays.
    bool isPlaying() const;
    // Seconds into the main clip; 0 when it does not play.
    float time() const;
    // The loudness this source is heard with now: volume, distance to the listener, master volume.
    float audibleVolume() const;

    ~AudioSource() override;
    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Fields& f) override;

private:
    friend class AudioSystem;
    void StartMain(double delay);
    bool HasVoices() const;

    AssetRef<AudioClip> m_Clip;
    AudioVoice m_Main;
    float m_Occlusion = 0;  // how muffled it is heard now, faded towards the last ray's answer
    bool m_Occluded = false; // the last ray from the listener met a wall or a closed door
    std::array<AudioVoice, kMaxOneShots> m_OneShots;
    int m_SystemIndex = -1; // slot in the audio system's list, -1 when not in it
};

// Where sounds are heard from; put one on the camera. The first enabled listener counts.
class AudioListener final : public Behaviour {
public:
    ~AudioListener() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    bool m_Listed = false;
};

} // namespace engine::audio
