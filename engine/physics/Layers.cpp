#include "engine/physics/Layers.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/detail/JsonFields.h"

namespace engine::physics {

namespace {

using nlohmann::json;

struct LayerTable {
    std::string names[kLayerCount];
    LayerTable() {
        // The same table as the project's layers.json, so a world without content still works.
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "Ignore Raycast";
        names[4] = "Water";
        names[5] = "UI";
        names[8] = "Interact";
        names[9] = "Player";
        names[10] = "AI Body Part";
    }
};

LayerTable& Table() {
    static LayerTable table;
    return table;
}

std::vector<std::string>& TagList() {
    static std::vector<std::string> tags{"Untagged",   "Respawn",    "Finish",         "EditorOnly",
                                         "MainCamera", "Player",     "GameController", "Head",
                                         "Upper Body", "Lower Body", "Weapon"};
    return tags;
}

// A project file that is not there keeps the built-in table; one that is there must be right.
bool ReadProjectFile(const std::filesystem::path& file, std::string& text, bool& missing,
                     std::string& error) {
    std::error_code ec;
    missing = !std::filesystem::exists(file, ec);
    return !missing && ReadWholeFile(file, text, error);
}

} // namespace

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t bits = 0;
    for (std::string_view n : names) {
        const int layer = Layers::NameToLayer(n);
        if (layer < 0)
            log::Warning("physics: no layer named '" + std::string(n) + "'");
        else
            bits |= 1u << layer;
    }
    return LayerMask(bits);
}

int Layers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const LayerTable& t = Table();
    for (int i = 0; i < kLayerCount; ++i)
        if (t.names[i] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string none;
    if (layer < 0 || layer >= kLayerCount) return none;
    return Table().names[layer];
}

bool Layers::Load(const std::filesystem::path& projectDir, std::string& error) {
    const std::filesystem::path file = projectDir / "layers.json";
    std::string text;
    bool missing = false;
    if (!ReadProjectFile(file, text, missing, error)) return missing;
    return LoadText(text, file.string(), error);
}

bool Layers::LoadText(const std::string& text, const std::string& fileName, std::string& error) {
    json root;
    if (!ParseJson(text, fileName, root, error)) return false;
    const std::string where = fileName + ": ";
    if (!root.is_object() || root.size() != 1 || !root.contains("layers") || !root["layers"].is_object()) {
        error = where + "expected {\"layers\": {\"Name\": index, ...}}";
        return false;
    }
    LayerTable loaded;
    for (std::string& n : loaded.names)
        n.clear();
    for (auto it = root["layers"].begin(); it != root["layers"].end(); ++it) {
        const std::string& name = it.key();
        if (name.empty()) {
            error = where + "a layer with an empty name";
            return false;
        }
        int index = -1;
        if (!FitsInt(*it, index) || index < 0 || index >= kLayerCount) {
            error = where + "layer '" + name + "': expected an index in [0, 31], found " +
                    it->dump().substr(0, 40);
            return false;
        }
        std::string& slot = loaded.names[index];
        if (!slot.empty()) {
            error =
                where + "layer '" + name + "': index " + std::to_string(index) + " is already '" + slot + "'";
            return false;
        }
        slot = name;
    }
    Table() = loaded;
    return true;
}

bool Tags::IsDefined(std::string_view tag) {
    for (const std::string& t : TagList())
        if (t == tag) return true;
    return false;
}

int Tags::Count() {
    return static_cast<int>(TagList().size());
}

const std::string& Tags::Get(int index) {
    return TagList().at(static_cast<size_t>(index));
}

bool Tags::Load(const std::filesystem::path& projectDir, std::string& error) {
    const std::filesystem::path file = projectDir / "tags.json";
    std::string text;
    bool missing = false;
    if (!ReadProjectFile(file, text, missing, error)) return missing;
    return LoadText(text, file.string(), error);
}

bool Tags::LoadText(const std::string& text, const std::string& fileName, std::string& error) {
    json root;
    if (!ParseJson(text, fileName, root, error)) return false;
    const std::string where = fileName + ": ";
    if (!root.is_object() || root.size() != 1 || !root.contains("tags") || !root["tags"].is_array()) {
        error = where + "expected {\"tags\": [\"Name\", ...]}";
        return false;
    }
    std::vector<std::string> tags;
    for (size_t i = 0; i < root["tags"].size(); ++i) {
        const json& t = root["tags"][i];
        if (!t.is_string() || t.get<std::string>().empty()) {
            error = where + "tags[" + std::to_string(i) + "]: expected a non-empty string";
            return false;
        }
        for (const std::string& seen : tags)
            if (seen == t.get<std::string>()) {
                error = where + "tags[" + std::to_string(i) + "]: '" + seen + "' is listed twice";
                return false;
            }
        tags.push_back(t.get<std::string>());
    }
    // Every object starts "Untagged"; the list must keep it.
    bool hasUntagged = false;
    for (const std::string& t : tags)
        hasUntagged |= t == "Untagged";
    if (!hasUntagged) tags.insert(tags.begin(), "Untagged");
    TagList() = std::move(tags);
    return true;
}

} // namespace engine::physics
