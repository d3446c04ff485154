#pragma once
// A prefab: an object tree stored under content/Prefabs/, instantiated any number of times.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/data/Asset.h"

namespace engine {

struct PrefabData; // the parsed file, private to the data loader

class Prefab final : public Asset {
public:
    static constexpr const char* kAssetKind = "Prefab";

    // Loads a prefab file (the "Prefab" asset kind).
    static std::shared_ptr<Prefab> Load(const std::filesystem::path& file, std::string& error);
    // Reads a prefab from text already read; its objects are checked when it is placed.
    static std::shared_ptr<Prefab> Parse(const std::string& text, const std::string& fileName,
                                         std::string& error);

    std::shared_ptr<const PrefabData> data;
    std::string file; // for error messages

    // A prefab named by data is built once on trial when that data loads, so bad values in it
    // are refused then rather than when the game first makes it.
    mutable bool tried = false;
    mutable std::string problem; // why the trial failed; empty when it built
};

} // namespace engine
