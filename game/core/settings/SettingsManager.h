#pragma once
// A world's settings: its GameSettings is read once, on the world's first call of Of(), from that
// world's content, and stays for the world's life. Each world has its own.
#include <string>

#include "game/core/settings/GameSettings.h"

namespace engine {
class Assets;
class World;
} // namespace engine

namespace game {

class SettingsManager {
public:
    static constexpr const char* kResourcePath = "Settings/GameSettings";

    // The world's settings: the first call for a world makes its manager, and so loads the asset
    // through that world's assets; later calls for that world return the same manager.
    static SettingsManager& Of(engine::World& world);

    // Empty (all defaults, no records) when the load failed.
    const game::GameSettings& GameSettings() const { return m_Settings; }
    bool IsLoaded() const { return m_Error.empty(); }
    // Why the load failed, naming the file and the field; empty when it succeeded. A failure is
    // also reported to the world as its content error, which ends the program.
    const std::string& LoadError() const { return m_Error; }

    // Reads and checks a settings resource; on failure out is left as default-constructed and
    // error names the file and the field.
    static bool Load(const engine::Assets& assets, const std::string& resourcePath, game::GameSettings& out,
                     std::string& error);
    // The same checks on text already read; fileName is for messages.
    static bool Parse(const std::string& text, const std::string& fileName, game::GameSettings& out,
                      std::string& error);

private:
    explicit SettingsManager(engine::World& world);

    game::GameSettings m_Settings;
    std::string m_Error;
};

} // namespace game
