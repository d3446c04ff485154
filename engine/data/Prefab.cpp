/*
 * Turns prefab text into a shared Prefab that holds the parsed JSON tree and the file name. Load
 * reads the file and hands its text to Parse; both return null with error set on failure.
 */
#include "engine/data/Prefab.h"

#include "engine/data/detail/JsonFields.h"
#include "engine/data/detail/PrefabData.h"

namespace engine {

using nlohmann::json;

std::shared_ptr<Prefab> Prefab::Load(const std::filesystem::path& file, std::string& error) {
    std::string text;
    if (!ReadWholeFile(file, text, error)) return nullptr;
    return Parse(text, file.string(), error);
}

std::shared_ptr<Prefab> Prefab::Parse(const std::string& text, const std::string& fileName,
                                      std::string& error) {
    json doc;
    if (!ParseJson(text, fileName, doc, error)) return nullptr;
    if (!doc.is_object()) {
        error = fileName + ": a prefab is one object, found " + doc.dump().substr(0, 40);
        return nullptr;
    }
    auto p = std::make_shared<Prefab>();
    // Filled through a non-const pointer first, because Prefab::data points to const.
    auto data = std::make_shared<PrefabData>();
    data->root = std::move(doc);
    p->data = std::move(data);
    p->file = fileName;
    return p;
}

} // namespace engine
