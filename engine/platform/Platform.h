#pragma once
// What the game asks of the device: its language, opening a page, quitting.
#include <string>
#include <vector>

namespace engine {

class World;

class Platform {
public:
    explicit Platform(World& world) : m_World(world) {}

    // A two-letter language code, lower case ("de"): the one set by the program (--language),
    // else from LC_ALL, LC_MESSAGES or LANG, else "en".
    std::string systemLanguage() const;
    void SetLanguage(std::string code) { m_Language = std::move(code); }

    // The controller family the program was asked for ("touch", "gamepad" or "keyboard"); empty
    // when none was.
    const std::string& controller() const { return m_Controller; }
    void SetController(std::string c) { m_Controller = std::move(c); }

    // Opens a web page in the user's browser; headless runs only log it.
    void OpenURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return m_Opened; }
    void Quit();

private:
    World& m_World;
    std::string m_Language;
    std::string m_Controller;
    std::vector<std::string> m_Opened;
};

} // namespace engine
