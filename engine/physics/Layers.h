#pragma once
// Named physics layers and tags, read from content/Project/layers.json and tags.json.
// Each world reads its own project's tables when it is made. Names are resolved once (at
// initialisation); masks are plain bit sets after that.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Trace;
}

namespace engine::physics {

inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

// A set of layers: bit i stands for layer i.
struct LayerMask {
    uint32_t value = kAllLayers;

    constexpr LayerMask() = default;
    constexpr LayerMask(uint32_t bits) : value(bits) {}
    constexpr operator uint32_t() const { return value; }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < kLayerCount && (value >> layer) & 1u;
    }
};

// One world's layer names. Before a project file is read only "Default" (layer 0) is named.
class Layers {
public:
    // Warnings about unknown names go to trace (the world's); null for none.
    explicit Layers(Trace* trace = nullptr);

    // The layer index of a name, or -1 when no layer has that name.
    int NameToLayer(std::string_view name) const;
    // The name of a layer, or empty for an unnamed or out-of-range index.
    const std::string& LayerToName(int layer) const;
    // The mask of the named layers; an unknown name adds nothing and logs a warning.
    LayerMask GetMask(std::initializer_list<std::string_view> names) const;
    // Layers whose trigger volumes also pair with static geometry. None by default: a trigger
    // is for what moves, and one that needs the walls (for sight) casts rays at them instead.
    LayerMask triggersMeetStatic() const { return m_TriggersMeetStatic; }
    void SetTriggersMeetStatic(LayerMask mask) { m_TriggersMeetStatic = mask; }

    // Reads <projectDir>/layers.json. A missing file keeps the table as it is; a bad one keeps
    // it too and returns false with a message naming the file and the entry.
    bool Load(const std::filesystem::path& projectDir, std::string& error);
    // Reads the table from text already read (the file name is for messages); the table
    // changes only when the whole text is right.
    bool LoadText(const std::string& text, const std::string& fileName, std::string& error);

private:
    std::string m_Names[kLayerCount];
    LayerMask m_TriggersMeetStatic{0u};
    Trace* m_Trace;
};

// One world's tags. Before a project file is read only "Untagged" is defined.
class Tags {
public:
    Tags();

    bool IsDefined(std::string_view tag) const;
    int Count() const { return static_cast<int>(m_Tags.size()); }
    const std::string& Get(int index) const { return m_Tags.at(static_cast<size_t>(index)); }
    // Reads <projectDir>/tags.json, as Layers::Load does.
    bool Load(const std::filesystem::path& projectDir, std::string& error);
    bool LoadText(const std::string& text, const std::string& fileName, std::string& error);

private:
    std::vector<std::string> m_Tags;
};

} // namespace engine::physics
