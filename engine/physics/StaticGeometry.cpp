// The static colliders as triangles, for building the navigation mesh.
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletWorld.h"

namespace engine::physics {

namespace {

// Corner i takes its signs from its bits: bit 0 picks +x, bit 1 +y, bit 2 +z, so corner 5 (binary
// 101) is (+x, -y, +z). The face table depends on this numbering, so the two change together.
void AddBox(const btTransform& pose, const btVector3& h, std::vector<Vec3>& v, std::vector<int>& idx) {
    // Indices start from what the list already holds, so that shapes can be appended one after
    // another.
    const int base = static_cast<int>(v.size());
    for (int i = 0; i < 8; ++i)
        v.push_back(
            ToVec(pose * btVector3(i & 1 ? h.x() : -h.x(), i & 2 ? h.y() : -h.y(), i & 4 ? h.z() : -h.z())));
    // Two triangles per face, wound outwards.
    static const int kFaces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                      {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& f : kFaces)
        for (int k : f)
            idx.push_back(base + k);
}

// A coarse shell of a convex shape: a latitude-longitude sphere pushed onto the shape's surface.
void AddConvex(const btTransform& pose, const btConvexShape& shape, std::vector<Vec3>& v,
               std::vector<int>& idx) {
    // Seven rings of 8 points give 56 vertices and 96 triangles. The points of the first and last
    // ring all but coincide at the poles, so half of the triangles touching a pole have
    // practically no area.
    constexpr int kRings = 6, kSegments = 8;
    const int base = static_cast<int>(v.size());
    for (int r = 0; r <= kRings; ++r) {
        const float phi = math::kPi * float(r) / kRings;
        for (int s = 0; s < kSegments; ++s) {
            const float theta = 2 * math::kPi * float(s) / kSegments;
            const btVector3 dir(std::sin(phi) * std::cos(theta), std::cos(phi),
                                std::sin(phi) * std::sin(theta));
            // The supporting vertex is the shape's furthest point along dir, margin included. On a
            // shape with corners, several directions can land on the same point.
            v.push_back(ToVec(pose * shape.localGetSupportingVertex(dir)));
        }
    }
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            // The modulo closes the ring: for s = 7, b is the ring's vertex 0 again. c and d lie
            // below a and b on the next ring, and the order used turns both triangles outwards.
            const int a = base + r * kSegments + s, b = base + r * kSegments + (s + 1) % kSegments;
            const int c = a + kSegments, d = b + kSegments;
            idx.insert(idx.end(), {a, b, c, b, d, c});
        }
}

} // namespace

// Appends to both lists without clearing them; every three indices make one triangle, in world
// space.
void PhysicsWorld::GetStaticTriangles(std::vector<Vec3>& outVertices, std::vector<int>& outIndices,
                                      uint32_t layerMask) const {
    for (const ColliderSlot& cs : m_Impl->colliders) {
        if (!cs.collider || !cs.object || cs.trigger || cs.character || cs.attachedBody >= 0) continue;
        // The layer is a bit number: layer 3 passes when the mask has the bit of value 8.
        if (!((layerMask >> cs.collider->gameObject().layer()) & 1u)) continue;
        const btTransform& pose = cs.object->getWorldTransform();
        const btCollisionShape* shape = cs.shape.get();
        // Tested before the convex case, because a box is a convex shape too and would get the
        // 56-point shell instead of its 8 exact corners.
        if (auto* box = dynamic_cast<const btBoxShape*>(shape)) {
            AddBox(pose, box->getHalfExtentsWithMargin(), outVertices, outIndices);
        } else if (cs.mesh) {
            const int base = static_cast<int>(outVertices.size());
            const auto* m = cs.mesh.get();
            const unsigned char* verts;
            int numVerts, vstride, numFaces, istride;
            PHY_ScalarType vtype, itype;
            const unsigned char* inds;
            m->getLockedReadOnlyVertexIndexBase(&verts, numVerts, vtype, vstride, &inds, istride, numFaces,
                                                itype, 0);
            for (int i = 0; i < numVerts; ++i) {
                const auto* p = reinterpret_cast<const btScalar*>(verts + i * vstride);
                outVertices.push_back(ToVec(pose * btVector3(p[0], p[1], p[2])));
            }
            for (int f = 0; f < numFaces; ++f) {
                for (int k = 0; k < 3; ++k) {
                    const int vi = itype == PHY_SHORT ? reinterpret_cast<const short*>(inds + f * istride)[k]
                                                      : reinterpret_cast<const int*>(inds + f * istride)[k];
                    outIndices.push_back(base + vi);
                }
            }
            m->unLockReadOnlyVertexBase(0);
        } else if (auto* convex = dynamic_cast<const btConvexShape*>(shape)) {
            AddConvex(pose, *convex, outVertices, outIndices);
        }
    }
}

} // namespace engine::physics
