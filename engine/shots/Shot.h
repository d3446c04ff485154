#pragma once
// One picture of a frame with what was meant to be on it: its pixels, the widgets the 2-D pass
// drew (as engine/ui/WidgetTree writes them) and the views the run's trace says were open.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine::shots {

struct ShotText {
    std::string text;
    Color color{1, 1, 1, 1}; // as drawn: the groups' alpha is in color.a
    float size = 0;          // pixels
    bool drawn = false;      // laid out in the pass of the picture
    Vec2 boxMin{0, 0}, boxMax{0, 0}; // what the text filled, window pixels
    int missingGlyphs = 0;
};

struct ShotWidget {
    std::string path;
    Vec2 min{0, 0}, max{0, 0}; // window pixels, top left origin
    float alpha = 1;           // what the groups above and on it leave
    bool popup = false;        // in an open drop-down list, which lies over the rest on purpose
    bool hasImage = false;
    Color imageColor{1, 1, 1, 1};
    bool hasText = false;
    ShotText text;
    std::string control; // "Button", "Toggle", "Slider", "Dropdown"; empty for none
};

struct Shot {
    std::string screen, language; // the screen's name, the texts' language code
    int width = 0, height = 0;
    long frame = 0;
    std::vector<uint8_t> rgb; // rows from the top, three bytes a pixel
    std::vector<ShotWidget> widgets;
    std::vector<std::string> openViews; // objects of the views open at the frame, by name
    // Views the picture is meant to show: never excused as lying under something opened later.
    std::vector<std::string> meantViews;

    std::string shape() const { return std::to_string(width) + "x" + std::to_string(height); }
};

// A thing wrong with a picture: the widget (or "picture", "log") and what is wrong with it.
struct ShotFault {
    std::string where;
    std::string what;
};

} // namespace engine::shots
