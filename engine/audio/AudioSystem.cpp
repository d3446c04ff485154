/*
 * Starts, times, mixes and ends sounds, passing them to an output device when one is open. Each
 * voice keeps its own clock in seconds, so a sound ends on time whether or not the device plays
 * it. Sources and points fill voice slots. Update then notices a lost device, places the listener,
 * steps zones and occlusion, builds a mix for each sounding source or point and passes it to
 * StepVoice, which alone starts and adjusts voices on the device. Sources and listeners register
 * by raw pointer and unregister when disabled or destroyed, and the system clears their marks if
 * it goes first.
 */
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
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Queries.h"

namespace engine::audio {

namespace {

// Frame times are floats summed in double; a clip ends when it is this close to its length.
constexpr double kEndEpsilon = 1e-6;
constexpr float kPointMinDistance = 1;
constexpr float kPointMaxDistance = 500;

// The cast is unchecked, so the reference must hold an AudioClip. A null asset comes out as a null
// pointer, which Playable turns away.
std::shared_ptr<const AudioClip> ClipOf(const AssetRef<AudioClip>& ref) {
    return std::static_pointer_cast<const AudioClip>(ref.asset);
}

// Clips of zero length are refused as well as null ones: StepVoice wraps a looping position with
// fmod by the length, and fmod by 0 gives NaN.
bool Playable(const std::shared_ptr<const AudioClip>& clip) {
    return clip && clip->length > 0;
}

} // namespace

// The unnamed argument only selects the overload. The numbers must match the enumerators' values
// in DeviceOptions.h, so a change to one needs the same change in the other.
const EnumInfo& DescribeEnum(HrtfChoice) {
    static const EnumInfo info("HrtfChoice", {{"Driver", 0}, {"On", 1}, {"Off", 2}});
    return info;
}

const EnumInfo& DescribeEnum(AudioRolloff) {
    static const EnumInfo info("AudioRolloff", {{"Logarithmic", 0}, {"Linear", 1}});
    return info;
}

// Gain is 1 up to the near distance. With near 1 and far 5, a sound at 2 gets 1 - 1/4 = 0.75 when
// linear and 1/2 = 0.5 when logarithmic. Linear reaches 0 at the far distance; logarithmic stops
// falling there and stays at near / far, here 0.2.
float DistanceGain(AudioRolloff rolloff, float distance, float minDistance, float maxDistance) {
    // A near distance of 0 would make the logarithmic gain 0 everywhere beyond it, so it is held
    // to at least a thousandth.
    const float nearest = std::max(minDistance, 1e-3f);
    const float farthest = std::max(maxDistance, nearest);
    if (distance <= nearest) return 1;
    if (rolloff == AudioRolloff::Linear) {
        // With no span between near and far the division below would be by zero, so the sound cuts
        // straight from full to nothing.
        if (farthest <= nearest) return 0;
        return std::clamp(1 - (distance - nearest) / (farthest - nearest), 0.f, 1.f);
    }
    return nearest / std::min(distance, farthest);
}

// --- AudioSource ---

AudioSource::~AudioSource() {
    // The index is -1 once the source is unlisted or the system has been destroyed, so the world
    // is not touched in either case.
    if (m_SystemIndex >= 0) world().audio().Remove(*this);
}

void AudioSource::OnEnable() {
    world().audio().Add(*this);
    if (playOnAwake) Play();
}

// Stop comes first because Remove only unlists the source. Update steps listed sources only, so a
// voice left active would no longer be advanced or ended.
void AudioSource::OnDisable() {
    Stop();
    world().audio().Remove(*this);
}

// Only a change to a different asset stops the main voice; setting the same one again lets it play
// on. One-shots are left alone, and the new clip waits for the next Play.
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

// A delay is stored as a negative position: 0.5 seconds starts the clock at -0.5, and StepVoice
// keeps the voice off the device until it reaches 0. If the clip cannot play or the source is not
// active and enabled, whatever is already sounding carries on.
void AudioSource::StartMain(double delay) {
    std::shared_ptr<const AudioClip> c = ClipOf(m_Clip);
    if (!Playable(c) || !isActiveAndEnabled()) return;
    AudioSystem& system = world().audio();
    system.Add(*this); // Play may come from another component's Awake, before this OnEnable
    // StopVoice resets the whole voice, so it has to run before the fields below are filled in.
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
    // Takes the first free slot. When all are busy, the voice furthest into its clip gives way:
    // with positions 0.2, 1.5 and 0.9 the one at 1.5 is cut, however much of it is left.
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

// True during the wait of a delayed start, and also while only one-shots sound.
bool AudioSource::isPlaying() const {
    return HasVoices();
}

// Follows the main voice only, and reads 0 while a delayed start is still waiting.
float AudioSource::time() const {
    return m_Main.active ? static_cast<float>(std::max(m_Main.position, 0.0)) : 0.f;
}

// Covers volume settings and distance, but not muffling by walls or the volume scale of a
// one-shot.
float AudioSource::audibleVolume() const {
    const AudioSystem& system = world().audio();
    float spatial = 1;
    if (spatialBlend > 0)
        spatial = system.SpatialGain(transform().position(), spatialBlend, rolloff, minDistance, maxDistance);
    return system.masterVolume() * std::clamp(volume, 0.f, 1.f) * spatial *
           (music ? system.musicVolume() : 1.f);
}

// Voices, the system index and the occlusion state are left out: they belong to the running
// system, not to the settings of the source.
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

// Listeners queue in the order they are enabled and the front one is heard. When it is disabled,
// the next in line takes over.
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
    m_Zones.reserve(64);
    if (!world.headless()) UseBackend(AudioBackend::Device);
}

AudioSystem::~AudioSystem() {
    // Sources that outlive the system (a world torn down out of order) must not reach back.
    for (AudioSource* s : m_Sources)
        s->m_SystemIndex = -1;
    for (AudioListener* l : m_Listeners)
        l->m_Listed = false;
    ForgetZones();
}

// Channel numbers belong to the device that gave them, so they are dropped before it is replaced.
// Marking the voice as tried keeps StepVoice from starting it on the next device; its clock still
// runs, so it ends when it should.
void AudioSystem::DetachVoices() {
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
    for (ZoneLayer& l : m_Layers)
        l.tone = AudioVoice{}; // room tones start again on the next device
}

AudioBackend AudioSystem::UseBackend(AudioBackend backend) {
    // Asking for the backend already in use does nothing, since opening it again would detach
    // every voice that is playing.
    if (backend == m_Backend && (backend == AudioBackend::Silent || m_Device)) return m_Backend;
    OpenDevice(backend);
    return m_Backend;
}

AudioBackend AudioSystem::UseDevice(std::unique_ptr<AudioDevice> device, AudioBackend as) {
    DetachVoices();
    m_Device = std::move(device);
    // A null device means Silent, whatever backend the caller named.
    m_Backend = m_Device ? as : AudioBackend::Silent;
    m_ToldLost = false;
    return m_Backend;
}

void AudioSystem::OpenDevice(AudioBackend backend) {
    DetachVoices();
    m_Device.reset();
    // Silent is set before the attempt, so a failed open leaves no device and a matching backend.
    // The requested backend is recorded only once a device exists.
    m_Backend = AudioBackend::Silent;
    if (backend == AudioBackend::Silent) return;
    std::string error;
    m_Device = OpenOpenAlDevice(m_Options, backend == AudioBackend::Loopback, error);
    if (!m_Device) {
        log::Warning(m_World, "audio: the sound device did not open (" + error + "); sounds play silently");
        return;
    }
    m_Backend = backend;
    m_ToldLost = false;
    if (!m_Device->hasEfx() && !m_ToldNoEfx) {
        m_ToldNoEfx = true;
        log::Warning(m_World, "audio: the device has no effects extension; sounds play dry, without reverb "
                              "or muffling behind walls");
    }
    if (m_Options.hrtf == HrtfChoice::On && !m_Device->hrtfOn() && !m_ToldNoHrtf) {
        m_ToldNoHrtf = true;
        log::Warning(m_World, "audio: HRTF was asked for but the device cannot give it; sounds are panned");
    }
}

void AudioSystem::Configure(const DeviceOptions& o) {
    const bool same = o.deviceName == m_Options.deviceName && o.hrtf == m_Options.hrtf && o.efx == m_Options.efx &&
                      o.loopbackRate == m_Options.loopbackRate && o.loopbackChannels == m_Options.loopbackChannels;
    // Stored before the reopening, because OpenDevice reads m_Options. While silent, the new
    // options simply wait for the next open.
    m_Options = o;
    if (!same && m_Device && m_Backend != AudioBackend::Silent) OpenDevice(m_Backend);
}

void AudioSystem::SetHrtf(HrtfChoice choice) {
    DeviceOptions o = m_Options;
    o.hrtf = choice;
    Configure(o);
}

bool AudioSystem::hrtfOn() const {
    return m_Device && m_Device->hrtfOn();
}

bool AudioSystem::effectsOn() const {
    return m_Device && m_Device->hasEfx();
}

bool AudioSystem::Render(std::span<float> out) {
    return m_Device && m_Backend == AudioBackend::Loopback && m_Device->Render(out);
}

std::string AudioSystem::Describe() const {
    std::string out = m_Device ? m_Device->Describe() : std::string("silent");
    out += "; zone: " + ZoneText();
    out += "; occlusion " + std::string(m_OcclusionOn ? "on" : "off");
    out += "; " + std::to_string(m_Sources.size()) + " sources, " + std::to_string(pointVoices()) + " at points";
    return out;
}

int AudioSystem::deviceVoices() const {
    return m_Device ? m_Device->Playing() : 0;
}

void AudioSystem::SetMasterVolume(float volume) {
    m_MasterVolume = std::clamp(volume, 0.f, 1.f);
}

void AudioSystem::SetMusicVolume(float volume) {
    // std::clamp passes NaN through, since every comparison with it is false, so a value that is
    // not finite becomes full volume instead.
    m_MusicVolume = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 1.f;
}

void AudioSystem::Add(AudioSource& source) {
    if (source.m_SystemIndex >= 0) return;
    source.m_SystemIndex = static_cast<int>(m_Sources.size());
    m_Sources.push_back(&source);
}

// Fills the gap with the last source instead of shifting the rest: removing index 1 of 4 moves the
// source at 3 to 1 and corrects its index. When the source is itself the last, the line that
// rewrites the index hits it too, so the -1 must be set at the end.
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
    // Erasing keeps the order of the others, which matters because the front listener is the one
    // heard.
    m_Listeners.erase(std::find(m_Listeners.begin(), m_Listeners.end(), &listener));
}

// Can be called on an idle voice, where it only resets the fields. The reset also lets go of the
// voice's hold on the clip.
void AudioSystem::StopVoice(AudioVoice& voice) {
    if (voice.active && m_Device && voice.deviceChannel >= 0)
        m_Device->Stop({voice.deviceChannel, voice.deviceSerial});
    voice = AudioVoice{};
}

void AudioSystem::StepVoice(AudioVoice& voice, const Mix& mix) {
    if (!voice.active) return;
    // A voice does not advance in the frame it was started, so time that passed before the start
    // is not counted as played.
    if (voice.startFrame != m_World.time().frameCount && !mix.device.paused) voice.position += mix.advance;
    const double length = voice.clip->length;
    if (voice.position >= length - kEndEpsilon) {
        // The clock decides the end, so a voice whose looping was switched off while the device
        // loops it is stopped here at the end of its current round.
        if (!mix.loop) {
            StopVoice(voice);
            return;
        }
        // With a clip of 2 seconds, 2.1 wraps to 0.1. A position a hair under 2 passes the end
        // test but fmod leaves it unchanged, so the next line sets it to 0; otherwise it would
        // count as another end next frame.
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
        // Set before the call, so a start that yields no channel is not tried again each frame.
        // Such a voice runs out silently on its clock.
        voice.deviceTried = true;
        const AudioDevice::Handle h = m_Device->Start(voice.clip, mix.loop, mix.device, mix.music);
        voice.deviceChannel = h.channel;
        voice.deviceSerial = h.serial;
        voice.deviceLoops = mix.loop;
    } else if (voice.deviceChannel >= 0) {
        m_Device->Set({voice.deviceChannel, voice.deviceSerial}, mix.device);
    }
}

void AudioSystem::ListenerPose(Vec3& position, Vec3& forward, Vec3& up) const {
    const Transform* t = nullptr;
    if (const AudioListener* l = listener())
        t = &l->transform();
    else if (const render::Camera* c = m_World.render().activeCamera())
        t = &c->transform(); // without a listener, sounds are heard from the camera that draws
    if (t) {
        position = t->position();
        forward = t->forward();
        up = t->up();
    } else {
        position = Vec3(0, 0, 0);
        forward = Vec3(0, 0, 1);
        up = Vec3(0, 1, 0);
    }
}

float AudioSystem::SpatialGain(const Vec3& position, float spatialBlend, AudioRolloff rolloff,
                               float minDistance, float maxDistance) const {
    Vec3 listenerPos, forward, up;
    ListenerPose(listenerPos, forward, up);
    return SpatialGainFrom(listenerPos, position, spatialBlend, rolloff, minDistance, maxDistance);
}

float AudioSystem::SpatialGainFrom(const Vec3& listenerPos, const Vec3& position, float spatialBlend,
                                   AudioRolloff rolloff, float minDistance, float maxDistance) {
    const float blend = std::clamp(spatialBlend, 0.f, 1.f);
    if (blend <= 0) return 1;
    const float g = DistanceGain(rolloff, glm::length(position - listenerPos), minDistance, maxDistance);
    // Blends between full loudness and the distance gain: a blend of 0.5 with a distance gain of
    // 0.2 gives 0.5 + 0.1 = 0.6.
    return (1 - blend) + blend * g;
}

void AudioSystem::ShapeMix(Mix& mix, const Vec3& position, float spatialBlend, AudioRolloff rolloff,
                           float minDistance, float maxDistance, float base, float occlusion) const {
    VoiceMix& d = mix.device;
    d.positioned = true;
    d.position = position;
    d.rolloff = rolloff;
    d.minDistance = minDistance;
    d.maxDistance = maxDistance;
    d.occlusion = occlusion;
    // A fully 3-D sound falls off by the device's distance model; a partly 3-D one is positioned
    // but takes its blended loudness from here.
    d.deviceAttenuates = spatialBlend >= 1;
    // The distance gain is left out when the device applies its own, or distance would be counted
    // twice.
    d.gain = d.deviceAttenuates ? base : base * SpatialGain(position, spatialBlend, rolloff, minDistance, maxDistance);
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
    // StopVoice clears only the voice inside the slot, so the muffling of the sound that was here
    // before is cleared by hand. The new sound starts unmuffled until a ray reaches it.
    slot->occlusion = 0;
    slot->occluded = false;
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

bool AudioSystem::Occluded(const Vec3& listenerPos, const Vec3& sourcePos) const {
    // Stops short of the source so the body it sits on, or the floor under it, does not count.
    constexpr float kShortOfSource = 0.3f;
    constexpr int kHits = 8;
    const Vec3 to = sourcePos - listenerPos;
    const float distance = glm::length(to);
    // Very close sources are never blocked. This also keeps the division below away from zero and
    // the shortened ray longer than 0; a source at 5 is tested over 4.7.
    if (distance <= kShortOfSource + 0.05f) return false;
    physics::RaycastHit hits[kHits];
    const int n = physics::RaycastAll(m_World, listenerPos, to / distance, distance - kShortOfSource, hits, kHits,
                                      m_RayMask, physics::QueryTriggers::Ignore);
    for (int i = 0; i < n; ++i) {
        // Walls, floors and doors have no body of their own; what moves (bottles, ragdolls,
        // characters) does, and lets sound past.
        const physics::Collider* c = hits[i].collider();
        // One blocking collider is enough. Characters are tested by type, as they are colliders
        // that may have no rigidbody attached.
        if (c && !c->attachedRigidbody() && !dynamic_cast<const physics::CharacterBody*>(c)) return true;
    }
    return false;
}

void AudioSystem::CastOcclusionRays(const Vec3& listenerPos) {
    // Zero means the mask is not built yet. It is made on the first cast and kept, so layers named
    // later are not taken into account; a name with no layer is skipped.
    if (m_RayMask == 0) {
        const physics::Layers& layers = m_World.layers();
        m_RayMask = physics::kAllLayers;
        for (const char* name : {"Ignore Raycast", "Player", "AI Body Part"})
            if (const int layer = layers.NameToLayer(name); layer >= 0) m_RayMask &= ~(1u << layer);
    }
    const size_t sources = m_Sources.size();
    const size_t total = sources + m_PointVoices.size();
    int cast = 0;
    // The cursor runs through the sources and then the point voices: with 30 sources, 29 is the
    // last source and 30 is point voice 0. Silent and 2-D entries are passed over without using up
    // a ray, and the loop ends after one full round so nothing is tested twice in a frame. The
    // point slots keep total above 0, and the modulo brings the cursor back in range when sources
    // have gone.
    for (size_t looked = 0; looked < total && cast < kRaysPerFrame; ++looked) {
        m_RayCursor = (m_RayCursor + 1) % total;
        if (m_RayCursor < sources) {
            AudioSource& s = *m_Sources[m_RayCursor];
            if (s.spatialBlend <= 0 || !s.HasVoices()) continue;
            s.m_Occluded = Occluded(listenerPos, s.transform().position());
        } else {
            PointVoice& p = m_PointVoices[m_RayCursor - sources];
            if (!p.voice.active) continue;
            p.occluded = Occluded(listenerPos, p.position);
        }
        ++cast;
    }
}

// Fades toward the last ray result instead of jumping: at 0.05 seconds a frame the step is 0.2, so
// a full change takes five frames. With occlusion switched off, every sound fades back to
// unmuffled.
void AudioSystem::StepOcclusion(float& occlusion, bool occluded, float realDt) const {
    const float step = realDt / kOcclusionFadeSeconds;
    occlusion = std::clamp(occlusion + (occluded && m_OcclusionOn ? step : -step), 0.f, 1.f);
}

void AudioSystem::Update(float dt) {
    const Time& time = m_World.time();
    const bool gamePaused = time.timeScale <= 0;
    // Occlusion and zone fades use real time, so they go on while the game is paused.
    const float realDt = time.unscaledDeltaTime;
    if (m_Device && !m_Device->Connected()) {
        if (!m_ToldLost) {
            m_ToldLost = true;
            log::Warning(m_World, "audio: the sound device went away; sounds play silently");
        }
        UseDevice(nullptr, AudioBackend::Silent);
        // UseDevice has just cleared the flag, so it is set again.
        m_ToldLost = true;
    }
    Vec3 listenerPos, forward, up;
    ListenerPose(listenerPos, forward, up);
    if (m_Device) m_Device->SetListener(listenerPos, forward, up);
    UpdateZones(listenerPos, realDt);
    // Walls matter only to what is heard; the silent backend casts no rays.
    if (m_Device && m_OcclusionOn) CastOcclusionRays(listenerPos);

    for (size_t i = 0; i < m_Sources.size(); ++i) {
        AudioSource& s = *m_Sources[i];
        if (!s.HasVoices()) continue;
        // Voices of a source found inactive or disabled are cut here instead of being stepped.
        if (!s.isActiveAndEnabled()) {
            s.Stop();
            continue;
        }
        Mix mix;
        mix.device.paused = gamePaused && !s.ignoreTimeScale;
        // Sources that ignore the time scale run on real time, which lets them play through a
        // pause.
        mix.advance = s.ignoreTimeScale ? time.unscaledDeltaTime : dt;
        const float base = m_MasterVolume * std::clamp(s.volume, 0.f, 1.f) * (s.music ? m_MusicVolume : 1.f);
        if (s.spatialBlend > 0) {
            if (m_Device) StepOcclusion(s.m_Occlusion, s.m_Occluded, realDt);
            ShapeMix(mix, s.transform().position(), std::min(s.spatialBlend, 1.f), s.rolloff, s.minDistance,
                     s.maxDistance, base, s.m_Occlusion);
        } else {
            mix.device.gain = base;
        }
        // Kept aside because the loop below overwrites the mix's gain. From a base of 0.5, scales
        // of 0.4 and 1 must give 0.2 and 0.5; multiplying in place would give 0.2 twice.
        const float gain = mix.device.gain;
        mix.loop = s.loop;
        mix.music = s.music;
        StepVoice(s.m_Main, mix);
        // One-shots never loop and are not started as music, though on a music source the base
        // gain they share already includes the music volume.
        mix.loop = false;
        mix.music = false;
        for (AudioVoice& v : s.m_OneShots) {
            mix.device.gain = gain * v.volumeScale;
            StepVoice(v, mix);
        }
    }

    for (PointVoice& p : m_PointVoices) {
        if (!p.voice.active) continue;
        Mix mix;
        mix.device.paused = gamePaused;
        mix.advance = dt;
        if (m_Device) StepOcclusion(p.occlusion, p.occluded, realDt);
        // A blend of 1 leaves the falloff with distance to the device, so the gain passed on is
        // just master volume times the point's own.
        ShapeMix(mix, p.position, 1, AudioRolloff::Logarithmic, kPointMinDistance, kPointMaxDistance,
                 m_MasterVolume * p.volume, p.occlusion);
        StepVoice(p.voice, mix);
    }
}

} // namespace engine::audio
