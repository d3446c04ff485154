#include "engine/platform/Platform.h"

#include <cctype>
#include <cstdlib>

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
        if (code.size() >= 2) return code.substr(0, 2 == code.size() ? 2 : code.size() > 3 ? 2 : code.size());
    }
    return "en";
}

void Platform::OpenURL(const std::string& url) {
    m_Opened.push_back(url);
    // Never handed to a shell: the headless build only records it, play opens it through SDL.
    log::Info(m_World, "open url " + url);
}

void Platform::Quit() {
    m_World.RequestQuit();
}

} // namespace engine
