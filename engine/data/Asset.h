#pragma once
// Assets: files under content/ loaded once per path and shared.
#include <memory>
#include <string>
#include <string_view>

#include "engine/data/Fields.h"

namespace engine {

class Asset {
public:
    virtual ~Asset() = default;
    std::string name; // file name without folder and extension
    std::string path; // as referenced, e.g. "Audio/door_open"
};

// Where a data reader gets the assets its fields name; a world's Assets is one.
class AssetSource {
public:
    // path is relative to content/ without extension ("Audio/door_open"); null, with why in
    // error, when it cannot be loaded.
    virtual std::shared_ptr<Asset> Load(std::string_view kind, const std::string& path,
                                        std::string& error) = 0;

protected:
    ~AssetSource() = default;
};

// A typed asset field. T declares `static constexpr const char* kAssetKind`.
template <class T>
struct AssetRef {
    static constexpr const char* Kind = T::kAssetKind;
    std::string path;
    std::shared_ptr<Asset> asset;

    T* Get() const { return static_cast<T*>(asset.get()); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return asset != nullptr; }
};

} // namespace engine
