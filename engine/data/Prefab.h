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
};

} // namespace engine
