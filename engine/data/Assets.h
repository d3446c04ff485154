#pragma once
// Assets under content/, loaded once per path, and the resources below content/Resources/.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/data/Asset.h"

namespace engine {

class Assets final : public AssetSource {
public:
    // A loader reads one file; on failure it returns null and says why in error.
    using Loader = std::shared_ptr<Asset> (*)(const std::filesystem::path& file, std::string& error);
    // Registers how to load a kind of asset, and the file extension it is stored with (".wav").
    static bool RegisterKind(std::string_view kind, std::string_view extension, Loader loader);

    explicit Assets(std::filesystem::path contentDir) : m_Content(std::move(contentDir)) {}

    // path is relative to content/ without extension ("Audio/door_open").
    std::shared_ptr<Asset> Load(std::string_view kind, const std::string& path, std::string& error) override;
    template <class T>
    std::shared_ptr<T> Load(const std::string& path, std::string& error) {
        return std::static_pointer_cast<T>(Load(T::kAssetKind, path, error));
    }

    // Resources: paths below content/Resources/ without extension ("Settings/GameSettings").
    // Text of a ".txt" resource (or of the exact file when the path has an extension).
    bool LoadText(const std::string& resourcePath, std::string& text, std::string& error) const;
    // Reads a ".json" resource into a record described by reflect; every field must be known.
    bool LoadRecord(const std::string& resourcePath, void* record, void (*reflect)(void*, Fields&),
                    std::string& error) const;
    template <class T>
    bool LoadRecord(const std::string& resourcePath, T& record, std::string& error) const {
        return LoadRecord(
            resourcePath, &record, [](void* r, Fields& f) { static_cast<T*>(r)->Reflect(f); }, error);
    }

    // Reads a record from JSON text already read (the file name is for messages); assets may be
    // null when the record has no asset fields.
    static bool ReadRecordText(const std::string& text, const std::string& fileName, void* record,
                               void (*reflect)(void*, Fields&), Assets* assets, std::string& error);
    template <class T>
    static bool ReadRecordText(const std::string& text, const std::string& fileName, T& record,
                               std::string& error) {
        return ReadRecordText(
            text, fileName, &record, [](void* r, Fields& f) { static_cast<T*>(r)->Reflect(f); }, nullptr,
            error);
    }

    // A relative path without "..", absolute parts, backslashes or empty parts.
    static bool IsSafeRelativePath(std::string_view path, std::string* error = nullptr);

    const std::filesystem::path& contentDir() const { return m_Content; }
    std::filesystem::path ResourceFile(const std::string& resourcePath, std::string_view extension) const;

private:
    std::filesystem::path m_Content;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> m_Cache;
};

} // namespace engine
