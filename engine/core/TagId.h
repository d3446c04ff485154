#pragma once
// A tag's number: the same name gets the same number in every world of the process, so objects
// compare tags as integers where a hot path asks.
#include <string_view>

namespace engine {

struct TagId {
    int value = 0; // 0 is "Untagged"
    // Interns the name on first sight (under a lock: worlds run on several threads).
    static TagId Of(std::string_view name);
    bool operator==(const TagId&) const = default;
};

} // namespace engine
