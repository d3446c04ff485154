// The settings asset (Resources/Settings/GameSettings.json): records, lists and enums by name.
#include <string>

#include "engine/data/Assets.h"
#include "fuzz/support/FuzzSupport.h"
#include "game/core/settings/SettingsManager.h"

namespace {

// Resources read from files below a content folder: the scratch one, which holds only this.
bool LoadSettings(const uint8_t* data, size_t size, std::string& error) {
    static engine::Assets assets(fuzz::Scratch());
    fuzz::WriteScratch("Resources/Settings/GameSettings.json", data, size);
    GameSettings settings;
    return SettingsManager::Load(assets, SettingsManager::kResourcePath, settings, error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    std::string error;
    if (!LoadSettings(data, size, error)) fuzz::Refused(error);
    return 0;
}
