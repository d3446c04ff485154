/*
 * Builds wire pictures as a flat list of points, two to a line. ColliderLines picks the colliders
 * to show, asks each for its shape and lets Shape trace it, with Circle for the round parts; the
 * points go through the collider's matrix into world space on their way out. The navigation mesh
 * and the agents' paths come straight from the world's NavWorld.
 */
#include "engine/window/DebugLines.h"

#include <string>

#include "engine/core/Transform.h"
#include "engine/world/World.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Collider.h"

namespace engine::window {

namespace {

void Circle(const Mat4& m, Vec3 c, Vec3 u, Vec3 v, float r, std::vector<Vec3>& out) {
    constexpr int kSteps = 24;
    for (int i = 0; i < kSteps; ++i) {
        // Each step spans 15 degrees, and the end of step 23 is at the full turn, which closes the
        // ring.
        const float a = 2 * math::kPi * i / kSteps, b = 2 * math::kPi * (i + 1) / kSteps;
        out.push_back(Vec3(m * Vec4(c + r * (std::cos(a) * u + std::sin(a) * v), 1)));
        out.push_back(Vec3(m * Vec4(c + r * (std::cos(b) * u + std::sin(b) * v), 1)));
    }
}

void Shape(const Mat4& m, const physics::ShapeDesc& s, std::vector<Vec3>& out) {
    auto line = [&](Vec3 a, Vec3 b) {
        out.push_back(Vec3(m * Vec4(a, 1)));
        out.push_back(Vec3(m * Vec4(b, 1)));
    };
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    switch (s.kind) {
    case physics::ShapeDesc::Kind::Box: {
        const Vec3 h = s.halfExtents;
        for (int a = 0; a < 3; ++a) // four edges along each axis
            for (int i = 0; i < 4; ++i) {
                // p starts at the low end of axis a, and the two bits of i choose the sides on the
                // other two axes; q differs from p only along a. Three axes times four corners
                // give the box's 12 edges.
                Vec3 p = -h;
                const int b = (a + 1) % 3, c = (a + 2) % 3;
                p[b] = (i & 1) ? h[b] : -h[b];
                p[c] = (i & 2) ? h[c] : -h[c];
                Vec3 q = p;
                q[a] = h[a];
                line(s.center + p, s.center + q);
            }
        break;
    }
    case physics::ShapeDesc::Kind::Sphere:
        for (int a = 0; a < 3; ++a)
            Circle(m, s.center, axes[(a + 1) % 3], axes[(a + 2) % 3], s.radius, out);
        break;
    case physics::ShapeDesc::Kind::Capsule: {
        const Vec3 up = axes[s.axis], u = axes[(s.axis + 1) % 3], v = axes[(s.axis + 2) % 3];
        // height includes both round ends: height 2 and radius 0.5 leave half at 0.5, and a height
        // under twice the radius gives 0, which draws a sphere.
        const float half = std::max(s.height * 0.5f - s.radius, 0.f);
        for (float side : {-1.f, 1.f}) {
            Circle(m, s.center + up * half * side, u, v, s.radius, out);
            Circle(m, s.center + up * half * side, u, up, s.radius, out);
            Circle(m, s.center + up * half * side, v, up, s.radius, out);
        }
        for (Vec3 d : {u, -u, v, -v})
            line(s.center + d * s.radius - up * half, s.center + d * s.radius + up * half);
        break;
    }
    case physics::ShapeDesc::Kind::Mesh:
        if (!s.vertices || !s.indices) break;
        for (size_t i = 0; i + 2 < s.indices->size(); i += 3)
            for (int e = 0; e < 3; ++e)
                line((*s.vertices)[(*s.indices)[i + e]], (*s.vertices)[(*s.indices)[i + (e + 1) % 3]]);
        break;
    }
}

} // namespace

void ColliderLines(World& world, bool solids, bool triggers, std::vector<Vec3>& out) {
    std::vector<physics::Collider*> colliders;
    world.FindObjectsOfType(colliders);
    std::string why;
    for (physics::Collider* c : colliders) {
        // The collider's own trigger flag decides which switch applies, so a trigger is never
        // shown by solids alone.
        if (!c->isActiveAndEnabled() || (c->isTrigger() ? !triggers : !solids)) continue;
        physics::ShapeDesc shape;
        if (c->Describe(shape, why)) Shape(c->transform().localToWorld(), shape, out);
    }
}

void NavMeshLines(World& world, std::vector<Vec3>& out) {
    world.nav().DebugMeshEdges(out);
}

void AgentPathLines(World& world, std::vector<Vec3>& out) {
    world.nav().DebugAgentPaths(out);
}

} // namespace engine::window
