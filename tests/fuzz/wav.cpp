// WAV files (Audio/<name>.wav): RIFF chunks, then PCM, float or compressed samples.
#include <span>
#include <string>

#include "engine/audio/AudioClip.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

bool ParseSound(std::span<const uint8_t> bytes, engine::audio::AudioClip& clip, std::string& error) {
    return engine::audio::ParseWav(bytes, clip, error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    std::string error;
    engine::audio::AudioClip clip;
    if (!ParseSound({data, size}, clip, error)) {
        fuzz::Refused(error);
        return 0;
    }
    // Mixing trusts these: a rate, one or two channels, whole frames of interleaved samples.
    if (clip.channels < 1 || clip.channels > 2 || clip.sampleRate <= 0)
        fuzz::Fail("an accepted sound with no valid format");
    if (clip.samples.size() % static_cast<size_t>(clip.channels) != 0)
        fuzz::Fail("a partial frame of samples");
    return 0;
}
