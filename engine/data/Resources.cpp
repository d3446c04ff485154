/*
 * Hands process-wide callers the Assets last given to SetCurrent; the pointer is not owned and
 * must be replaced before that object dies.
 */
#include "engine/data/Resources.h"

namespace engine {

namespace {
Assets* s_Current = nullptr;
}

Assets* Resources::Current() {
    return s_Current;
}
void Resources::SetCurrent(Assets* assets) {
    s_Current = assets;
}

bool Resources::LoadText(const std::string& path, std::string& text, std::string& error) {
    if (!s_Current) {
        error = "no content loaded";
        return false;
    }
    return s_Current->LoadText(path, text, error);
}

} // namespace engine
