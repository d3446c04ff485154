/*
 * Groups a level's boxes into floors by height and paints them, with the paths and marks gathered
 * during a round, into an RGB byte picture. SetGeometry fixes the floors, scale, origin and plan
 * size that FloorOf and PixelOf work from; ReadGeometry feeds it from the world. The Add methods
 * store plain world positions, and Draw alone maps them to a floor and pixels, so they may come
 * before the geometry. Draw paints back to front, each layer covering the ones before it: slabs,
 * walls, enemy path, player path, marks, then caption and legend.
 */
#include "game/bot/RoundMap.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/world/World.h"

namespace game {

using engine::Vec3;

namespace {

constexpr int kMargin = 16;
// Room for three legend rows, starting 8, 32 and 56 pixels down; with text 14 high the last ends
// at 70. A fourth would run off the picture.
constexpr int kLegendHeight = 84;
constexpr int kMinWidth = 520;
// Floors closer than this in height are one floor.
constexpr float kFloorGap = 1.8f;
// A box no taller than this is something to stand on.
constexpr float kSlabHeight = 0.6f;
// A level of slabs with less than this share of the largest level's area is no storey, and a
// slab smaller than a small room's floor (a step, a shelf) is no floor.
constexpr float kStoreyShare = 0.2f;
// In square metres, seen from above: a slab of 2 by 2 just counts.
constexpr float kStoreyMinArea = 4.f;

// A 5x7 font for the caption and the legend: capitals, digits, a few signs.
struct Glyph {
    char c;
    // Top to bottom; the low five bits are the pixels, with 16 the leftmost, as Text tests them.
    uint8_t rows[7];
};
constexpr Glyph kFont[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
    {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {30, 17, 17, 17, 17, 17, 30}},
    {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
    {'I', {14, 4, 4, 4, 4, 4, 14}},      {'J', {7, 2, 2, 2, 2, 18, 12}},
    {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}},
    {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}},
    {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},
    {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}},
    {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},
    {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},
    {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'-', {0, 0, 0, 31, 0, 0, 0}},       {'.', {0, 0, 0, 0, 0, 12, 12}},
    {':', {0, 12, 12, 0, 12, 12, 0}},    {'/', {1, 1, 2, 4, 8, 16, 16}},
    {'%', {24, 25, 2, 4, 8, 19, 3}},
};

// Draws into a picture it merely refers to, so the picture must outlive it and have its size and
// bytes set up first. The shapes all end in Set, which does the clipping.
class Canvas {
public:
    explicit Canvas(RoundMap::Picture& p) : m_P(p) {}

    void Set(int x, int y, RoundMap::Rgb c) {
        // Points off the picture are dropped, so shapes near an edge and positions outside the
        // plan need no check by the caller.
        if (x < 0 || y < 0 || x >= m_P.width || y >= m_P.height) return;
        // Three bytes a pixel, row after row: in a picture 520 wide, pixel (10, 2) starts at byte
        // (2 * 520 + 10) * 3 = 3150.
        uint8_t* px =
            &m_P.rgb[(static_cast<size_t>(y) * static_cast<size_t>(m_P.width) + static_cast<size_t>(x)) * 3];
        px[0] = c.r, px[1] = c.g, px[2] = c.b;
    }
    // Both corners are included and may come in either order: x from 3 to 5 fills three columns.
    void Fill(int x0, int y0, int x1, int y1, RoundMap::Rgb c) {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
                Set(x, y, c);
    }
    // A line two pixels wide.
    void Line(int x0, int y0, int x1, int y1, RoundMap::Rgb c) {
        // One step per pixel of the longer side, so the line has no gaps. From (0, 0) to (4, 2)
        // there are five points, with y at 0, 1, 1, 2, 2, since lround takes halves away from
        // zero.
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            // A line whose ends fall on one pixel has no steps; t is then 0 instead of a division
            // by zero, and a single dot is drawn.
            const float t = steps ? static_cast<float>(i) / static_cast<float>(steps) : 0.f;
            const int x =
                static_cast<int>(std::lround(static_cast<float>(x0) + t * static_cast<float>(x1 - x0)));
            const int y =
                static_cast<int>(std::lround(static_cast<float>(y0) + t * static_cast<float>(y1 - y0)));
            Fill(x, y, x + 1, y + 1, c);
        }
    }
    void Cross(int x, int y, int r, RoundMap::Rgb c) {
        Line(x - r, y - r, x + r, y + r, c);
        Line(x - r, y + r, x + r, y - r, c);
    }
    void Ring(int x, int y, int r, RoundMap::Rgb c) {
        // 48 points are enough for the radius of 6 used here, whose circle is about 38 pixels
        // round. A much larger ring would need more to stay closed.
        for (int a = 0; a < 48; ++a) {
            const float t = static_cast<float>(a) / 48.f * 6.2831853f;
            Fill(x + static_cast<int>(std::lround(std::cos(t) * static_cast<float>(r))),
                 y + static_cast<int>(std::lround(std::sin(t) * static_cast<float>(r))),
                 x + static_cast<int>(std::lround(std::cos(t) * static_cast<float>(r))) + 1,
                 y + static_cast<int>(std::lround(std::sin(t) * static_cast<float>(r))) + 1, c);
        }
    }
    // Each row loses a pixel at both ends for every row away from the middle: at radius 7 the
    // middle row is 15 wide and the tips are 1.
    void Diamond(int x, int y, int r, RoundMap::Rgb c) {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r + std::abs(dy); dx <= r - std::abs(dy); ++dx)
                Set(x + dx, y + dy, c);
    }
    // Text in the 5x7 font at twice its size; returns the x after it.
    int Text(int x, int y, const std::string& text, RoundMap::Rgb c) {
        // A character the font lacks, such as a space, draws nothing but still takes its 12
        // pixels. Lower case is drawn as capitals.
        for (char ch : text) {
            const char up = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
            for (const Glyph& g : kFont) {
                if (g.c != up) continue;
                for (int row = 0; row < 7; ++row)
                    for (int col = 0; col < 5; ++col)
                        if (g.rows[row] & (16 >> col))
                            Fill(x + col * 2, y + row * 2, x + col * 2 + 1, y + row * 2 + 1, c);
            }
            // Ten pixels of glyph and two of gap.
            x += 12;
        }
        return x;
    }

private:
    RoundMap::Picture& m_P;
};

constexpr RoundMap::Rgb kBackground{24, 24, 28};
constexpr RoundMap::Rgb kFloor{92, 92, 100};
constexpr RoundMap::Rgb kWall{210, 210, 215};
constexpr RoundMap::Rgb kText{235, 235, 235};

} // namespace

// Does no clipping, unlike Canvas::Set: x and y must lie inside the picture.
RoundMap::Rgb RoundMap::Picture::At(int x, int y) const {
    const uint8_t* px =
        &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
    return {px[0], px[1], px[2]};
}

// Used for both the path and the legend, so the two agree. States that fall to the default share
// one grey, which the legend labels ENEMY RESTS.
RoundMap::Rgb RoundMap::EnemyColour(AIStateType state) {
    switch (state) {
    case AIStateType::Patrol:
        return {60, 200, 80};
    case AIStateType::Alerted:
        return {240, 210, 40};
    case AIStateType::Pursuit:
        return {235, 40, 40};
    case AIStateType::Attack:
        return {230, 50, 230};
    case AIStateType::Dead:
        return {120, 70, 30};
    default:
        return {150, 150, 150}; // resting, searching and the rest
    }
}

RoundMap::Rgb RoundMap::MarkColour(Mark mark) {
    // There is no default case, so a compiler that warns of unhandled enum values points here when
    // a Mark is added. Draw's switch and its legend list need the new mark too.
    switch (mark) {
    case Mark::Noise:
        return {255, 150, 30};
    case Mark::Trap:
        return {255, 255, 255};
    case Mark::Hide:
        return {40, 230, 230};
    case Mark::Death:
        return {255, 20, 60};
    case Mark::Final:
        return {255, 215, 0};
    }
    return kText;
}

void RoundMap::ReadGeometry(engine::World& world) {
    std::vector<engine::physics::BoxCollider*> shapes;
    world.FindObjectsOfType(shapes);
    std::vector<Box> boxes;
    boxes.reserve(shapes.size());
    for (const engine::physics::BoxCollider* s : shapes) {
        // What moves (items, the enemy) is not the plan.
        if (s->isTrigger() || s->attachedRigidbody()) continue;
        const engine::Transform& t = s->transform();
        const Vec3 half = s->size() * 0.5f;
        // Starts inside out, so the first corner sets both ends.
        Box b{Vec3(1e9f), Vec3(-1e9f)};
        // The three bits of i pick the sign on each axis, which gives all eight corners. All are
        // needed because the transform may turn the box: one of 4 by 0.2 turned by 45 degrees
        // about the vertical gets bounds of about 2.97 by 2.97.
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
            const Vec3 p = t.TransformPoint(s->center() + corner);
            b.min = glm::min(b.min, p);
            b.max = glm::max(b.max, p);
        }
        boxes.push_back(b);
    }
    SetGeometry(std::move(boxes));
}

// Replaces the boxes, floors and scale but keeps recorded paths and marks, which the next Draw
// places by the new plan.
void RoundMap::SetGeometry(std::vector<Box> boxes) {
    m_Boxes = std::move(boxes);
    std::vector<std::pair<float, float>> tops; // a slab's top and its area
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const Box& b : m_Boxes) {
        const float area = (b.max.x - b.min.x) * (b.max.z - b.min.z);
        if (b.max.y - b.min.y <= kSlabHeight && area >= kStoreyMinArea) tops.emplace_back(b.max.y, area);
        minX = std::min(minX, b.min.x), maxX = std::max(maxX, b.max.x);
        minZ = std::min(minZ, b.min.z), maxZ = std::max(maxZ, b.max.z);
    }
    // Lowest first, so one pass can gather the levels and the floors come out in rising order.
    std::sort(tops.begin(), tops.end());
    std::vector<std::pair<Floor, float>> levels; // each with the area of its slabs
    for (auto [y, area] : tops) {
        // Measured from the level's lowest slab, not from the last one added, so a flight of close
        // steps cannot stretch a level without end: with tops at 0, 1.5 and 3, the 1.5 joins 0 and
        // the 3 opens a new level.
        if (levels.empty() || y - levels.back().first.base > kFloorGap) levels.push_back({{y}, 0.f});
        levels.back().second += area;
    }
    // A storey is a level with floor to walk on; the steps of a stair between two storeys are
    // too small to be floor, and are drawn with the storey below them.
    float most = 0;
    for (const auto& level : levels)
        most = std::max(most, level.second);
    // A roof is a wide slab too, but no wall stands on it.
    auto wallsStandOn = [&](float base) {
        // Anything taller than a slab counts as a wall if its underside is near the base: for a
        // base of 3, between 2.7 and 3.5.
        for (const Box& b : m_Boxes)
            if (b.max.y - b.min.y > kSlabHeight && b.min.y > base - 0.3f && b.min.y < base + 0.5f)
                return true;
        return false;
    };
    m_Floors.clear();
    // With level areas of 200, 30 and 150 the limit is 40, so the middle one is dropped. The
    // rising order is kept, as FloorOf relies on it.
    for (const auto& level : levels)
        if (level.second >= kStoreyShare * most && wallsStandOn(level.first.base))
            m_Floors.push_back(level.first);
    // There must be at least one floor, since Draw looks one up without asking whether the list is
    // empty.
    if (m_Floors.empty()) m_Floors.push_back({0});
    // With no boxes the limits still hold their 1e9 starting values; a square of 10 by 10 takes
    // their place.
    if (m_Boxes.empty()) minX = -5, maxX = 5, minZ = -5, maxZ = 5;
    // The 1 keeps a flat or tiny plan from dividing by zero. An extent of 50 gives 20 pixels a
    // metre; 300 would give 3.3 and is raised to 4, so 1200 pixels; 10 would give 100 and is held
    // to 32, so 320 pixels.
    const float extent = std::max({maxX - minX, maxZ - minZ, 1.f});
    // About a thousand pixels across the larger side, and never less than four a metre.
    m_Scale = std::clamp(1000.f / extent, 4.f, 32.f);
    // The picture's top left corner is the smallest x and the largest z.
    m_MinX = minX;
    m_MaxZ = maxZ;
    // One more than the distance, because the pixels at both edges belong to the plan.
    m_PlanWidth = static_cast<int>(std::ceil((maxX - minX) * m_Scale)) + 1;
    m_PlanHeight = static_cast<int>(std::ceil((maxZ - minZ) * m_Scale)) + 1;
}

// The highest floor whose base is no more than 0.6 above the point. With bases 0 and 3, a height
// of 2.3 is on floor 0 and 2.5 on floor 1; a point below them all counts as floor 0.
int RoundMap::FloorOf(const Vec3& at) const {
    int floor = 0;
    for (size_t i = 0; i < m_Floors.size(); ++i)
        if (m_Floors[i].base <= at.y + 0.6f) floor = static_cast<int>(i);
    return floor;
}

void RoundMap::PixelOf(const Vec3& at, int& x, int& y) const {
    // Centres a plan narrower than the minimum picture: a plan 321 wide takes 353 with its
    // margins, which leaves 167, so it moves right by 83.
    const int extra = std::max(0, kMinWidth - (m_PlanWidth + 2 * kMargin)) / 2;
    x = kMargin + extra + static_cast<int>(std::lround((at.x - m_MinX) * m_Scale));
    // z grows upwards in the picture while y grows downwards, hence the subtraction. The 24 is the
    // caption's strip.
    y = kMargin + 24 + static_cast<int>(std::lround((m_MaxZ - at.z) * m_Scale));
}

namespace {
// Farther than this between two samples is a respawn or a teleport, not a walk.
constexpr float kJump = 3.f;
} // namespace

// The pending flag is used up by this sample. It starts out true, so the first sample has no line
// leading to it.
void RoundMap::AddPlayer(const Vec3& at) {
    if (!m_Player.empty() && glm::distance(m_Player.back().at, at) > kJump) m_PlayerBreak = true;
    m_Player.push_back({at, AIStateType::None, m_PlayerBreak});
    m_PlayerBreak = false;
}

void RoundMap::AddEnemy(const Vec3& at, AIStateType state) {
    if (!m_Enemy.empty() && glm::distance(m_Enemy.back().at, at) > kJump) m_EnemyBreak = true;
    m_Enemy.push_back({at, state, m_EnemyBreak});
    m_EnemyBreak = false;
}

void RoundMap::BreakPaths() {
    // Merely marks the next sample of each path, so calling it twice in a row does no more than
    // once.
    m_PlayerBreak = m_EnemyBreak = true;
}

void RoundMap::AddMark(Mark mark, const Vec3& at) {
    m_Marks.emplace_back(mark, at);
}

// Expects a floor from 0 to floorCount() - 1. It changes nothing in the map, so each floor can be
// drawn in turn, also in the middle of a round.
RoundMap::Picture RoundMap::Draw(int floor) const {
    Picture p;
    p.width = std::max(m_PlanWidth + 2 * kMargin, kMinWidth);
    p.height = m_PlanHeight + 2 * kMargin + 24 + kLegendHeight;
    p.rgb.assign(static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3, 0);
    Canvas c(p);
    c.Fill(0, 0, p.width - 1, p.height - 1, kBackground);
    const float base = m_Floors[static_cast<size_t>(std::clamp(floor, 0, floorCount() - 1))].base;
    // The top floor has no upper limit. Slabs belong to a floor up to 0.3 below the next: with
    // bases 0 and 3, a slab topped at 1.5 is drawn on the first and one at 2.8 on the second.
    const float next = floor + 1 < floorCount() ? m_Floors[static_cast<size_t>(floor + 1)].base : 1e9f;
    auto onFloor = [&](const Vec3& at) { return FloorOf(at) == floor; };
    auto rect = [&](const Box& b, Rgb colour) {
        int x0, y0, x1, y1;
        // As y runs against z, the min corner gives the left and bottom edges and the max corner
        // the right and top ones.
        PixelOf(b.min, x0, y1);
        PixelOf(b.max, x1, y0);
        c.Fill(x0, y0, x1, y1, colour);
    };
    // Floors first, then what stands on them and reaches head height.
    for (const Box& b : m_Boxes)
        if (b.max.y - b.min.y <= kSlabHeight && b.max.y >= base - 0.3f && b.max.y < next - 0.3f)
            rect(b, kFloor);
    // For a base of 0, a table 0.8 high is drawn and a box hung at 2.1 is not. A wall running
    // through two storeys shows on both.
    for (const Box& b : m_Boxes)
        if (b.max.y - b.min.y > kSlabHeight && b.min.y < base + 2.f && b.max.y > base + 0.5f &&
            b.min.y < next)
            rect(b, kWall);
    auto path = [&](const std::vector<Sample>& samples, bool enemy) {
        for (size_t i = 1; i < samples.size(); ++i) {
            const Sample &a = samples[i - 1], &b = samples[i];
            // Both ends must be on this floor, so the step that crosses from one floor to another
            // is drawn on neither.
            if (b.breaks || !onFloor(a.at) || !onFloor(b.at)) continue;
            int x0, y0, x1, y1;
            PixelOf(a.at, x0, y0);
            PixelOf(b.at, x1, y1);
            // An enemy's line takes the state of the sample it ends at.
            c.Line(x0, y0, x1, y1, enemy ? EnemyColour(b.state) : PlayerColour());
        }
    };
    path(m_Enemy, true);
    path(m_Player, false);
    for (const auto& [mark, at] : m_Marks) {
        if (!onFloor(at)) continue;
        int x, y;
        PixelOf(at, x, y);
        switch (mark) {
        case Mark::Noise:
            c.Ring(x, y, 6, MarkColour(mark));
            break;
        case Mark::Trap:
            c.Fill(x - 4, y - 4, x + 4, y + 4, MarkColour(mark));
            break;
        case Mark::Hide:
            // Four bars make a hollow square, which leaves the path inside it visible.
            c.Fill(x - 5, y - 5, x + 5, y - 4, MarkColour(mark));
            c.Fill(x - 5, y + 4, x + 5, y + 5, MarkColour(mark));
            c.Fill(x - 5, y - 5, x - 4, y + 5, MarkColour(mark));
            c.Fill(x + 4, y - 5, x + 5, y + 5, MarkColour(mark));
            break;
        case Mark::Death:
            c.Cross(x, y, 6, MarkColour(mark));
            break;
        case Mark::Final:
            c.Diamond(x, y, 7, MarkColour(mark));
            break;
        }
    }
    // Floors count from 0 in the code and from 1 in the caption, and a level with a single floor
    // gets no number.
    c.Text(kMargin, 8, m_Caption + (floorCount() > 1 ? "  FLOOR " + std::to_string(floor + 1) : ""), kText);
    // The legend: a swatch and a word each, in rows.
    struct Entry {
        Rgb colour;
        const char* label;
    };
    const Entry entries[] = {{PlayerColour(), "PLAYER"},
                             {EnemyColour(AIStateType::Idle), "ENEMY RESTS"},
                             {EnemyColour(AIStateType::Patrol), "PATROL"},
                             {EnemyColour(AIStateType::Alerted), "ALERTED"},
                             {EnemyColour(AIStateType::Pursuit), "PURSUIT"},
                             {EnemyColour(AIStateType::Attack), "ATTACK"},
                             {MarkColour(Mark::Noise), "NOISE"},
                             {MarkColour(Mark::Trap), "TRAP"},
                             {MarkColour(Mark::Hide), "HIDDEN"},
                             {MarkColour(Mark::Death), "DEATH"},
                             {MarkColour(Mark::Final), "FINAL OBJECT"}};
    int x = kMargin, y = p.height - kLegendHeight + 8;
    for (const Entry& e : entries) {
        // Swatch, label and gap, worked out beforehand so that an entry moves to the next row
        // whole. At the minimum width of 520, ALERTED would end at 506, past the limit of 504, and
        // opens the second row; TRAP opens the third.
        const int width = 20 + 12 * static_cast<int>(std::string(e.label).size()) + 14;
        if (x + width > p.width - kMargin) x = kMargin, y += 24;
        c.Fill(x, y + 2, x + 12, y + 12, e.colour);
        x = c.Text(x + 18, y, e.label, kText) + 14;
    }
    return p;
}

} // namespace game
