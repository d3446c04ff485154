// Checks a mesh tile from a file before the library sees it. The library trusts its tiles: an index
// past an array or a polygon of more corners than it holds sends it reading and writing astray, so
// every count, index and range it follows is checked here.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/nav/detail/NavDetail.h"

namespace engine::nav {

namespace {

// Far beyond any level, and small enough that the library's squared distances stay finite: with
// an infinite distance its nearest-point search finds no edge and reads through a null pointer.
constexpr float kFarthest = 1e5f;

bool FiniteN(const float* p, int n) {
    for (int i = 0; i < n; ++i)
        if (!(std::fabs(p[i]) <= kFarthest)) return false;
    return true;
}

std::string N(long long v) {
    return std::to_string(v);
}

bool CheckHeader(const dtMeshHeader& h, size_t size, std::string& error) {
    const auto bad = [&](const std::string& why) {
        error = "the mesh tile's " + why;
        return false;
    };
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) {
        error = "the mesh tile is not a navigation tile of this version";
        return false;
    }
    if (h.polyCount < 1 || h.polyCount > 0xffff)
        return bad("polygon count " + N(h.polyCount) + " is out of range");
    if (h.vertCount < 3 || h.vertCount > 0xffff)
        return bad("vertex count " + N(h.vertCount) + " is out of range");
    // The library threads its free list through the links, starting from the last one.
    if (h.maxLinkCount < 1) return bad("link count " + N(h.maxLinkCount) + " is out of range");
    if (h.offMeshConCount < 0 || h.offMeshBase < 0 || h.offMeshBase != h.polyCount - h.offMeshConCount)
        return bad("link polygons (" + N(h.offMeshConCount) + " from " + N(h.offMeshBase) +
                   ") do not agree with its " + N(h.polyCount) + " polygons");
    if (h.detailMeshCount != h.offMeshBase)
        return bad("detail count " + N(h.detailMeshCount) + " is not its " + N(h.offMeshBase) +
                   " ground polygons");
    if (h.detailVertCount < 0 || h.detailTriCount < 0 || h.bvNodeCount < 0)
        return bad("detail or search tree counts are negative");
    if (!FiniteN(h.bmin, 3) || !FiniteN(h.bmax, 3) || h.bmin[0] > h.bmax[0] || h.bmin[1] > h.bmax[1] ||
        h.bmin[2] > h.bmax[2])
        return bad("bounds are not a box");
    if (!std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) ||
        !std::isfinite(h.walkableClimb) || h.walkableHeight < 0 || h.walkableRadius < 0 ||
        h.walkableClimb < 0)
        return bad("walker sizes are not numbers of metres");
    if (h.bvNodeCount > 0) {
        const float q = h.bvQuantFactor;
        if (!(std::isfinite(q) && q > 0) || (h.bmax[0] - h.bmin[0]) * q > 65535.f ||
            (h.bmax[1] - h.bmin[1]) * q > 65535.f || (h.bmax[2] - h.bmin[2]) * q > 65535.f)
            return bad("search tree scale " + std::to_string(q) + " does not fit its bounds");
    }
    // The same layout the library expects when it adds the tile.
    const auto a4 = [](size_t x) { return (x + 3) & ~size_t(3); };
    const size_t expected =
        a4(sizeof(dtMeshHeader)) + a4(sizeof(float) * 3 * h.vertCount) + a4(sizeof(dtPoly) * h.polyCount) +
        a4(sizeof(dtLink) * h.maxLinkCount) + a4(sizeof(dtPolyDetail) * h.detailMeshCount) +
        a4(sizeof(float) * 3 * h.detailVertCount) + a4(sizeof(unsigned char) * 4 * h.detailTriCount) +
        a4(sizeof(dtBVNode) * h.bvNodeCount) + a4(sizeof(dtOffMeshConnection) * h.offMeshConCount);
    if (expected != size) {
        error = "the mesh tile holds " + N(static_cast<long long>(size)) + " bytes where its counts need " +
                N(static_cast<long long>(expected));
        return false;
    }
    return true;
}

// Pointers to the tile's arrays, in the library's order.
struct TileArrays {
    const float* verts;
    const dtPoly* polys;
    const dtPolyDetail* details;
    const float* detailVerts;
    const unsigned char* detailTris;
    const dtBVNode* nodes;
    const dtOffMeshConnection* cons;

    TileArrays(const uint8_t* data, const dtMeshHeader& h) {
        const auto a4 = [](size_t x) { return (x + 3) & ~size_t(3); };
        const uint8_t* p = data + a4(sizeof(dtMeshHeader));
        const auto take = [&](size_t bytes) {
            const uint8_t* at = p;
            p += a4(bytes);
            return at;
        };
        verts = reinterpret_cast<const float*>(take(sizeof(float) * 3 * h.vertCount));
        polys = reinterpret_cast<const dtPoly*>(take(sizeof(dtPoly) * h.polyCount));
        take(sizeof(dtLink) * h.maxLinkCount); // rebuilt by the library when the tile is added
        details = reinterpret_cast<const dtPolyDetail*>(take(sizeof(dtPolyDetail) * h.detailMeshCount));
        detailVerts = reinterpret_cast<const float*>(take(sizeof(float) * 3 * h.detailVertCount));
        detailTris = take(4 * static_cast<size_t>(h.detailTriCount));
        nodes = reinterpret_cast<const dtBVNode*>(take(sizeof(dtBVNode) * h.bvNodeCount));
        cons = reinterpret_cast<const dtOffMeshConnection*>(
            take(sizeof(dtOffMeshConnection) * h.offMeshConCount));
    }
};

bool CheckPolygons(const dtMeshHeader& h, const TileArrays& t, std::string& error) {
    if (!FiniteN(t.verts, 3 * h.vertCount)) {
        error = "the mesh tile has a vertex that is not a number or lies beyond 100 km";
        return false;
    }
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& p = t.polys[i];
        const std::string name = "the mesh tile's polygon " + N(i);
        const bool link = i >= h.offMeshBase;
        if (link != (p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION)) {
            error = name + (link ? " should be a link and is not" : " is a link among the ground polygons");
            return false;
        }
        const int lo = link ? 2 : 3, hi = link ? 2 : DT_VERTS_PER_POLYGON;
        if (p.vertCount < lo || p.vertCount > hi) {
            error = name + " has " + N(p.vertCount) + " vertices, outside [" + N(lo) + ", " + N(hi) + "]";
            return false;
        }
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount) {
                error = name + " uses vertex " + N(p.verts[j]) + " of " + N(h.vertCount);
                return false;
            }
            const unsigned short nei = p.neis[j];
            if (link || nei == 0) continue;
            if ((nei & DT_EXT_LINK) ? (nei & 0xff) > 7 : nei > h.offMeshBase) {
                error = name + " has neighbour " + N(nei) + " across edge " + N(j) +
                        ", which is no polygon or tile side";
                return false;
            }
        }
    }
    return true;
}

bool CheckDetail(const dtMeshHeader& h, const TileArrays& t, std::string& error) {
    if (!FiniteN(t.detailVerts, 3 * h.detailVertCount)) {
        error = "the mesh tile has a detail vertex that is not a number or lies beyond 100 km";
        return false;
    }
    for (int i = 0; i < h.detailMeshCount; ++i) {
        const dtPolyDetail& d = t.details[i];
        const std::string name = "the mesh tile's polygon " + N(i);
        if (d.triCount < 1 || uint64_t(d.triBase) + d.triCount > uint64_t(h.detailTriCount) ||
            uint64_t(d.vertBase) + d.vertCount > uint64_t(h.detailVertCount)) {
            error = name + " has detail triangles " + N(d.triBase) + " + " + N(d.triCount) +
                    " and vertices " + N(d.vertBase) + " + " + N(d.vertCount) + " outside the tile's " +
                    N(h.detailTriCount) + " and " + N(h.detailVertCount);
            return false;
        }
        // A detail corner is one of the polygon's own vertices or one of its detail vertices.
        const int corners = t.polys[i].vertCount + d.vertCount;
        const unsigned char* tri = t.detailTris + 4 * size_t(d.triBase);
        for (int k = 0; k < 3 * d.triCount; ++k)
            if (tri[(k / 3) * 4 + k % 3] >= corners) {
                error = name + " has a detail triangle corner " + N(tri[(k / 3) * 4 + k % 3]) + " of " +
                        N(corners);
                return false;
            }
        // The library's nearest-point search walks the polygon's outline through these triangles
        // and has no answer (a null read) when no edge is marked as outline or a triangle has
        // one corner three times; a built mesh always has both right.
        bool outline = false;
        for (int k = 0; k < d.triCount; ++k) {
            const unsigned char* c = tri + 4 * size_t(k);
            if (c[0] == c[1] && c[1] == c[2]) {
                error = name + " has a detail triangle " + N(k) + " with one corner three times";
                return false;
            }
            for (int e = 0; e < 3; ++e)
                outline |= ((c[3] >> (2 * e)) & DT_DETAIL_EDGE_BOUNDARY) != 0;
        }
        if (!outline) {
            error = name + " has no detail triangle edge on its outline";
            return false;
        }
    }
    return true;
}

bool CheckTreeAndLinks(const dtMeshHeader& h, const TileArrays& t, std::string& error) {
    for (int i = 0; i < h.bvNodeCount; ++i) {
        const int v = t.nodes[i].i;
        // A leaf names a ground polygon (links are never in the tree); an inner node says how
        // many nodes to skip.
        if (v >= 0 ? v >= h.offMeshBase : int64_t(i) - v > h.bvNodeCount) {
            error = "the mesh tile's search tree node " + N(i) + " points outside the tile (" + N(v) + ")";
            return false;
        }
    }
    for (int i = 0; i < h.offMeshConCount; ++i) {
        const dtOffMeshConnection& c = t.cons[i];
        if (c.poly < h.offMeshBase || c.poly >= h.polyCount || !FiniteN(c.pos, 6) ||
            !(c.rad >= 0 && c.rad <= kFarthest)) {
            error = "the mesh tile's link " + N(i) + " has polygon " + N(c.poly) +
                    " outside its link polygons, or ends or a radius that are not numbers";
            return false;
        }
    }
    return true;
}

} // namespace

bool CheckTile(const uint8_t* data, size_t size, std::string& error) {
    if (size < sizeof(dtMeshHeader)) {
        error = "the mesh tile is shorter than its header";
        return false;
    }
    const dtMeshHeader& h = *reinterpret_cast<const dtMeshHeader*>(data);
    if (!CheckHeader(h, size, error)) return false;
    const TileArrays arrays(data, h);
    return CheckPolygons(h, arrays, error) && CheckDetail(h, arrays, error) &&
           CheckTreeAndLinks(h, arrays, error);
}

bool CheckGrid(const Vec3& origin, float tileWidth, std::string& error) {
    if (!Finite(origin) || !(tileWidth >= 0.1f && tileWidth <= 1e5f)) {
        error = "the tile grid (origin or tile width " + std::to_string(tileWidth) + ") is out of range";
        return false;
    }
    return true;
}

} // namespace engine::nav
