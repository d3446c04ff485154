/*
 * Turns the project's JSON into layer and tag tables and answers lookups by name, index and mask.
 * Both Load methods take the same path: ReadProjectFile fetches the text, then LoadText parses it,
 * checks it and fills local tables. The members are assigned only after the last check, so any
 * earlier return leaves the old table whole. An accepted file replaces the table rather than
 * adding to it. Layer lookups scan the 32 name slots, where an empty string marks an unnamed
 * layer, so the loaders refuse empty names.
 */
#include "engine/physics/Layers.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/detail/JsonFields.h"

namespace engine::physics {

namespace {

using nlohmann::json;

// A project file that is not there keeps the table; one that is there must be right.
bool ReadProjectFile(const std::filesystem::path& file, std::string& text, bool& missing,
                     std::string& error) {
    std::error_code ec;
    // With an error code exists does not throw; a path that cannot be queried counts as missing.
    missing = !std::filesystem::exists(file, ec);
    return !missing && ReadWholeFile(file, text, error);
}

} // namespace

Layers::Layers(Trace* trace) : m_Trace(trace) {
    m_Names[0] = "Default";
}

LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) const {
    // Starts from no bits, so an empty list gives an empty mask, unlike a default LayerMask, which
    // holds all layers. Names on layers 0 and 3 give 1 | 8 = 9.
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
    // Unnamed slots hold empty strings, so without this check an empty name would match the first
    // of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (m_Names[i] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) const {
    // Static, because the caller gets a reference that must outlive this call.
    static const std::string none;
    if (layer < 0 || layer >= kLayerCount) return none;
    return m_Names[layer];
}

bool Layers::Load(const std::filesystem::path& projectDir, std::string& error) {
    const std::filesystem::path file = projectDir / "layers.json";
    std::string text;
    bool missing = false;
    // False here means either no file or a failed read; returning missing makes the first a
    // success and the second a failure with error set.
    if (!ReadProjectFile(file, text, missing, error)) return missing;
    return LoadText(text, file.string(), error);
}

bool Layers::LoadText(const std::string& text, const std::string& fileName, std::string& error) {
    json root;
    if (!ParseJson(text, fileName, root, error)) return false;
    const std::string where = fileName + ": ";
    if (!root.is_object() || !root.contains("layers") || !root["layers"].is_object()) {
        error = where + "expected {\"layers\": {\"Name\": index, ...}}";
        return false;
    }
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "layers" && it.key() != "triggersMeetStatic") {
            error = where + "unknown key '" + it.key() + "' (expected \"layers\" and \"triggersMeetStatic\")";
            return false;
        }
    // Starts with every slot unnamed, "Default" included, so layer 0 keeps a name only if the file
    // gives it one.
    std::string loaded[kLayerCount];
    for (auto it = root["layers"].begin(); it != root["layers"].end(); ++it) {
        const std::string& name = it.key();
        if (name.empty()) {
            error = where + "a layer with an empty name";
            return false;
        }
        int index = -1;
        // The range check must come before index picks a slot here and before a layer number is
        // used as a shift below.
        if (!FitsInt(*it, index) || index < 0 || index >= kLayerCount) {
            error = where + "layer '" + name + "': expected an index in [0, 31], found " +
                    it->dump().substr(0, 40);
            return false;
        }
        std::string& slot = loaded[index];
        if (!slot.empty()) {
            error =
                where + "layer '" + name + "': index " + std::to_string(index) + " is already '" + slot + "'";
            return false;
        }
        slot = name;
    }
    uint32_t meetStatic = 0;
    if (root.contains("triggersMeetStatic")) {
        const json& list = root["triggersMeetStatic"];
        if (!list.is_array()) {
            error = where + "triggersMeetStatic: expected a list of layer names";
            return false;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            // A name that is not found gives the end position, 32, the same value a non-string
            // entry gets. The test below checks for 32 first, so loaded is not read past its end.
            // An empty string finds the first unnamed slot and is caught by the empty() half.
            const int layer = list[i].is_string()
                                  ? int(std::find(std::begin(loaded), std::end(loaded), list[i].get<std::string>()) -
                                        std::begin(loaded))
                                  : kLayerCount;
            if (layer >= kLayerCount || loaded[layer].empty()) {
                error = where + "triggersMeetStatic[" + std::to_string(i) + "]: " + list[i].dump().substr(0, 40) +
                        " is not a layer named in \"layers\"";
                return false;
            }
            meetStatic |= 1u << layer;
        }
    }
    std::copy(std::begin(loaded), std::end(loaded), std::begin(m_Names));
    // Also set when the key is absent, so loading a file without it resets the mask to none.
    m_TriggersMeetStatic = meetStatic;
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
        // Compares with the tags accepted so far, so the message points at the second occurrence.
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
    // ["Player", "Enemy"] becomes Untagged, Player, Enemy, and an empty list becomes just
    // Untagged. A list that already has it keeps its own order, so index 0 need not be "Untagged".
    if (!hasUntagged) tags.insert(tags.begin(), "Untagged");
    m_Tags = std::move(tags);
    return true;
}

} // namespace engine::physics
