#pragma once
// Resources by path below content/Resources/, for process-wide services that have no world at
// hand (settings, texts). They read through the running world's assets.
#include <string>

#include "engine/data/Assets.h"

namespace engine {

class Resources {
public:
    // "Settings/GameSettings" reads content/Resources/Settings/GameSettings.json.
    template <class T>
    static bool LoadRecord(const std::string& path, T& record, std::string& error) {
        Assets* a = Current();
        if (!a) {
            error = "no content loaded";
            return false;
        }
        return a->LoadRecord(path, record, error);
    }
    // "Texts/de" reads content/Resources/Texts/de.txt.
    static bool LoadText(const std::string& path, std::string& text, std::string& error);

    static Assets* Current();
    static void SetCurrent(Assets* assets);
};

} // namespace engine
