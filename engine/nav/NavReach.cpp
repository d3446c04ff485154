// Which parts of the mesh a walker can get to: a flood over the polygons' links, so the answer holds
// however far apart two points lie, and the islands it leaves out.
#include <algorithm>
#include <cmath>

#include "engine/world/World.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/detail/NavDetail.h"

namespace engine::nav {

namespace {

// Polygons numbered tile by tile: base[t] is the number of tile t's first polygon.
int NumberPolygons(const dtNavMesh& mesh, std::vector<int>& base) {
    base.assign(static_cast<size_t>(mesh.getMaxTiles()), 0);
    int total = 0;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        // The base is stored before the tile's own count is added: tiles holding 3, 0 and 5
        // polygons get bases 0, 3 and 3, and the total is 8. A slot without a header adds nothing.
        base[t] = total;
        const dtMeshTile* tile = mesh.getTile(t);
        if (tile && tile->header) total += tile->header->polyCount;
    }
    return total;
}

// Turns a polygon reference into its index in Reach::reached. With bases 0, 3 and 3, polygon 2 of
// tile 2 becomes 3 + 2 = 5; the salt plays no part. Nothing is range-checked, so base must have
// been filled from the same mesh that issued the reference.
int PolygonNumber(const dtNavMesh& mesh, const std::vector<int>& base, dtPolyRef ref) {
    unsigned int salt = 0, tile = 0, poly = 0;
    mesh.decodePolyId(ref, salt, tile, poly);
    return base[tile] + static_cast<int>(poly);
}

// The link a connection polygon stands for; -1 for ground polygons.
int LinkOf(const dtMeshTile& tile, const dtPoly& poly) {
    if (poly.getType() != DT_POLYTYPE_OFFMESH_CONNECTION) return -1;
    // The index is worked out from the polygon's address, so poly must refer into this tile's own
    // array; a copy would give a meaningless number.
    const auto index = static_cast<unsigned short>(&poly - tile.polys);
    for (int c = 0; c < tile.header->offMeshConCount; ++c)
        if (tile.offMeshCons[c].poly == index) return static_cast<int>(tile.offMeshCons[c].userId);
    return -1;
}

// Shoelace sum over x and z, so the area is the footprint seen from above and slopes count no
// extra. A 2 by 2 square sums to 8 or -8 depending on its winding, and both give 4. The centre is
// the plain average of the corners, height included.
float PolygonArea(const dtMeshTile& tile, const dtPoly& poly, Vec3& centre) {
    float twice = 0;
    centre = Vec3(0);
    for (int v = 0; v < poly.vertCount; ++v) {
        const float* a = &tile.verts[poly.verts[v] * 3];
        const float* b = &tile.verts[poly.verts[(v + 1) % poly.vertCount] * 3];
        twice += a[0] * b[2] - b[0] * a[2];
        centre += V(a);
    }
    if (poly.vertCount > 0) centre /= static_cast<float>(poly.vertCount);
    return std::fabs(twice) * 0.5f;
}

// The library's filter test, which its build keeps out of line and unexported.
bool Passes(const dtQueryFilter& filter, const dtPoly& poly) {
    // One included flag is enough, while one excluded flag rejects. A polygon whose flags are 0
    // therefore never passes.
    return (poly.flags & filter.getIncludeFlags()) != 0 && (poly.flags & filter.getExcludeFlags()) == 0;
}

// The polygon nearest `point` that lies within `maxDistance` of it, or 0.
dtPolyRef NearestWithin(const dtNavMeshQuery& query, const dtQueryFilter& filter, const Vec3& point,
                        float maxDistance) {
    const Vec3 ext(maxDistance, maxDistance, maxDistance);
    dtPolyRef ref = 0;
    Vec3 nearest;
    query.findNearestPoly(F(point), F(ext), &filter, &ref, F(nearest));
    // The library searches a box, whose corners lie farther out than maxDistance; this test trims
    // it to a sphere. With a limit of 1, a point 0.9 away in both x and z is in the box but about
    // 1.27 away, so the answer is 0.
    return ref && !(glm::distance(point, nearest) > maxDistance) ? ref : 0;
}

} // namespace

void NavWorld::GetLinks(std::vector<MeshLink>& out) {
    out.clear();
    DetourWorld& m = *m_Impl;
    if (!m.query) return;
    // The filter is shared by the queries and still holds the mask of the last one, so it is
    // opened to all flags before the ends are tested.
    m.filter.setIncludeFlags(0xffff);
    // The same test the build warns with: an end this far from every polygon is not joined.
    const Vec3 ext(m_Settings.linkRadius, m_Settings.agentMaxClimb + m_Settings.cellHeight,
                   m_Settings.linkRadius);
    const auto onMesh = [&](const Vec3& p) {
        dtPolyRef ref = 0;
        float nearest[3];
        m.query->findNearestPoly(F(p), F(ext), &m.filter, &ref, nearest);
        return ref != 0;
    };
    for (const LinkRecord& l : m.links)
        out.push_back({{l.start, l.end, l.bidirectional, l.area, l.object}, onMesh(l.start), onMesh(l.end)});
}

bool NavWorld::FindReach(const Vec3& from, float maxDistance, int areaMask,
                         std::span<const uint8_t> blockedLinks, Reach& reach) {
    reach = {};
    // Indices in reached only mean something for this mesh, so the version is stored for InReach
    // and UnreachedIslands to compare before they use the result.
    reach.meshVersion = m_MeshVersion;
    DetourWorld& m = *m_Impl;
    // Written as a negated comparison so that a NaN distance is refused as well as a negative one.
    if (!m.query || !Finite(from) || !(maxDistance >= 0.f) || !std::isfinite(maxDistance)) return false;
    m.filter.setIncludeFlags(MaskFlags(areaMask));
    const dtPolyRef start = NearestWithin(*m.query, m.filter, from, maxDistance);
    if (!start) return false;
    const dtNavMesh& mesh = *m.mesh;
    std::vector<int> base;
    reach.reached.assign(static_cast<size_t>(NumberPolygons(mesh, base)), 0);
    // Ground polygons arrive here as -1 and are never blocked. A link number past the end of the
    // span counts as open, so an empty span blocks nothing.
    const auto blocked = [&](int link) {
        return link >= 0 && static_cast<size_t>(link) < blockedLinks.size() && blockedLinks[link] != 0;
    };
    // Polygons are marked when they are pushed, not when popped, so each enters the stack at most
    // once and the loop must end. The visiting order does not affect the result.
    std::vector<dtPolyRef> open{start};
    reach.reached[PolygonNumber(mesh, base, start)] = 1;
    while (!open.empty()) {
        const dtPolyRef ref = open.back();
        open.pop_back();
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        mesh.getTileAndPolyByRefUnsafe(ref, &tile, &poly);
        // A polygon's links form a chain of indices into its tile's link array, and they may lead
        // into other tiles. A one-way connection is linked only in its own direction, so the flood
        // does not run back through it.
        for (unsigned int k = poly->firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
            const dtPolyRef next = tile->links[k].ref;
            if (!next) continue;
            const dtMeshTile* nextTile = nullptr;
            const dtPoly* nextPoly = nullptr;
            mesh.getTileAndPolyByRefUnsafe(next, &nextTile, &nextPoly);
            // A blocked connection is itself a polygon. Refusing to enter it leaves it unmarked
            // and cuts off whatever can be reached only through it.
            if (!Passes(m.filter, *nextPoly) || blocked(LinkOf(*nextTile, *nextPoly))) continue;
            uint8_t& seen = reach.reached[PolygonNumber(mesh, base, next)];
            if (seen) continue;
            seen = 1;
            open.push_back(next);
        }
    }
    reach.valid = true;
    return true;
}

bool NavWorld::InReach(const Reach& reach, const Vec3& point, float maxDistance, int areaMask) {
    DetourWorld& m = *m_Impl;
    // A result from an earlier mesh answers false rather than being read with the wrong numbering,
    // so callers have to run FindReach again after the mesh changes.
    if (!reach.valid || reach.meshVersion != m_MeshVersion || !m.query || !Finite(point) ||
        !(maxDistance >= 0.f))
        return false;
    m.filter.setIncludeFlags(MaskFlags(areaMask));
    const dtPolyRef ref = NearestWithin(*m.query, m.filter, point, maxDistance);
    if (!ref) return false;
    std::vector<int> base;
    NumberPolygons(*m.mesh, base);
    const int n = PolygonNumber(*m.mesh, base, ref);
    return static_cast<size_t>(n) < reach.reached.size() && reach.reached[n] != 0;
}

void NavWorld::UnreachedIslands(const Reach& reach, int areaMask, std::vector<Island>& out) {
    out.clear();
    DetourWorld& m = *m_Impl;
    if (!reach.valid || reach.meshVersion != m_MeshVersion || !m.mesh) return;
    m.filter.setIncludeFlags(MaskFlags(areaMask));
    const dtNavMesh& mesh = *m.mesh;
    std::vector<int> base;
    // Starting from a copy of the reached marks makes those polygons count as already grouped:
    // they neither seed an island nor get absorbed into one.
    std::vector<uint8_t> grouped = reach.reached;
    grouped.resize(static_cast<size_t>(NumberPolygons(mesh, base)), 0);
    std::vector<dtPolyRef> open;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* seedTile = mesh.getTile(t);
        if (!seedTile || !seedTile->header) continue;
        for (int p = 0; p < seedTile->header->polyCount; ++p) {
            const dtPoly& seedPoly = seedTile->polys[p];
            const dtPolyRef seed = mesh.getPolyRefBase(seedTile) | static_cast<dtPolyRef>(p);
            // Connections do not seed islands, but the flood below passes through them, so pieces
            // of ground joined by a link can end up in one island.
            if (seedPoly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION || grouped[base[t] + p] ||
                !Passes(m.filter, seedPoly))
                continue;
            Island island;
            // Below any real area, so the first ground polygon sets the island's point even if its
            // own area is 0.
            float largest = -1;
            grouped[base[t] + p] = 1;
            open.assign(1, seed);
            while (!open.empty()) {
                const dtPolyRef ref = open.back();
                open.pop_back();
                const dtMeshTile* tile = nullptr;
                const dtPoly* poly = nullptr;
                mesh.getTileAndPolyByRefUnsafe(ref, &tile, &poly);
                if (poly->getType() != DT_POLYTYPE_OFFMESH_CONNECTION) {
                    Vec3 centre;
                    const float area = PolygonArea(*tile, *poly, centre);
                    island.area += area;
                    ++island.polygons;
                    // The island's point is the centre of its largest polygon; on a tie the one
                    // visited first stays.
                    if (area > largest) {
                        largest = area;
                        island.point = centre;
                    }
                }
                for (unsigned int k = poly->firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
                    const dtPolyRef next = tile->links[k].ref;
                    if (!next) continue;
                    const dtMeshTile* nextTile = nullptr;
                    const dtPoly* nextPoly = nullptr;
                    mesh.getTileAndPolyByRefUnsafe(next, &nextTile, &nextPoly);
                    uint8_t& seen = grouped[PolygonNumber(mesh, base, next)];
                    if (seen || !Passes(m.filter, *nextPoly)) continue;
                    seen = 1;
                    open.push_back(next);
                }
            }
            out.push_back(island);
        }
    }
    // Largest islands first; equal areas keep the order in which their seeds were found.
    std::stable_sort(out.begin(), out.end(),
                     [](const Island& a, const Island& b) { return a.area > b.area; });
}

} // namespace engine::nav
