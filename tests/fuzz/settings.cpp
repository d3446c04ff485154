// The settings asset (Resources/Settings/GameSettings.json): records, lists and enums by name.
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "game/core/settings/SettingsManager.h"

using namespace game;

namespace {

bool LoadSettings(const uint8_t* data, size_t size, std::string& error) {
    GameSettings settings;
    return SettingsManager::Parse(fuzz::Text(data, size), "Resources/Settings/GameSettings.json", settings,
                                  error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    std::string error;
    // A refusal is a normal outcome and the input still returns 0. Refused aborts only when Parse
    // gave no message, so each failing path in the parser has to fill in the error string.
    if (!LoadSettings(data, size, error)) fuzz::Refused(error);
    return 0;
}
