/*
 * Makes the audio components known to the component registry by name, and ties .wav files to the
 * audio clip asset kind through a loader.
 */
#include "engine/RegisterTypes.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ReverbZone.h"
#include "engine/data/Assets.h"
#include "engine/data/ComponentRegistry.h"

namespace engine::audio {

void RegisterAudioTypes(ComponentRegistry& registry) {
    registry.Add<AudioSource>("AudioSource");
    registry.Add<AudioListener>("AudioListener");
    registry.Add<ReverbZone>("ReverbZone");
    // The lambda's return type turns LoadWav's result into the shared Asset pointer of the loader.
    Assets::RegisterKind(AudioClip::kAssetKind, ".wav",
                         [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
                             return LoadWav(file, error);
                         });
}

} // namespace engine::audio
