#pragma once
// Named physics layers and tags, read from content/Project/layers.json and tags.json.
// Names are resolved once (at initialisation); masks are plain bit sets after that.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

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

    // The mask of the named layers; an unknown name adds nothing and logs a warning.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
};

class Layers {
public:
    // The layer index of a name, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // The name of a layer, or empty for an unnamed or out-of-range index.
    static const std::string& LayerToName(int layer);

    // Reads <projectDir>/layers.json. A missing file keeps the built-in table; a bad one keeps
    // it too and returns false with a message naming the file and the entry.
    static bool Load(const std::filesystem::path& projectDir, std::string& error);
    // Reads the table from text already read (the file name is for messages); the table
    // changes only when the whole text is right.
    static bool LoadText(const std::string& text, const std::string& fileName, std::string& error);
};

class Tags {
public:
    static bool IsDefined(std::string_view tag);
    static int Count();
    static const std::string& Get(int index);
    // Reads <projectDir>/tags.json, as Layers::Load does.
    static bool Load(const std::filesystem::path& projectDir, std::string& error);
    static bool LoadText(const std::string& text, const std::string& fileName, std::string& error);
};

} // namespace engine::physics
