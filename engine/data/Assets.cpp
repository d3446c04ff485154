/*
 * Reads files under the content folder in two ways. Typed assets go through Load, which asks the
 * cache, then runs the loader registered for the kind and stores the result, so later calls share
 * one object. Text and JSON records are read afresh on each call, though a record's asset fields
 * load through the same Assets object. Both ways check the path before touching the disk, and a
 * failure comes back as null or false with the reason in error.
 */
#include "engine/data/Assets.h"

#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/data/Prefab.h"
#include "engine/data/detail/JsonFields.h"

namespace engine {

namespace {
struct Kind {
    std::string extension;
    Assets::Loader loader;
};
std::shared_ptr<Asset> LoadPrefabAsset(const std::filesystem::path& file, std::string& error) {
    return Prefab::Load(file, error);
}

// Prefabs are the data loader's own kind; the other areas register theirs with their types.
std::unordered_map<std::string, Kind>& Kinds() {
    // Built on the first call, so a registration that runs before main still finds it constructed.
    static std::unordered_map<std::string, Kind> kinds{{Prefab::kAssetKind, {".json", &LoadPrefabAsset}}};
    return kinds;
}
} // namespace

bool Assets::RegisterKind(std::string_view kind, std::string_view extension, Loader loader) {
    // A later registration of the same kind replaces the earlier one.
    Kinds()[std::string(kind)] = {std::string(extension), loader};
    return true;
}

bool Assets::IsSafeRelativePath(std::string_view path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "'" + std::string(path) + "' is refused: " + why;
        return false;
    };
    if (path.empty()) return fail("empty name");
    if (path.front() == '/') return fail("absolute path");
    if (path.find('\\') != std::string_view::npos) return fail("backslash in path");
    if (path.find('\0') != std::string_view::npos) return fail("NUL in path");
    size_t start = 0;
    // The <= gives a trailing slash its turn: for "a/" start becomes 2, the size, and the empty
    // part there is refused.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty()) return fail("empty path part");
        if (part == "..") return fail("'..' in path");
        if (part == ".") return fail("'.' in path");
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::filesystem::path Assets::ResourceFile(const std::string& resourcePath,
                                           std::string_view extension) const {
    return m_Content / "Resources" / (resourcePath + std::string(extension));
}

std::shared_ptr<Asset> Assets::Load(std::string_view kind, const std::string& path, std::string& error) {
    // The kind is part of the key, so one path can be held under two kinds. Only successful loads
    // are stored, so a hit has already passed the path check and a failed path is tried again next
    // time.
    const std::string key = std::string(kind) + ":" + path;
    if (auto it = m_Cache.find(key); it != m_Cache.end()) return it->second;
    auto k = Kinds().find(std::string(kind));
    if (k == Kinds().end()) {
        error = "no loader for assets of kind '" + std::string(kind) + "'";
        return nullptr;
    }
    if (!IsSafeRelativePath(path, &error)) return nullptr;
    // The extension is appended, not swapped: "door.v2" with ".wav" opens "door.v2.wav", and
    // stem() below gives back "door.v2".
    const std::filesystem::path file = m_Content / (path + k->second.extension);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        // A name the file system cannot hold is as missing as any other.
        error = file.string() + ": no such " + std::string(kind) + " asset" +
                (ec ? " (" + ec.message() + ")" : "");
        return nullptr;
    }
    std::shared_ptr<Asset> asset = k->second.loader(file, error);
    if (!asset) return nullptr;
    asset->path = path;
    asset->name = file.stem().string();
    m_Cache.emplace(key, asset);
    return asset;
}

bool Assets::LoadText(const std::string& resourcePath, std::string& text, std::string& error) const {
    if (!IsSafeRelativePath(resourcePath, &error)) return false;
    std::filesystem::path file = ResourceFile(resourcePath, "");
    std::error_code ec;
    // "notes.md" is read as named if it exists, otherwise "notes.md.txt" is tried; "notes" goes
    // straight to "notes.txt".
    if (!std::filesystem::path(resourcePath).has_extension() || !std::filesystem::exists(file, ec))
        file = ResourceFile(resourcePath, ".txt");
    return ReadWholeFile(file, text, error, "no such resource");
}

bool Assets::LoadRecord(const std::string& resourcePath, void* record, void (*reflect)(void*, Fields&),
                        std::string& error) const {
    if (!IsSafeRelativePath(resourcePath, &error)) return false;
    const std::filesystem::path file = ResourceFile(resourcePath, ".json");
    std::string text;
    if (!ReadWholeFile(file, text, error, "no such resource")) return false;
    // The cast is needed because assets named by the record's fields may enter this object's
    // cache.
    return ReadRecordText(text, file.string(), record, reflect, const_cast<Assets*>(this), error);
}

bool Assets::ReadRecordText(const std::string& text, const std::string& fileName, void* record,
                            void (*reflect)(void*, Fields&), Assets* assets, std::string& error) {
    nlohmann::json doc;
    if (!ParseJson(text, fileName, doc, error)) return false;
    // Errors thrown while reading become false plus a message with the file name. Nothing here
    // restores the record, so its contents are not to be relied on after a failure.
    try {
        JsonReader r(doc, nullptr, assets);
        reflect(record, r);
        r.CheckAllUsed();
    } catch (const DataError& e) {
        error = fileName + ": " + e.what();
        return false;
    } catch (const nlohmann::json::exception& e) {
        error = fileName + ": " + e.what();
        return false;
    }
    return true;
}

} // namespace engine
