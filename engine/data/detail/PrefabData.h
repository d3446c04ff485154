#pragma once
// A prefab file as parsed: what its loader reads and the scene builder builds from.
#include <nlohmann/json.hpp>

namespace engine {

struct PrefabData {
    nlohmann::json root;
};

} // namespace engine
