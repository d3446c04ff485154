/*
 * Interns tag names in one process-wide list whose index is the number; entries are never dropped,
 * so a number stays good.
 */
#include "engine/core/TagId.h"

#include <mutex>
#include <string>
#include <vector>

namespace engine {

TagId TagId::Of(std::string_view name) {
    static std::mutex lock;
    static std::vector<std::string> names{"Untagged"};
    std::lock_guard<std::mutex> hold(lock);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return TagId{static_cast<int>(i)};
    names.emplace_back(name);
    return TagId{static_cast<int>(names.size()) - 1};
}

} // namespace engine
