#include "engine/physics/Layers.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Log.h"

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

bool ReadJson(const std::filesystem::path& file, json& out, bool& missing, std::string& error) {
    std::ifstream in(file);
    missing = !in;
    if (missing) return false;
    try {
        out = json::parse(in);
    } catch (const json::exception& e) {
        error = file.string() + ": not valid JSON: " + e.what();
        return false;
    }
    return true;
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
    json root;
    bool missing = false;
    if (!ReadJson(file, root, missing, error)) return missing;
    const std::string where = file.string() + ": ";
    if (!root.is_object() || !root.contains("layers") || !root["layers"].is_object()) {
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
        if (!it->is_number_integer() || it->get<int>() < 0 || it->get<int>() >= kLayerCount) {
            error = where + "layer '" + name + "': expected an index in [0, 31]";
            return false;
        }
        std::string& slot = loaded.names[it->get<int>()];
        if (!slot.empty()) {
            error = where + "layer '" + name + "': index " + std::to_string(it->get<int>()) +
                    " is already '" + slot + "'";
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
    json root;
    bool missing = false;
    if (!ReadJson(file, root, missing, error)) return missing;
    const std::string where = file.string() + ": ";
    if (!root.is_object() || !root.contains("tags") || !root["tags"].is_array()) {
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
