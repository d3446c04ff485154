// Flat faces of the level's meshes that lie in one plane, face the same way and overlap. The depth
// test cannot order two such faces, so the picture flickers and stripes between them (z-fighting).
// Faces that touch back to back, as a wall standing on a floor, are never both seen and pass.
// Only the built-in shapes are looked at: a model's faces are its file's business.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/render/MeshRenderer.h"
#include "game/levelcheck/FieldPeek.h"
#include "game/levelcheck/LevelScan.h"
#include "game/world/Zones.h"

namespace game {

namespace levelcheck {

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::render::MeshRenderer;
using engine::render::MeshShape;

// Nearer than this, a 24-bit depth buffer cannot part two faces a few metres away.
constexpr float kSamePlane = 0.001f; // metres
// Less than a square centimetre in common, or a strip under a millimetre across, is an edge or a
// corner shared (or a rounding of the file's numbers), not a face.
constexpr float kLeastOverlap = 1e-4f; // m²
constexpr float kLeastWidth = 0.001f;  // metres
constexpr int kDiscSides = 24;         // a cylinder's caps, as the built-in mesh draws them

struct Face {
    std::vector<Vec3> corners; // in order round the face
    Vec3 normal;               // out of the solid, unit
    float offset;              // normal · any point of the face
    int owner;                 // index of its renderer
};

// The faces of a built-in shape at a pose; the round shapes' curved sides have none.
void FacesOf(MeshShape shape, const engine::Mat4& m, int owner, std::vector<Face>& out) {
    const auto at = [&m](const Vec3& p) { return Vec3(m * engine::Vec4(p, 1)); };
    const auto add = [&](std::vector<Vec3> corners, const Vec3& outward) {
        Vec3 n = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
        const float length = glm::length(n);
        if (length < 1e-9f) return; // scaled flat to a line
        n /= length;
        if (glm::dot(n, outward) < 0) {
            n = -n;
            std::reverse(corners.begin(), corners.end());
        }
        const float offset = glm::dot(n, corners[0]);
        out.push_back({std::move(corners), n, offset, owner});
    };
    const auto axis = [&m](int a) { return Vec3(m[a]); };
    switch (shape) {
    case MeshShape::Box:
        for (int a = 0; a < 3; ++a)
            for (const float s : {-0.5f, 0.5f}) {
                const int b = (a + 1) % 3, c = (a + 2) % 3;
                std::vector<Vec3> corners;
                for (const Vec2 k : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)}) {
                    Vec3 p(0);
                    p[a] = s;
                    p[b] = 0.5f * k.x;
                    p[c] = 0.5f * k.y;
                    corners.push_back(at(p));
                }
                add(std::move(corners), axis(a) * s);
            }
        return;
    case MeshShape::Plane:
    case MeshShape::Quad: {
        const bool up = shape == MeshShape::Plane;
        std::vector<Vec3> corners;
        for (const Vec2 k : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)})
            corners.push_back(at(up ? Vec3(0.5f * k.x, 0, 0.5f * k.y) : Vec3(0.5f * k.x, 0.5f * k.y, 0)));
        add(std::move(corners), up ? axis(1) : -axis(2));
        return;
    }
    case MeshShape::Cylinder:
        for (const float y : {-1.f, 1.f}) {
            std::vector<Vec3> corners;
            for (int s = 0; s < kDiscSides; ++s) {
                const float angle = 2 * engine::math::kPi * s / kDiscSides;
                corners.push_back(at(Vec3(0.5f * std::cos(angle), y, 0.5f * std::sin(angle))));
            }
            add(std::move(corners), axis(1) * y);
        }
        return;
    default:
        return;
    }
}

float Cross(const Vec2& a, const Vec2& b) {
    return a.x * b.y - a.y * b.x;
}

float Area(const std::vector<Vec2>& polygon) {
    float twice = 0;
    for (size_t i = 0; i < polygon.size(); ++i)
        twice += Cross(polygon[i], polygon[(i + 1) % polygon.size()]);
    return 0.5f * twice;
}

// The part of the convex polygon subject inside the convex polygon clip, both counter-clockwise.
std::vector<Vec2> Clip(std::vector<Vec2> subject, const std::vector<Vec2>& clip) {
    for (size_t i = 0; i < clip.size() && !subject.empty(); ++i) {
        const Vec2 a = clip[i], edge = clip[(i + 1) % clip.size()] - a;
        const auto inside = [&](const Vec2& p) { return Cross(edge, p - a) >= 0; };
        std::vector<Vec2> kept;
        for (size_t j = 0; j < subject.size(); ++j) {
            const Vec2 p = subject[j], q = subject[(j + 1) % subject.size()];
            const bool pIn = inside(p), qIn = inside(q);
            if (pIn) kept.push_back(p);
            if (pIn != qIn) {
                const float t = Cross(edge, a - p) / Cross(edge, q - p);
                kept.push_back(p + (q - p) * t);
            }
        }
        subject = std::move(kept);
    }
    return subject;
}

float Perimeter(const std::vector<Vec2>& polygon) {
    float length = 0;
    for (size_t i = 0; i < polygon.size(); ++i)
        length += glm::length(polygon[(i + 1) % polygon.size()] - polygon[i]);
    return length;
}

// How much of two faces of one plane lies on both, and the middle of it; none for a sliver.
float Overlap(const Face& a, const Face& b, Vec3& middle) {
    const Vec3 origin = a.corners[0];
    const Vec3 e1 = glm::normalize(a.corners[1] - a.corners[0]);
    const Vec3 e2 = glm::cross(a.normal, e1);
    const auto flat = [&](const Face& f) {
        std::vector<Vec2> p;
        for (const Vec3& c : f.corners)
            p.emplace_back(glm::dot(c - origin, e1), glm::dot(c - origin, e2));
        if (Area(p) < 0) std::reverse(p.begin(), p.end());
        return p;
    };
    const std::vector<Vec2> common = Clip(flat(b), flat(a));
    if (common.size() < 3) return 0;
    Vec2 sum(0);
    for (const Vec2& p : common)
        sum += p;
    sum /= static_cast<float>(common.size());
    middle = origin + e1 * sum.x + e2 * sum.y;
    const float area = Area(common);
    // A strip's width is about twice its area over its perimeter.
    return 2 * area / Perimeter(common) < kLeastWidth ? 0.f : area;
}

// Whether the object is part of the level as it can stand: active, or off only because a game
// mode or a difficulty switched it off. Templates and pooled objects waiting inactive are not.
bool InPlay(const engine::GameObject& go) {
    for (const engine::Transform* t = &go.transform(); t; t = t->parent()) {
        const engine::GameObject& o = t->gameObject();
        if (!o.activeSelf() && !o.GetComponent<GameModeControlledItem>() &&
            !o.GetComponent<DifficultyControlledItem>())
            return false;
    }
    return true;
}

// The game mode the object is present in; none when it is present in every mode.
std::optional<int> ModeOf(const engine::GameObject& go) {
    for (const engine::Transform* t = &go.transform(); t; t = t->parent())
        if (auto* item = t->gameObject().GetComponent<GameModeControlledItem>())
            return PeekInt(*item, "GameMode");
    return std::nullopt;
}

std::string Format(const Vec3& v) {
    // To the millimetre, and without the sign of a negative zero.
    const auto mm = [](float x) { return std::round(x * 1000) / 1000 + 0.f; };
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", mm(v.x), mm(v.y), mm(v.z));
    return text;
}

} // namespace

void CheckCoplanarFaces(LevelScan& scan) {
    std::vector<MeshRenderer*> renderers;
    std::vector<std::optional<int>> modes;
    std::vector<Face> faces;
    for (MeshRenderer* r : scan.All<MeshRenderer>()) {
        if (!r->model.empty() || !r->enabled() || !InPlay(r->gameObject())) continue;
        const int owner = static_cast<int>(renderers.size());
        renderers.push_back(r);
        modes.push_back(ModeOf(r->gameObject()));
        FacesOf(r->mesh, r->transform().localToWorld(), owner, faces);
    }
    // Faces of one direction sort together, nearest planes next to each other.
    const auto key = [](const Vec3& n) {
        return std::array<long, 3>{std::lround(n.x * 1e4), std::lround(n.y * 1e4), std::lround(n.z * 1e4)};
    };
    std::vector<std::array<long, 3>> keys;
    for (const Face& f : faces)
        keys.push_back(key(f.normal));
    std::vector<int> order(faces.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return keys[a] != keys[b] ? keys[a] < keys[b] : faces[a].offset < faces[b].offset;
    });
    struct Found {
        int first, second;
        float area, largest; // in all, and of the largest pair of faces, whose middle is told
        Vec3 middle, normal;
    };
    std::vector<Found> found;
    for (size_t i = 0; i < order.size(); ++i) {
        const Face& a = faces[order[i]];
        for (size_t j = i + 1; j < order.size(); ++j) {
            const Face& b = faces[order[j]];
            if (keys[order[j]] != keys[order[i]] || b.offset - a.offset > kSamePlane) break;
            if (a.owner == b.owner) continue;
            const auto &ma = modes[a.owner], &mb = modes[b.owner];
            if (ma && mb && *ma != *mb) continue; // never in one round
            Vec3 middle;
            const float area = Overlap(a, b, middle);
            if (area < kLeastOverlap) continue;
            const int first = std::min(a.owner, b.owner), second = std::max(a.owner, b.owner);
            const auto same = [&](const Found& f) { return f.first == first && f.second == second; };
            if (auto it = std::find_if(found.begin(), found.end(), same); it != found.end()) {
                if (area > it->largest) it->largest = area, it->middle = middle, it->normal = a.normal;
                it->area += area;
                continue;
            }
            found.push_back({first, second, area, area, middle, a.normal});
        }
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    for (const Found& f : found) {
        char area[32];
        std::snprintf(area, sizeof area, f.area < 10 ? "%.2g" : "%.0f", f.area);
        scan.Report(renderers[f.first]->gameObject(),
                    "faces lie on faces of " + renderers[f.second]->gameObject().GetPath() +
                        ", in one plane and facing the same way, over " + area + " m² (the largest about " +
                        Format(f.middle) + ", facing " + Format(f.normal) +
                        "): the two flicker against each other (z-fighting)");
    }
}

} // namespace levelcheck

} // namespace game
