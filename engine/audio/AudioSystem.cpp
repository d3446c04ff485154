#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/world/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"

namespace engine::audio {

namespace {

// Frame times are floats summed in double; a clip ends when it is this close to its length.
constexpr double kEndEpsilon = 1e-6;
constexpr float kPointMinDistance = 1;
constexpr float kPointMaxDistance = 500;

std::shared_ptr<const AudioClip> ClipOf(const AssetRef<AudioClip>& ref) {
    return std::static_pointer_cast<const AudioClip>(ref.asset);
}

bool Playable(const std::shared_ptr<const AudioClip>& clip) {
    return clip && clip->length > 0;
}

} // namespace

const EnumInfo& DescribeEnum(AudioRolloff) {
    static const EnumInfo info("AudioRolloff", {{"Logarithmic", 0}, {"Linear", 1}});
    return info;
}

float DistanceGain(AudioRolloff rolloff, float distance, float minDistance, float maxDistance) {
    const float nearest = std::max(minDistance, 1e-3f);
    const float farthest = std::max(maxDistance, nearest);
    if (distance <= nearest) return 1;
    if (rolloff == AudioRolloff::Linear) {
        if (farthest <= nearest) return 0;
        return std::clamp(1 - (distance - nearest) / (farthest - nearest), 0.f, 1.f);
    }
    return nearest / std::min(distance, farthest);
}

// --- AudioSource ---

AudioSource::~AudioSource() {
    if (m_SystemIndex >= 0) world().audio().Remove(*this);
}

void AudioSource::OnEnable() {
    world().audio().Add(*this);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
    world().audio().Remove(*this);
}

void AudioSource::SetClip(const AssetRef<AudioClip>& clip) {
    if (clip.asset != m_Clip.asset && m_Main.active) world().audio().StopVoice(m_Main);
    m_Clip = clip;
}

void AudioSource::Play() {
    StartMain(0);
}

void AudioSource::PlayDelayed(float delaySeconds) {
    StartMain(std::max(delaySeconds, 0.f));
}

void AudioSource::StartMain(double delay) {
    std::shared_ptr<const AudioClip> c = ClipOf(m_Clip);
    if (!Playable(c) || !isActiveAndEnabled()) return;
    AudioSystem& system = world().audio();
    system.Add(*this); // Play may come from another component's Awake, before this OnEnable
    system.StopVoice(m_Main);
    m_Main.clip = std::move(c);
    m_Main.position = -delay;
    m_Main.startFrame = world().time().frameCount;
    m_Main.active = true;
    system.ReportStart(*m_Main.clip, delay);
}

void AudioSource::PlayOneShot(const AssetRef<AudioClip>& clip, float volumeScale) {
    std::shared_ptr<const AudioClip> c = ClipOf(clip);
    if (!Playable(c) || !isActiveAndEnabled()) return;
    AudioSystem& system = world().audio();
    system.Add(*this);
    AudioVoice* slot = &m_OneShots[0];
    for (AudioVoice& v : m_OneShots) {
        if (!v.active) {
            slot = &v;
            break;
        }
        if (v.position > slot->position) slot = &v;
    }
    system.StopVoice(*slot);
    slot->clip = std::move(c);
    slot->position = 0;
    slot->volumeScale = std::max(volumeScale, 0.f);
    slot->startFrame = world().time().frameCount;
    slot->active = true;
    system.ReportStart(*slot->clip, 0);
}

void AudioSource::Stop() {
    if (!HasVoices()) return;
    AudioSystem& system = world().audio();
    system.StopVoice(m_Main);
    for (AudioVoice& v : m_OneShots)
        system.StopVoice(v);
}

bool AudioSource::HasVoices() const {
    if (m_Main.active) return true;
    for (const AudioVoice& v : m_OneShots)
        if (v.active) return true;
    return false;
}

bool AudioSource::isPlaying() const {
    return HasVoices();
}

float AudioSource::time() const {
    return m_Main.active ? static_cast<float>(std::max(m_Main.position, 0.0)) : 0.f;
}

float AudioSource::audibleVolume() const {
    const AudioSystem& system = world().audio();
    float spatial = 1;
    if (spatialBlend > 0)
        spatial = system.SpatialGain(transform().position(), spatialBlend, rolloff, minDistance, maxDistance);
    return system.masterVolume() * std::clamp(volume, 0.f, 1.f) * spatial *
           (music ? system.musicVolume() : 1.f);
}

void AudioSource::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f.Field("clip", m_Clip);
    f.Field("volume", volume);
    f.Field("loop", loop);
    f.Field("playOnAwake", playOnAwake);
    f.Field("spatialBlend", spatialBlend);
    f.Field("minDistance", minDistance);
    f.Field("maxDistance", maxDistance);
    f.Field("rolloff", rolloff);
    f.Field("ignoreTimeScale", ignoreTimeScale);
    f.Field("music", music);
}

// --- AudioListener ---

AudioListener::~AudioListener() {
    if (m_Listed) world().audio().Remove(*this);
}

void AudioListener::OnEnable() {
    world().audio().Add(*this);
}

void AudioListener::OnDisable() {
    world().audio().Remove(*this);
}

// --- AudioSystem ---

AudioSystem::AudioSystem(World& world) : m_World(world) {
    m_Sources.reserve(256);
    m_Listeners.reserve(4);
    if (!world.headless()) UseBackend(AudioBackend::Mixer);
}

AudioSystem::~AudioSystem() {
    // Sources that outlive the system (a world torn down out of order) must not reach back.
    for (AudioSource* s : m_Sources)
        s->m_SystemIndex = -1;
    for (AudioListener* l : m_Listeners)
        l->m_Listed = false;
}

AudioBackend AudioSystem::UseBackend(AudioBackend backend) {
    if (backend == m_Backend && (backend == AudioBackend::Silent || m_Device)) return m_Backend;
    auto detach = [](AudioVoice& v) {
        v.deviceChannel = -1;
        v.deviceTried = true;
    };
    for (AudioSource* s : m_Sources) {
        detach(s->m_Main);
        for (AudioVoice& v : s->m_OneShots)
            detach(v);
    }
    for (PointVoice& p : m_PointVoices)
        detach(p.voice);
    m_Device.reset();
    m_Backend = AudioBackend::Silent;
    if (backend == AudioBackend::Mixer) {
        std::string error;
        m_Device = OpenMixerDevice(error);
        if (m_Device)
            m_Backend = AudioBackend::Mixer;
        else
            log::Warning(m_World,
                         "audio: the sound device did not open (" + error + "); sounds play silently");
    }
    return m_Backend;
}

int AudioSystem::deviceVoices() const {
    return m_Device ? m_Device->Playing() : 0;
}

void AudioSystem::SetMasterVolume(float volume) {
    m_MasterVolume = std::clamp(volume, 0.f, 1.f);
}

void AudioSystem::SetMusicVolume(float volume) {
    m_MusicVolume = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 1.f;
}

void AudioSystem::Add(AudioSource& source) {
    if (source.m_SystemIndex >= 0) return;
    source.m_SystemIndex = static_cast<int>(m_Sources.size());
    m_Sources.push_back(&source);
}

void AudioSystem::Remove(AudioSource& source) {
    const int index = source.m_SystemIndex;
    if (index < 0) return;
    AudioSource* last = m_Sources.back();
    m_Sources[index] = last;
    last->m_SystemIndex = index;
    m_Sources.pop_back();
    source.m_SystemIndex = -1;
}

void AudioSystem::Add(AudioListener& listener) {
    if (listener.m_Listed) return;
    listener.m_Listed = true;
    m_Listeners.push_back(&listener);
}

void AudioSystem::Remove(AudioListener& listener) {
    if (!listener.m_Listed) return;
    listener.m_Listed = false;
    m_Listeners.erase(std::find(m_Listeners.begin(), m_Listeners.end(), &listener));
}

void AudioSystem::StopVoice(AudioVoice& voice) {
    if (voice.active && m_Device && voice.deviceChannel >= 0)
        m_Device->Stop({voice.deviceChannel, voice.deviceSerial});
    voice = AudioVoice{};
}

void AudioSystem::StepVoice(AudioVoice& voice, const Mix& mix) {
    if (!voice.active) return;
    if (voice.startFrame != m_World.time().frameCount && !mix.paused) voice.position += mix.advance;
    const double length = voice.clip->length;
    if (voice.position >= length - kEndEpsilon) {
        if (!mix.loop) {
            StopVoice(voice);
            return;
        }
        voice.position = std::fmod(voice.position, length);
        if (voice.position >= length - kEndEpsilon) voice.position = 0;
        if (m_Device && voice.deviceChannel >= 0 && !voice.deviceLoops) {
            // Looping was switched on while the device played it once: start it over.
            m_Device->Stop({voice.deviceChannel, voice.deviceSerial});
            voice.deviceChannel = -1;
            voice.deviceTried = false;
        }
    }
    if (!m_Device || voice.position < 0) return;
    if (!voice.deviceTried) {
        voice.deviceTried = true;
        const AudioDevice::Handle h = m_Device->Start(voice.clip, mix.loop, mix.gain, mix.pan, mix.music);
        voice.deviceChannel = h.channel;
        voice.deviceSerial = h.serial;
        voice.deviceLoops = mix.loop;
        voice.devicePaused = false;
    } else if (voice.deviceChannel >= 0) {
        m_Device->Set({voice.deviceChannel, voice.deviceSerial}, mix.gain, mix.pan);
    }
    if (voice.deviceChannel >= 0 && voice.devicePaused != mix.paused) {
        m_Device->SetPaused({voice.deviceChannel, voice.deviceSerial}, mix.paused);
        voice.devicePaused = mix.paused;
    }
}

void AudioSystem::ListenerPose(Vec3& position, Vec3& right) const {
    if (const AudioListener* l = listener()) {
        position = l->transform().position();
        right = l->transform().right();
    } else if (const render::Camera* c = m_World.render().activeCamera()) {
        // Without a listener, sounds are heard from the camera that draws the picture.
        position = c->transform().position();
        right = c->transform().right();
    } else {
        position = Vec3(0, 0, 0);
        right = Vec3(1, 0, 0);
    }
}

float AudioSystem::Pan(const Vec3& position, float spatialBlend, const Vec3& listenerPos,
                       const Vec3& listenerRight) {
    const Vec3 toSound = position - listenerPos;
    const float distance = glm::length(toSound);
    if (distance < 1e-4f) return 0;
    return std::clamp(spatialBlend, 0.f, 1.f) * glm::dot(toSound / distance, listenerRight);
}

float AudioSystem::SpatialGain(const Vec3& position, float spatialBlend, AudioRolloff rolloff,
                               float minDistance, float maxDistance) const {
    Vec3 listenerPos, listenerRight;
    ListenerPose(listenerPos, listenerRight);
    return SpatialGainFrom(listenerPos, position, spatialBlend, rolloff, minDistance, maxDistance);
}

float AudioSystem::SpatialGainFrom(const Vec3& listenerPos, const Vec3& position, float spatialBlend,
                                   AudioRolloff rolloff, float minDistance, float maxDistance) {
    const float blend = std::clamp(spatialBlend, 0.f, 1.f);
    if (blend <= 0) return 1;
    const float g = DistanceGain(rolloff, glm::length(position - listenerPos), minDistance, maxDistance);
    return (1 - blend) + blend * g;
}

void AudioSystem::PlayClipAtPoint(const AssetRef<AudioClip>& clip, const Vec3& position, float volume) {
    std::shared_ptr<const AudioClip> c = ClipOf(clip);
    if (!Playable(c)) return;
    PointVoice* slot = &m_PointVoices[0];
    for (PointVoice& p : m_PointVoices) {
        if (!p.voice.active) {
            slot = &p;
            break;
        }
        if (p.voice.position > slot->voice.position) slot = &p;
    }
    StopVoice(slot->voice);
    slot->voice.clip = std::move(c);
    slot->voice.startFrame = m_World.time().frameCount;
    slot->voice.active = true;
    slot->position = position;
    slot->volume = std::clamp(volume, 0.f, 1.f);
    ReportStart(*slot->voice.clip, 0);
}

void AudioSystem::AddClipStartListener(ClipStartListener* listener) {
    if (listener && std::find(m_ClipStartListeners.begin(), m_ClipStartListeners.end(), listener) ==
                        m_ClipStartListeners.end())
        m_ClipStartListeners.push_back(listener);
}

void AudioSystem::RemoveClipStartListener(ClipStartListener* listener) {
    std::erase(m_ClipStartListeners, listener);
}

void AudioSystem::ReportStart(const AudioClip& clip, double delay) {
    // By index: a listener may add or remove listeners while it is told.
    for (size_t i = 0; i < m_ClipStartListeners.size(); ++i)
        m_ClipStartListeners[i]->OnClipStarted(clip, static_cast<float>(delay));
}

int AudioSystem::pointVoices() const {
    int n = 0;
    for (const PointVoice& p : m_PointVoices)
        n += p.voice.active ? 1 : 0;
    return n;
}

void AudioSystem::Update(float dt) {
    const Time& time = m_World.time();
    const bool gamePaused = time.timeScale <= 0;
    Vec3 listenerPos, listenerRight;
    ListenerPose(listenerPos, listenerRight);

    for (size_t i = 0; i < m_Sources.size(); ++i) {
        AudioSource& s = *m_Sources[i];
        if (!s.HasVoices()) continue;
        if (!s.isActiveAndEnabled()) {
            s.Stop();
            continue;
        }
        float spatial = 1;
        Mix mix;
        mix.paused = gamePaused && !s.ignoreTimeScale;
        mix.advance = s.ignoreTimeScale ? time.unscaledDeltaTime : dt;
        if (s.spatialBlend > 0) {
            const Vec3 p = s.transform().position();
            spatial =
                SpatialGainFrom(listenerPos, p, s.spatialBlend, s.rolloff, s.minDistance, s.maxDistance);
            mix.pan = Pan(p, s.spatialBlend, listenerPos, listenerRight);
        }
        const float base =
            m_MasterVolume * std::clamp(s.volume, 0.f, 1.f) * spatial * (s.music ? m_MusicVolume : 1.f);
        mix.gain = base;
        mix.loop = s.loop;
        mix.music = s.music;
        StepVoice(s.m_Main, mix);
        mix.loop = false;
        mix.music = false;
        for (AudioVoice& v : s.m_OneShots) {
            mix.gain = base * v.volumeScale;
            StepVoice(v, mix);
        }
    }

    Mix mix;
    mix.paused = gamePaused;
    mix.advance = dt;
    for (PointVoice& p : m_PointVoices) {
        if (!p.voice.active) continue;
        const float g = DistanceGain(AudioRolloff::Logarithmic, glm::length(p.position - listenerPos),
                                     kPointMinDistance, kPointMaxDistance);
        mix.gain = m_MasterVolume * p.volume * g;
        mix.pan = Pan(p.position, 1, listenerPos, listenerRight);
        StepVoice(p.voice, mix);
    }
}

} // namespace engine::audio
