#include "game/core/settings/SettingsManager.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "engine/data/Assets.h"

namespace game {

namespace {
// A round cannot start without these; DEBUG is replaced by the director's own choice.
constexpr EDifficulty kRequiredDifficulties[] = {EDifficulty::Practice, EDifficulty::Easy,
                                                 EDifficulty::Normal, EDifficulty::Hard};
} // namespace

SettingsManager& SettingsManager::Of(engine::World& world) {
    if (SettingsManager* settings = world.services().Get<SettingsManager>()) return *settings;
    return world.services().Set(std::shared_ptr<SettingsManager>(new SettingsManager(world)));
}

SettingsManager::SettingsManager(engine::World& world) {
    // The world keeps the first content error; the program reports it and exits.
    if (!Load(world.assets(), kResourcePath, m_Settings, m_Error)) world.ReportContentError(m_Error);
}

namespace {
// A round cannot start without a record for each difficulty.
bool HasEveryDifficulty(const GameSettings& loaded, const std::string& fileName, std::string& error) {
    for (EDifficulty type : kRequiredDifficulties) {
        if (loaded.GetDifficultySettings(type)) continue;
        error = fileName + ": field 'Dificulties': no record for " + std::string(engine::EnumName(type));
        return false;
    }
    return true;
}
} // namespace

bool SettingsManager::Load(const engine::Assets& assets, const std::string& resourcePath, game::GameSettings& out,
                           std::string& error) {
    out = {};
    game::GameSettings loaded;
    if (!assets.LoadRecord(resourcePath, loaded, error) ||
        !HasEveryDifficulty(loaded, assets.ResourceFile(resourcePath, ".json").string(), error))
        return false;
    out = std::move(loaded);
    error.clear();
    return true;
}

bool SettingsManager::Parse(const std::string& text, const std::string& fileName, game::GameSettings& out,
                            std::string& error) {
    out = {};
    game::GameSettings loaded;
    if (!engine::Assets::ReadRecordText(text, fileName, loaded, error) ||
        !HasEveryDifficulty(loaded, fileName, error))
        return false;
    out = std::move(loaded);
    error.clear();
    return true;
}

} // namespace game
