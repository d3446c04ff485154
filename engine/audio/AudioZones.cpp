// The audio system's rooms: which reverb zone the listener is in, and the cross-fade of reverbs
// and room tones as it moves from one to the next.
#include <algorithm>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ReverbZone.h"
#include "engine/core/GameObject.h"
#include "engine/world/World.h"

namespace engine::audio {

void AudioSystem::Add(ReverbZone& zone) {
    if (zone.m_SystemIndex >= 0) return;
    zone.m_SystemIndex = static_cast<int>(m_Zones.size());
    m_Zones.push_back(&zone);
}

void AudioSystem::Remove(ReverbZone& zone) {
    const int index = zone.m_SystemIndex;
    if (index < 0) return;
    ReverbZone* last = m_Zones.back();
    m_Zones[index] = last;
    last->m_SystemIndex = index;
    m_Zones.pop_back();
    zone.m_SystemIndex = -1;
    zone.m_Weight = 0;
    if (m_Current == &zone) m_Current = nullptr;
    for (ZoneLayer& l : m_Layers)
        if (l.zone == &zone) {
            StopVoice(l.tone);
            l = ZoneLayer{};
        }
}

void AudioSystem::ForgetZones() {
    for (ReverbZone* z : m_Zones)
        z->m_SystemIndex = -1;
}

std::string AudioSystem::ZoneText() const {
    if (!m_Current) return "none";
    return m_Current->gameObject().GetName() + " (" +
           std::string(DescribeEnum(ReverbPreset{}).NameOf(static_cast<int>(m_Current->preset))) + ")";
}

void AudioSystem::UpdateZones(const Vec3& listenerPos, float realDt) {
    // The zone the listener was in is asked first; only when it has been left are the others
    // searched, a few a frame, so a level of many rooms costs no more a frame than a small one.
    constexpr size_t kZonesLookedAtAFrame = 8;
    if (!m_Current || !m_Current->Contains(listenerPos)) {
        m_Current = nullptr;
        const size_t n = m_Zones.size();
        for (size_t i = 0; i < std::min(n, kZonesLookedAtAFrame); ++i) {
            m_ZoneScan = (m_ZoneScan + 1) % n;
            if (m_Zones[m_ZoneScan]->isActiveAndEnabled() && m_Zones[m_ZoneScan]->Contains(listenerPos)) {
                m_Current = m_Zones[m_ZoneScan];
                break;
            }
        }
    }
    if (m_Current && m_Layers[0].zone != m_Current && m_Layers[1].zone != m_Current) {
        // The weaker layer takes the new room; the stronger one fades out under it.
        ZoneLayer& l = m_Layers[0].weight <= m_Layers[1].weight ? m_Layers[0] : m_Layers[1];
        StopVoice(l.tone);
        if (l.zone) l.zone->m_Weight = 0;
        l = ZoneLayer{};
        l.zone = m_Current;
        l.preset = m_Current->preset;
        l.toneVolume = m_Current->toneVolume;
        if (m_Device) {
            if (auto c = std::static_pointer_cast<const AudioClip>(m_Current->tone.asset); c && c->length > 0) {
                l.tone.clip = std::move(c);
                l.tone.active = true;
                l.tone.startFrame = m_World.time().frameCount;
            }
        }
    }
    const float step = realDt / kReverbFadeSeconds;
    for (ZoneLayer& l : m_Layers) {
        if (!l.zone) continue;
        l.weight = std::clamp(l.weight + (l.zone == m_Current ? step : -step), 0.f, 1.f);
        l.zone->m_Weight = l.weight;
        if (l.weight <= 0 && l.zone != m_Current) {
            StopVoice(l.tone);
            l = ZoneLayer{};
        }
    }
    if (!m_Device) return;
    m_Device->SetReverb(m_Layers[0].preset, m_Layers[0].weight, m_Layers[1].preset, m_Layers[1].weight);
    Mix mix;
    mix.loop = true;
    mix.advance = realDt;
    for (ZoneLayer& l : m_Layers) {
        mix.device.gain = m_MasterVolume * l.toneVolume * l.weight;
        StepVoice(l.tone, mix);
    }
}

} // namespace engine::audio
