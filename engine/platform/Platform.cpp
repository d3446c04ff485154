/*
 * Answers the game's requests to the device. The language comes from the program's own setting or
 * else the environment, pages go to SDL after being recorded, and quitting is passed on to the
 * world.
 */
#include "engine/platform/Platform.h"

#include <cctype>
#include <cstdlib>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/world/World.h"

namespace engine {

std::string Platform::systemLanguage() const {
    if (!m_Language.empty()) return m_Language;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string s(v);
        if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) continue;
        std::string code;
        for (char c : s) {
            if (!std::isalpha(static_cast<unsigned char>(c))) break;
            code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // "de_DE.UTF-8" stops at the underscore and gives "de"; a three-letter code such as "fil"
        // is kept whole. With fewer than two letters the next variable is tried.
        if (code.size() >= 2) return code.substr(0, 2 == code.size() ? 2 : code.size() > 3 ? 2 : code.size());
    }
    return "en";
}

void Platform::OpenURL(const std::string& url) {
    m_Opened.push_back(url);
    log::Info(m_World, "open url " + url);
    // Never handed to a shell: a headless run only records it, a window asks the system's
    // browser through SDL.
    if (m_World.headless()) return;
    if (SDL_OpenURL(url.c_str()) != 0)
        log::Warning(m_World, "the page " + url + " cannot be opened: " + SDL_GetError());
}

void Platform::Quit() {
    m_World.RequestQuit();
}

} // namespace engine
