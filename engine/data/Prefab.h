#pragma once
// A prefab: an object tree stored under content/Prefabs/, instantiated any number of times.
#include <memory>

#include "engine/data/Asset.h"

namespace engine {

class Prefab final : public Asset {
public:
    static constexpr const char* kAssetKind = "Prefab";
    struct Data; // the parsed file, private to the loader
    std::shared_ptr<const Data> data;
    std::string file; // for error messages

    // A prefab named by data is built once on trial when that data loads, so bad values in it
    // are refused then rather than when the game first makes it.
    mutable bool tried = false;
    mutable std::string problem; // why the trial failed; empty when it built
};

} // namespace engine
