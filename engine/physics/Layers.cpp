#include "engine/physics/Layers.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Log.h"

namespace engine::physics {

namespace {

using nlohmann::json;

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

Layers::Layers(Trace* trace) : m_Trace(trace) {
    m_Names[0] = "Default";
}

LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) const {
    uint32_t bits = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        if (layer < 0)
            log::Warning(m_Trace, "physics: no layer named '" + std::string(n) + "'");
        else
            bits |= 1u << layer;
    }
    return LayerMask(bits);
}

int Layers::NameToLayer(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (m_Names[i] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) const {
    static const std::string none;
    if (layer < 0 || layer >= kLayerCount) return none;
    return m_Names[layer];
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
    std::string loaded[kLayerCount];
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
        std::string& slot = loaded[it->get<int>()];
        if (!slot.empty()) {
            error = where + "layer '" + name + "': index " + std::to_string(it->get<int>()) +
                    " is already '" + slot + "'";
            return false;
        }
        slot = name;
    }
    std::copy(std::begin(loaded), std::end(loaded), std::begin(m_Names));
    return true;
}

Tags::Tags() : m_Tags{"Untagged"} {}

bool Tags::IsDefined(std::string_view tag) const {
    for (const std::string& t : m_Tags)
        if (t == tag) return true;
    return false;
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
    m_Tags = std::move(tags);
    return true;
}

} // namespace engine::physics
