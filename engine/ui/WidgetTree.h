#pragma once
// The widgets of a frame as a JSON file, for checks that read a picture beside what was meant to
// be on it: every active object in drawing order, its rectangle in window pixels
// (top left origin), the alpha its groups leave it, and what its image, text and control hold as
// the last 2-D pass drew them.
#include <filesystem>
#include <string>

namespace engine {
class World;
}

namespace engine::ui {

class UiPass;

// Where the frame came from; written at the top of the file.
struct WidgetTreeInfo {
    long frame = 0;
    std::string language; // the texts' language code
    std::string trace;    // the run's trace file, if it keeps one
};

// The tree as the pass's last frame drew it, at that window size.
std::string WidgetTreeJson(World& world, const UiPass& pass, int width, int height, const WidgetTreeInfo& info);
// The same written to a file; false with the file and the system's reason in error.
bool WriteWidgetTree(World& world, const UiPass& pass, int width, int height, const WidgetTreeInfo& info,
                     const std::filesystem::path& file, std::string& error);

} // namespace engine::ui
