#pragma once
// The process-wide settings: GameSettings is read once, on the first call of Instance(), from
// the content of the world that asked first, and stays for the rest of the process.
#include <memory>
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

    // Creates the manager, and so loads the asset through world's assets, on first use; later
    // calls return it whatever world they pass.
    static SettingsManager& Instance(engine::World& world);

    // Empty (all defaults, no records) when the load failed.
    const game::GameSettings& GameSettings() const { return m_Settings; }
    bool IsLoaded() const { return m_Error.empty(); }
    // Why the load failed, naming the file and the field; empty when it succeeded. A failure is
    // also reported to the world that loaded it as its content error, which ends the program.
    const std::string& LoadError() const { return m_Error; }

    // Reads and checks a settings resource; on failure out is left as default-constructed and
    // error names the file and the field.
    static bool Load(const engine::Assets& assets, const std::string& resourcePath, game::GameSettings& out,
                     std::string& error);
    // The same checks on text already read; fileName is for messages.
    static bool Parse(const std::string& text, const std::string& fileName, game::GameSettings& out,
                      std::string& error);

    // Forgets the loaded asset so the next Instance() loads again, from the world it is given.
    static void ForgetLoaded();

private:
    explicit SettingsManager(engine::World& world);

    game::GameSettings m_Settings;
    std::string m_Error;
};

} // namespace game
