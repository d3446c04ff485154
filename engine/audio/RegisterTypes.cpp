#include "engine/RegisterTypes.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/ComponentRegistry.h"

namespace engine::audio {

void RegisterAudioTypes(ComponentRegistry& registry) {
    registry.Add<AudioSource>("AudioSource");
    registry.Add<AudioListener>("AudioListener");
}

} // namespace engine::audio
