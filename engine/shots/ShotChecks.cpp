#include "engine/shots/ShotChecks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace engine::shots {

namespace {

// Half a pixel of rounding either way, and the pass's sub-pixel placement.
constexpr float kSlack = 1.f;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb PixelAt(const Shot& s, int x, int y) {
    const uint8_t* p = &s.rgb[(size_t(y) * s.width + x) * 3];
    return {p[0], p[1], p[2]};
}

// The placeholder's magenta, lit or not: red and blue alike and strong, no green.
bool IsMissingPicture(Rgb p) {
    return p.r >= 160 && p.b >= 160 && p.g <= 60 && std::abs(p.r - p.b) <= 40;
}

double Linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const Color& c) {
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

Color ToColor(Rgb p) {
    return {p.r / 255.f, p.g / 255.f, p.b / 255.f, 1};
}

std::string Hex(const Color& c) {
    char text[16];
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return text;
}

std::string Px(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f px", std::ceil(v - 0.05f));
    return text;
}

// A text as a fault quotes it on one line: control characters written out (\n, \r, \x01), a long
// one cut after 57 bytes, at the start of a character.
std::string Quoted(const std::string& text) {
    size_t keep = text.size();
    if (keep > 60) {
        keep = 57;
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
            --keep;
    }
    std::string out = "\"";
    for (size_t i = 0; i < keep; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else
            out += text[i];
    }
    return out + (keep < text.size() ? "...\"" : "\"");
}

// How far a box pokes out of another, side by side; empty when it does not.
std::string Overhang(Vec2 min, Vec2 max, Vec2 inMin, Vec2 inMax) {
    std::string out;
    auto side = [&](float by, const char* name) {
        if (by <= kSlack) return;
        if (!out.empty()) out += ", ";
        out += name;
        out += " by " + Px(by);
    };
    side(inMin.x - min.x, "left");
    side(max.x - inMax.x, "right");
    side(inMin.y - min.y, "top");
    side(max.y - inMax.y, "bottom");
    return out;
}

bool Visible(const ShotText& t) {
    return t.drawn && t.color.a > 0.f && t.text.find_first_not_of(" \n\t") != std::string::npos;
}

// The pixels just around a text's box (two to four pixels out), which is what it is read
// against; their middle colour, channel by channel. False when none lie on the screen.
bool Behind(const Shot& s, const ShotText& t, Color& out) {
    std::vector<int> r, g, b;
    const int x0 = int(std::floor(t.boxMin.x)) - 4, x1 = int(std::ceil(t.boxMax.x)) + 4;
    const int y0 = int(std::floor(t.boxMin.y)) - 4, y1 = int(std::ceil(t.boxMax.y)) + 4;
    for (int y = std::max(y0, 0); y < std::min(y1, s.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, s.width); ++x) {
            const bool inner = x >= x0 + 2 && x < x1 - 2 && y >= y0 + 2 && y < y1 - 2;
            if (inner) continue;
            const Rgb p = PixelAt(s, x, y);
            r.push_back(p.r);
            g.push_back(p.g);
            b.push_back(p.b);
        }
    if (r.empty()) return false;
    auto middle = [](std::vector<int>& v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2] / 255.f;
    };
    out = {middle(r), middle(g), middle(b), 1};
    return true;
}

// The text's colour laid over what is behind it, as the blend draws it.
Color Over(const Color& text, const Color& behind) {
    const float a = std::clamp(text.a, 0.f, 1.f);
    return {text.r * a + behind.r * (1 - a), text.g * a + behind.g * (1 - a), text.b * a + behind.b * (1 - a), 1};
}

// Pixels inside the text's box nearer its colour than the background's, by a clear margin.
bool PixelsPresent(const Shot& s, const ShotText& t, const Color& behind) {
    const Color ink = Over(t.color, behind);
    const Rgb inkRgb{int(ink.r * 255), int(ink.g * 255), int(ink.b * 255)};
    const Rgb bgRgb{int(behind.r * 255), int(behind.g * 255), int(behind.b * 255)};
    auto distance = [](Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); };
    if (distance(inkRgb, bgRgb) < 24) return true; // too faint to tell: the contrast check says so
    long area = 0, inked = 0;
    for (int y = std::max(int(t.boxMin.y), 0); y < std::min(int(std::ceil(t.boxMax.y)), s.height); ++y)
        for (int x = std::max(int(t.boxMin.x), 0); x < std::min(int(std::ceil(t.boxMax.x)), s.width); ++x) {
            ++area;
            const Rgb p = PixelAt(s, x, y);
            inked += distance(p, inkRgb) * 2 < distance(p, bgRgb);
        }
    return area > 0 && inked >= 3 && inked * 100 >= area;
}

// The contrast of a text's strokes as they came out (whatever lies over them) against what is
// behind it: the pixel of its box that stands out from the background more than all but a few,
// so that edge smoothing and a stray pixel decide nothing. Its colour goes to ink.
float InkContrast(const Shot& s, const ShotText& t, const Color& behind, Color& ink) {
    struct Sample {
        float ratio;
        Rgb pixel;
    };
    std::vector<Sample> samples;
    for (int y = std::max(int(t.boxMin.y), 0); y < std::min(int(std::ceil(t.boxMax.y)), s.height); ++y)
        for (int x = std::max(int(t.boxMin.x), 0); x < std::min(int(std::ceil(t.boxMax.x)), s.width); ++x) {
            const Rgb p = PixelAt(s, x, y);
            samples.push_back({ContrastRatio(ToColor(p), behind), p});
        }
    if (samples.empty()) {
        ink = behind;
        return 1;
    }
    const size_t at = samples.size() - 1 - samples.size() / 50;
    std::nth_element(samples.begin(), samples.begin() + at, samples.end(),
                     [](const Sample& a, const Sample& b) { return a.ratio < b.ratio; });
    ink = ToColor(samples[at].pixel);
    return samples[at].ratio;
}

bool Contains(const std::string& parent, const std::string& child) {
    return child.size() > parent.size() && child.compare(0, parent.size(), parent) == 0 &&
           child[parent.size()] == '/';
}

// Whether an opaque image drawn after widget i (and not part of it) hides the whole box: what
// lies under a loading screen or a full-screen panel is out of sight on purpose. An open list is
// drawn after everything else.
bool Hidden(const Shot& s, size_t i, Vec2 min, Vec2 max) {
    const ShotWidget& w = s.widgets[i];
    for (size_t j = 0; j < s.widgets.size(); ++j) {
        const ShotWidget& o = s.widgets[j];
        const bool after = o.popup != w.popup ? o.popup : j > i;
        if (!after || !o.hasImage || o.imageColor.a < 0.99f || Contains(w.path, o.path)) continue;
        if (o.min.x <= min.x + kSlack && o.min.y <= min.y + kSlack && o.max.x >= max.x - kSlack &&
            o.max.y >= max.y - kSlack)
            return true;
    }
    return false;
}

} // namespace

float ContrastRatio(const Color& a, const Color& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return static_cast<float>((std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05));
}

void CheckMissingPicture(const Shot& s, std::vector<ShotFault>& faults) {
    long count = 0;
    int x0 = s.width, y0 = s.height, x1 = -1, y1 = -1;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (IsMissingPicture(PixelAt(s, x, y))) {
                ++count;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (count == 0) return;
    // The topmost image over the middle of them is most likely the one that did not load.
    std::string where = "picture";
    const Vec2 mid((x0 + x1) * 0.5f, (y0 + y1) * 0.5f);
    for (auto it = s.widgets.rbegin(); it != s.widgets.rend(); ++it)
        if (it->hasImage && it->alpha > 0 && mid.x >= it->min.x && mid.x <= it->max.x && mid.y >= it->min.y &&
            mid.y <= it->max.y) {
            where = it->path;
            break;
        }
    char what[200];
    std::snprintf(what, sizeof what,
                  "%ld pixels of the missing-picture colour (magenta) between (%d, %d) and (%d, %d)", count, x0, y0,
                  x1, y1);
    faults.push_back({where, what});
}

void CheckTexts(const Shot& s, std::vector<ShotFault>& faults) {
    const Vec2 screenMin(0, 0), screenMax(float(s.width), float(s.height));
    for (size_t i = 0; i < s.widgets.size(); ++i) {
        const ShotWidget& w = s.widgets[i];
        if (!w.hasText || !Visible(w.text)) continue;
        const ShotText& t = w.text;
        if (t.missingGlyphs > 0)
            faults.push_back({w.path, std::to_string(t.missingGlyphs) + " character(s) of " + Quoted(t.text) +
                                          " not in its font, drawn as boxes"});
        if (const std::string out = Overhang(t.boxMin, t.boxMax, w.min, w.max); !out.empty())
            faults.push_back({w.path, Quoted(t.text) + " drawn outside its rect (" + out + ")"});
        if (const std::string out = Overhang(t.boxMin, t.boxMax, screenMin, screenMax); !out.empty())
            faults.push_back({w.path, Quoted(t.text) + " drawn off the screen (" + out + ")"});
        const bool hidden = Hidden(s, i, t.boxMin, t.boxMax);
        // Two texts on one another read as neither (a menu left open under another).
        for (size_t j = i + 1; j < s.widgets.size() && !hidden; ++j) {
            const ShotWidget& o = s.widgets[j];
            if (!o.hasText || !Visible(o.text) || o.popup != w.popup || Contains(w.path, o.path) ||
                Contains(o.path, w.path))
                continue;
            const float across = std::min(t.boxMax.x, o.text.boxMax.x) - std::max(t.boxMin.x, o.text.boxMin.x);
            const float down = std::min(t.boxMax.y, o.text.boxMax.y) - std::max(t.boxMin.y, o.text.boxMin.y);
            if (across > kSlack && down > kSlack && !Hidden(s, j, o.text.boxMin, o.text.boxMax))
                faults.push_back({w.path, Quoted(t.text) + " and " + Quoted(o.text.text) + " of " + o.path +
                                              " drawn over each other by " + Px(across) + " x " + Px(down)});
        }
        Color behind;
        if (hidden || !Behind(s, t, behind)) continue;
        Color ink;
        const float ratio = InkContrast(s, t, behind, ink);
        if (ratio < kMinContrast) {
            char what[64];
            std::snprintf(what, sizeof what, "contrast %.1f:1", ratio);
            faults.push_back({w.path, std::string(what) + " of " + Quoted(t.text) + " (" + Hex(ink) + " on " +
                                          Hex(behind) + "), below 4.5:1"});
        }
    }
}

void CheckControls(const Shot& s, std::vector<ShotFault>& faults) {
    std::vector<const ShotWidget*> controls;
    for (const ShotWidget& w : s.widgets)
        if (!w.control.empty() && w.alpha > 0) controls.push_back(&w);
    const Vec2 screenMin(0, 0), screenMax(float(s.width), float(s.height));
    for (size_t i = 0; i < controls.size(); ++i) {
        const ShotWidget& a = *controls[i];
        if (const std::string out = Overhang(a.min, a.max, screenMin, screenMax); !out.empty())
            faults.push_back({a.path, a.control + " off the screen (" + out + ")"});
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const ShotWidget& b = *controls[j];
            // A list opened over the rest, and a control's own parts, overlap on purpose.
            if (a.popup != b.popup || Contains(a.path, b.path) || Contains(b.path, a.path)) continue;
            const float w = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
            const float h = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
            if (w > kSlack && h > kSlack)
                faults.push_back({a.path, a.control + " overlaps " + b.control + " " + b.path + " by " + Px(w) +
                                              " x " + Px(h)});
        }
    }
}

void CheckOpenViews(const Shot& s, std::vector<ShotFault>& faults) {
    for (const std::string& view : s.openViews) {
        const ShotWidget* root = nullptr;
        size_t at = 0;
        for (; at < s.widgets.size(); ++at) {
            const ShotWidget& w = s.widgets[at];
            const size_t slash = w.path.rfind('/');
            if (w.path.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, view) == 0) {
                root = &w;
                break;
            }
        }
        if (!root) {
            faults.push_back({view, "open in the trace but not on the screen (its object is inactive)"});
            continue;
        }
        if (root->alpha <= 0) {
            faults.push_back({root->path, "open in the trace but drawn with alpha 0"});
            continue;
        }
        // Under a view or a screen opened over it, unless it is what the picture is meant to show.
        const bool meant = std::find(s.meantViews.begin(), s.meantViews.end(), view) != s.meantViews.end();
        if (!meant && Hidden(s, at, root->min, root->max)) continue;
        for (const ShotWidget& w : s.widgets) {
            if (!w.hasText || !Contains(root->path, w.path)) continue;
            const ShotText& t = w.text;
            if (t.text.find_first_not_of(" \n\t") == std::string::npos) continue;
            if (!t.drawn || t.color.a <= 0) {
                faults.push_back({w.path, Quoted(t.text) + " of an open view drawn with alpha 0"});
                continue;
            }
            Color behind;
            if (Behind(s, t, behind) && !PixelsPresent(s, t, behind))
                faults.push_back({w.path, Quoted(t.text) + " of an open view has no pixels on the screen"});
        }
    }
}

void CheckShot(const Shot& shot, std::vector<ShotFault>& faults) {
    CheckMissingPicture(shot, faults);
    CheckTexts(shot, faults);
    CheckControls(shot, faults);
    CheckOpenViews(shot, faults);
}

} // namespace engine::shots
