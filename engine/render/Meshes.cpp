/*
 * Builds the built-in shapes as indexed triangle lists out of flat squares, discs and surfaces
 * turned about Y; spheres and their halves are such surfaces too. BuildMesh starts from an empty
 * mesh and appends the pieces a shape needs. A piece takes the vertex count at its start as its
 * base, so its indices stay right whatever was added before. Triangles wind counter-clockwise seen
 * from outside.
 */
#include "engine/render/Meshes.h"

#include <cmath>

#include "engine/math/Math.h"

namespace engine::render {

namespace {

void Vertex(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}});
}

// A flat square face: centre c, normal n, half-extents along u and v. Wound counter-clockwise
// seen from the side the normal points to.
void Face(MeshData& m, Vec3 c, Vec3 n, Vec3 u, Vec3 v) {
    // u cross v has to point along n, or the winding would contradict the normal: for the box's +X
    // face, (0, 0, -h) x (0, h, 0) points to +X.
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    Vertex(m, c - u - v, n, {0, 0});
    Vertex(m, c + u - v, n, {1, 0});
    Vertex(m, c + u + v, n, {1, 1});
    Vertex(m, c - u + v, n, {0, 1});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        m.indices.push_back(base + i);
}

// A surface of revolution about Y from a profile of (radius, height) points with their normals.
void Lathe(MeshData& m, const std::vector<Vec2>& profile, const std::vector<Vec2>& normals, int segments) {
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    const int rings = static_cast<int>(profile.size());
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            // s runs up to segments itself, so the first column is repeated at the full turn with
            // u = 1; sharing it would squeeze the texture backwards into the last strip.
            const float a = 2 * math::kPi * s / segments;
            const float ca = std::cos(a), sa = std::sin(a);
            const Vec3 p(profile[r].x * ca, profile[r].y, profile[r].x * sa);
            const Vec3 n = glm::normalize(Vec3(normals[r].x * ca, normals[r].y, normals[r].x * sa));
            // Dividing by rings - 1 means a profile needs at least two points.
            Vertex(m, p, n, {float(s) / segments, float(r) / (rings - 1)});
        }
    const uint32_t stride = segments + 1;
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // b is the vertex one ring above a as long as the profile runs from bottom to top;
            // that order makes a, b, a + 1 face outwards.
            const uint32_t a = base + r * stride + s, b = a + stride;
            for (uint32_t i : {a, b, a + 1, a + 1, b, b + 1})
                m.indices.push_back(i);
        }
}

void Sphere(MeshData& m, float radius, float yBottom, float yTop, int rings, int segments, bool upper,
            bool lower) {
    std::vector<Vec2> profile, normals;
    // From the bottom pole up; a capsule splits the sphere at the equator and moves the halves apart.
    for (int r = 0; r <= rings; ++r) {
        const float phi = -math::kPi / 2 + math::kPi * r / rings;
        // With 16 rings, r = 8 gives phi = 0, which passes both tests, so either half keeps the
        // equator and has 9 profile points.
        if ((phi < 0 && !lower) || (phi > 0 && !upper)) continue;
        const Vec2 n(std::cos(phi), std::sin(phi));
        const float y = phi < 0 ? yBottom : phi > 0 ? yTop : (upper && !lower ? yTop : yBottom);
        profile.push_back(Vec2(n.x * radius, y + n.y * radius));
        normals.push_back(n);
    }
    Lathe(m, profile, normals, segments);
}

void Disc(MeshData& m, float y, float radius, bool up, int segments) {
    const uint32_t centre = static_cast<uint32_t>(m.vertices.size());
    const Vec3 n(0, up ? 1.f : -1.f, 0);
    Vertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
        const float a = 2 * math::kPi * s / segments;
        Vertex(m, {radius * std::cos(a), y, radius * std::sin(a)}, n,
               {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s) {
        const uint32_t a = centre + 1 + s, b = a + 1;
        // Going from a to b turns +X towards +Z, which is clockwise seen from above, so the upward
        // face takes b first.
        if (up) {
            for (uint32_t i : {centre, b, a})
                m.indices.push_back(i);
        } else {
            for (uint32_t i : {centre, a, b})
                m.indices.push_back(i);
        }
    }
}

} // namespace

MeshData BuildMesh(MeshShape shape) {
    MeshData m;
    const float h = 0.5f;
    switch (shape) {
    case MeshShape::Box:
        Face(m, {h, 0, 0}, {1, 0, 0}, {0, 0, -h}, {0, h, 0});
        Face(m, {-h, 0, 0}, {-1, 0, 0}, {0, 0, h}, {0, h, 0});
        Face(m, {0, h, 0}, {0, 1, 0}, {h, 0, 0}, {0, 0, -h});
        Face(m, {0, -h, 0}, {0, -1, 0}, {h, 0, 0}, {0, 0, h});
        Face(m, {0, 0, h}, {0, 0, 1}, {h, 0, 0}, {0, h, 0});
        Face(m, {0, 0, -h}, {0, 0, -1}, {-h, 0, 0}, {0, h, 0});
        break;
    case MeshShape::Sphere:
        Sphere(m, 0.5f, 0, 0, 16, 24, true, true);
        break;
    case MeshShape::Capsule:
        // The poles land at -0.5 - 0.5 = -1 and 0.5 + 0.5 = 1. The caps' equators meet the tube's
        // ends with the same sideways normals, so the shading shows no edge there.
        Sphere(m, 0.5f, -0.5f, -0.5f, 16, 24, false, true);
        Lathe(m, {{0.5f, -0.5f}, {0.5f, 0.5f}}, {{1, 0}, {1, 0}}, 24);
        Sphere(m, 0.5f, 0.5f, 0.5f, 16, 24, true, false);
        break;
    case MeshShape::Cylinder:
        Lathe(m, {{0.5f, -1}, {0.5f, 1}}, {{1, 0}, {1, 0}}, 24);
        Disc(m, 1, 0.5f, true, 24);
        Disc(m, -1, 0.5f, false, 24);
        break;
    case MeshShape::Plane:
        Face(m, {0, 0, 0}, {0, 1, 0}, {h, 0, 0}, {0, 0, -h});
        break;
    case MeshShape::Quad:
        Face(m, {0, 0, 0}, {0, 0, -1}, {-h, 0, 0}, {0, h, 0});
        break;
    default:
        break;
    }
    return m;
}

} // namespace engine::render
