/*
 * Gives up to two rooms their reverb at once, each through its own pair of effect and auxiliary
 * slot, with the slot gains making the cross-fade. Create must succeed on the current context
 * before Set has any effect, and m_Count bounds the loops and the slot numbers Set accepts. Set
 * compares with the preset and weight it last wrote, so repeating the same values costs no OpenAL
 * calls. Destroy needs that same context and has to come after the sources that send to the slots
 * are gone.
 */
#define AL_ALEXT_PROTOTYPES
#include "engine/audio/OpenAlReverb.h"

#include <AL/alext.h>
#include <AL/efx-presets.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>

namespace engine::audio {

namespace {

// Set does not ask for None, so the generic room answers only for a value the switch does not
// know.
EFXEAXREVERBPROPERTIES PresetOf(ReverbPreset p) {
    switch (p) {
    case ReverbPreset::WoodenRoom: return EFX_REVERB_PRESET_WOODEN_SMALLROOM;
    case ReverbPreset::StoneCorridor: return EFX_REVERB_PRESET_STONECORRIDOR;
    case ReverbPreset::Cellar: return EFX_REVERB_PRESET_STONEROOM;
    case ReverbPreset::Crypt: return EFX_REVERB_PRESET_DOME_TOMB;
    case ReverbPreset::None: break;
    }
    return EFX_REVERB_PRESET_GENERIC;
}

void Load(ALuint effect, const EFXEAXREVERBPROPERTIES& r) {
    // The type comes first, because the parameters below exist only on an effect of this type.
    alEffecti(effect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    alEffectf(effect, AL_EAXREVERB_DENSITY, r.flDensity);
    alEffectf(effect, AL_EAXREVERB_DIFFUSION, r.flDiffusion);
    alEffectf(effect, AL_EAXREVERB_GAIN, r.flGain);
    alEffectf(effect, AL_EAXREVERB_GAINHF, r.flGainHF);
    alEffectf(effect, AL_EAXREVERB_GAINLF, r.flGainLF);
    alEffectf(effect, AL_EAXREVERB_DECAY_TIME, r.flDecayTime);
    alEffectf(effect, AL_EAXREVERB_DECAY_HFRATIO, r.flDecayHFRatio);
    alEffectf(effect, AL_EAXREVERB_DECAY_LFRATIO, r.flDecayLFRatio);
    alEffectf(effect, AL_EAXREVERB_REFLECTIONS_GAIN, r.flReflectionsGain);
    alEffectf(effect, AL_EAXREVERB_REFLECTIONS_DELAY, r.flReflectionsDelay);
    alEffectfv(effect, AL_EAXREVERB_REFLECTIONS_PAN, r.flReflectionsPan);
    alEffectf(effect, AL_EAXREVERB_LATE_REVERB_GAIN, r.flLateReverbGain);
    alEffectf(effect, AL_EAXREVERB_LATE_REVERB_DELAY, r.flLateReverbDelay);
    alEffectfv(effect, AL_EAXREVERB_LATE_REVERB_PAN, r.flLateReverbPan);
    alEffectf(effect, AL_EAXREVERB_ECHO_TIME, r.flEchoTime);
    alEffectf(effect, AL_EAXREVERB_ECHO_DEPTH, r.flEchoDepth);
    alEffectf(effect, AL_EAXREVERB_MODULATION_TIME, r.flModulationTime);
    alEffectf(effect, AL_EAXREVERB_MODULATION_DEPTH, r.flModulationDepth);
    alEffectf(effect, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, r.flAirAbsorptionGainHF);
    alEffectf(effect, AL_EAXREVERB_HFREFERENCE, r.flHFReference);
    alEffectf(effect, AL_EAXREVERB_LFREFERENCE, r.flLFReference);
    alEffectf(effect, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, r.flRoomRolloffFactor);
    alEffecti(effect, AL_EAXREVERB_DECAY_HFLIMIT, r.iDecayHFLimit);
}

} // namespace

bool OpenAlReverb::Create(int slots) {
    m_Count = std::clamp(slots, 0, 2);
    // Clears an error left by earlier calls, so the check below judges these calls alone.
    alGetError();
    alGenEffects(m_Count, m_Effects);
    alGenAuxiliaryEffectSlots(m_Count, m_Slots);
    for (int i = 0; i < m_Count; ++i) {
        // Slots start silent, and are heard once Set gives them a weight.
        alAuxiliaryEffectSlotf(m_Slots[i], AL_EFFECTSLOT_GAIN, 0);
        alAuxiliaryEffectSloti(m_Slots[i], AL_EFFECTSLOT_AUXILIARY_SEND_AUTO, AL_FALSE);
    }
    if (alGetError() != AL_NO_ERROR) {
        Destroy();
        return false;
    }
    return m_Count > 0;
}

void OpenAlReverb::Destroy() {
    // Makes a second call harmless, as m_Count is 0 after the first.
    if (m_Count == 0) return;
    for (int i = 0; i < m_Count; ++i)
        alAuxiliaryEffectSloti(m_Slots[i], AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
    alDeleteAuxiliaryEffectSlots(m_Count, m_Slots);
    alDeleteEffects(m_Count, m_Effects);
    m_Count = 0;
}

void OpenAlReverb::Set(int i, ReverbPreset preset, float weight) {
    if (i < 0 || i >= m_Count) return;
    if (preset != m_Loaded[i]) {
        m_Loaded[i] = preset;
        if (preset == ReverbPreset::None) {
            alAuxiliaryEffectSloti(m_Slots[i], AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
        } else {
            Load(m_Effects[i], PresetOf(preset));
            // A slot copies the effect's parameters when it is attached, so it has to be attached
            // again after each Load to be heard.
            alAuxiliaryEffectSloti(m_Slots[i], AL_EFFECTSLOT_EFFECT, static_cast<ALint>(m_Effects[i]));
        }
    }
    const float w = preset == ReverbPreset::None ? 0.f : std::clamp(weight, 0.f, 1.f);
    // m_Weight starts at -1, so the first weight is written even when it is 0. Later changes of
    // 0.0001 or less are skipped.
    if (std::abs(w - m_Weight[i]) > 1e-4f) {
        m_Weight[i] = w;
        alAuxiliaryEffectSlotf(m_Slots[i], AL_EFFECTSLOT_GAIN, w);
    }
}

} // namespace engine::audio
