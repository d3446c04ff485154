// Recast build in tiles: each tile voxelises the input around it (with a border, so polygons meet
// at the tile edges), cuts the modifier volumes, and is packed as one Detour tile.
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/nav/NavWorld.h"
#include "engine/nav/detail/NavDetail.h"

namespace engine::nav {

namespace {

// Recast objects must be freed by Recast's own functions. With these deleters each early return in
// the build releases what was allocated so far.
struct HeightfieldDel {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDel {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDel {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDel {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDel {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Recast reserves area 0 for "not walkable", so our area a is stored as a + 1 while building.
unsigned char ToRecastArea(int area) {
    // Area 3 is stored as 4, and Polygonise subtracts the one again.
    return area == kNotWalkableArea ? RC_NULL_AREA : static_cast<unsigned char>(area + 1);
}

} // namespace

// Stops at the first bad setting and names it in the error.
bool CheckSettings(const BuildSettings& s, std::string& error) {
    const auto bad = [&](const char* name, float v) {
        error = std::string("navigation build: ") + name + " = " + std::to_string(v) + " is out of range";
        return false;
    };
    // Finiteness is tested for the whole list first, so the range checks below, which lack an
    // upper limit in most cases, cannot let infinity through.
    const std::pair<const char*, float> all[] = {{"cellSize", s.cellSize},
                                                 {"cellHeight", s.cellHeight},
                                                 {"agentRadius", s.agentRadius},
                                                 {"agentHeight", s.agentHeight},
                                                 {"agentMaxClimb", s.agentMaxClimb},
                                                 {"agentMaxSlope", s.agentMaxSlope},
                                                 {"minRegionArea", s.minRegionArea},
                                                 {"mergeRegionArea", s.mergeRegionArea},
                                                 {"maxEdgeLength", s.maxEdgeLength},
                                                 {"maxEdgeError", s.maxEdgeError},
                                                 {"detailSampleDistance", s.detailSampleDistance},
                                                 {"detailSampleMaxError", s.detailSampleMaxError},
                                                 {"linkRadius", s.linkRadius},
                                                 {"tileSize", s.tileSize}};
    for (const auto& [name, v] : all)
        if (!std::isfinite(v)) return bad(name, v);
    if (!(s.cellSize > 0.f)) return bad("cellSize", s.cellSize);
    if (!(s.cellHeight > 0.f)) return bad("cellHeight", s.cellHeight);
    if (!(s.agentRadius >= 0.f)) return bad("agentRadius", s.agentRadius);
    if (!(s.agentHeight > 0.f)) return bad("agentHeight", s.agentHeight);
    if (!(s.agentMaxClimb >= 0.f)) return bad("agentMaxClimb", s.agentMaxClimb);
    // A slope of 90 degrees is refused, since walls would then count as ground.
    if (!(s.agentMaxSlope >= 0.f && s.agentMaxSlope < 90.f)) return bad("agentMaxSlope", s.agentMaxSlope);
    if (!(s.minRegionArea >= 0.f)) return bad("minRegionArea", s.minRegionArea);
    if (!(s.mergeRegionArea >= 0.f)) return bad("mergeRegionArea", s.mergeRegionArea);
    if (!(s.maxEdgeLength >= 0.f)) return bad("maxEdgeLength", s.maxEdgeLength);
    if (!(s.maxEdgeError >= 0.f)) return bad("maxEdgeError", s.maxEdgeError);
    if (!(s.detailSampleDistance >= 0.f)) return bad("detailSampleDistance", s.detailSampleDistance);
    if (!(s.detailSampleMaxError >= 0.f)) return bad("detailSampleMaxError", s.detailSampleMaxError);
    if (!(s.linkRadius > 0.f)) return bad("linkRadius", s.linkRadius);
    // A tile is 8 to 4096 cells wide: with 0.25 m cells, 2 to 1024 m.
    if (!(s.tileSize >= 8.f * s.cellSize && s.tileSize <= 4096.f * s.cellSize))
        return bad("tileSize", s.tileSize);
    return true;
}

namespace {

// The later steps index vertices and triangles without checks of their own, so bad input has to be
// stopped here.
bool CheckInput(const BuildInput& in, std::string& error) {
    // MakeGrid and Voxelise take the address of the first vertex, so an empty list must not get
    // past this point.
    if (in.triangles.empty() || in.vertices.empty()) {
        error = "navigation build: no navigation-static geometry";
        return false;
    }
    if (in.triangles.size() % 3 != 0) {
        error = "navigation build: triangle index count " + std::to_string(in.triangles.size()) +
                " is not a multiple of 3";
        return false;
    }
    for (size_t i = 0; i < in.vertices.size(); ++i)
        if (!Finite(in.vertices[i])) {
            error = "navigation build: vertex " + std::to_string(i) + " is not a number";
            return false;
        }
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    for (size_t i = 0; i < in.triangles.size(); ++i)
        if (in.triangles[i] < 0 || static_cast<size_t>(in.triangles[i]) >= in.vertices.size()) {
            error = "navigation build: triangle index " + std::to_string(i) + " (" +
                    std::to_string(in.triangles[i]) + ") is outside the " +
                    std::to_string(in.vertices.size()) + " vertices";
            return false;
        }
    // A volume may carry the not-walkable area, which is how it cuts a hole; a link below may not.
    for (size_t i = 0; i < in.volumes.size(); ++i)
        if (in.volumes[i].area < 0 || in.volumes[i].area >= kMaxAreas) {
            error = "navigation build: modifier volume " + std::to_string(i) + " has area " +
                    std::to_string(in.volumes[i].area) + ", outside [0, 15]";
            return false;
        }
    for (size_t i = 0; i < in.links.size(); ++i) {
        const LinkDef& l = in.links[i];
        if (!Finite(l.start) || !Finite(l.end) || l.area < 0 || l.area >= kMaxAreas ||
            l.area == kNotWalkableArea) {
            error = "navigation build: link " + std::to_string(i) +
                    (l.object ? " on " + l.object->GetPath() : std::string()) +
                    " has a point that is not a number or an area that cannot be walked";
            return false;
        }
    }
    return true;
}

// The convex outline (xz) of a box's eight corners, counter-clockwise, and its height range.
int Footprint(const ModifierBox& box, float* outXYZ, float& ymin, float& ymax) {
    Vec3 pts[8];
    const Vec3 h = box.size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the signs: i = 5 gives +x, -y, +z.
        const Vec3 local = box.center + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        // Corners are transformed before the outline is taken, so a turned or tilted box gets the
        // outline of its real shadow.
        pts[i] = Vec3(box.toWorld * Vec4(local, 1.f));
    }
    ymin = ymax = pts[0].y;
    for (const Vec3& p : pts) {
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    // Monotone chain on (x, z).
    std::sort(pts, pts + 8,
              [](const Vec3& a, const Vec3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    const auto cross = [](const Vec3& o, const Vec3& a, const Vec3& b) {
        // Positive for a left turn from a to b as seen from o. The loops drop a point at zero as
        // well, which removes duplicates and points on a straight edge.
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    Vec3 hull[16];
    int k = 0;
    // The lower chain, from the smallest x to the largest. An upright box has each (x, z) twice,
    // and the second copy replaces the first.
    for (int i = 0; i < 8; ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0)
            --k;
        hull[k++] = pts[i];
    }
    // The upper chain runs back from the point before last, since the last one ended the lower
    // chain. The limit t keeps it from removing points of the lower chain.
    for (int i = 6, t = k + 1; i >= 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0)
            --k;
        hull[k++] = pts[i];
    }
    // The upper chain ends on the starting point again, so that is not counted. An upright box
    // gives 4; one squashed to a line gives 2, which Voxelise skips.
    const int n = k - 1;
    for (int i = 0; i < n; ++i) {
        outXYZ[i * 3 + 0] = hull[i].x;
        outXYZ[i * 3 + 1] = hull[i].y;
        outXYZ[i * 3 + 2] = hull[i].z;
    }
    return n;
}

// What every tile shares: the Recast settings in cells, the grid, and the input's areas.
struct TileGrid {
    rcConfig cfg{}; // bmin/bmax cover the whole input; each tile narrows them
    Vec3 origin{0, 0, 0};
    float tileWidth = 0; // metres, a whole number of cells
    int tilesX = 0, tilesZ = 0;
    std::vector<unsigned char> areas; // per input triangle
};

// Converts metres to cells so that rounding favours clearance: height and radius go up, climb goes
// down. With 0.25 m cell height, 1.9 m becomes 8 cells and a climb of 0.4 m becomes 1; a radius of
// 0.5 m in 0.2 m cells becomes 3.
rcConfig Voxels(const BuildSettings& s) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
    cfg.maxSimplificationError = s.maxEdgeError;
    // Square metres become a number of cells: 2 m² with 0.25 m cells is 32.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (s.cellSize * s.cellSize));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // The setting counts in cells: 6 with 0.25 m cells samples every 1.5 m. Below 0.9 detail
    // sampling is off.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.f : s.cellSize * s.detailSampleDistance;
    cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    // Rounded to whole cells, so the real tile width can differ a little from the setting;
    // MakeGrid derives tileWidth from this number.
    cfg.tileSize = std::max(1, static_cast<int>(std::lround(s.tileSize / s.cellSize)));
    // Enough overlap that a tile's polygons end where its neighbour's begin.
    cfg.borderSize = cfg.walkableRadius + 3;
    // A tile of 64 cells with a walker radius of 3 has a border of 6 and is 76 cells wide.
    // BuildTiles recomputes this for each tile.
    cfg.width = cfg.height = cfg.tileSize + 2 * cfg.borderSize;
    return cfg;
}

// Fills the grid from the input's bounds and sorts the triangles into walkable and too steep.
// Expects input that CheckInput has passed.
bool MakeGrid(const BuildSettings& s, const BuildInput& in, TileGrid& g, std::string& error) {
    g.cfg = Voxels(s);
    const float* verts = F(in.vertices[0]);
    const int nverts = static_cast<int>(in.vertices.size());
    rcCalcBounds(verts, nverts, g.cfg.bmin, g.cfg.bmax);
    // Room above the highest floor for the walker.
    g.cfg.bmax[1] += s.agentHeight;
    g.origin = V(g.cfg.bmin);
    g.tileWidth = static_cast<float>(g.cfg.tileSize) * g.cfg.cs;
    int cellsX = 0, cellsZ = 0;
    rcCalcGridSize(g.cfg.bmin, g.cfg.bmax, g.cfg.cs, &cellsX, &cellsZ);
    // Rounds up, so a partly filled last tile counts: 130 cells in tiles of 64 give 193 / 64 = 3.
    g.tilesX = (cellsX + g.cfg.tileSize - 1) / g.cfg.tileSize;
    g.tilesZ = (cellsZ + g.cfg.tileSize - 1) / g.cfg.tileSize;
    // Multiplied in 64 bits, because a huge level with small tiles could overflow an int before
    // the limit is compared.
    if (g.tilesX <= 0 || g.tilesZ <= 0 || static_cast<int64_t>(g.tilesX) * g.tilesZ > kMaxTiles) {
        error = "navigation build: the geometry spans " + std::to_string(g.tilesX) + " x " +
                std::to_string(g.tilesZ) + " tiles, more than " + std::to_string(kMaxTiles) +
                "; use a larger tileSize";
        return false;
    }
    const int ntris = static_cast<int>(in.triangles.size() / 3);
    // Zero is Recast's unwalkable area. The marking below changes the triangles that are flat
    // enough, so the steep ones keep it.
    g.areas.assign(ntris, 0);
    rcContext ctx(false);
    rcMarkWalkableTriangles(&ctx, g.cfg.walkableSlopeAngle, verts, nverts, in.triangles.data(), ntris,
                            g.areas.data());
    // Recast marks with its own walkable value, which has to be replaced by our area in the form
    // ToRecastArea gives.
    for (unsigned char& a : g.areas)
        if (a == RC_WALKABLE_AREA) a = ToRecastArea(kWalkableArea);
    return true;
}

// The triangles whose footprint reaches into each tile (with its border), by tile.
std::vector<std::vector<int>> TrianglesByTile(const TileGrid& g, const BuildInput& in) {
    std::vector<std::vector<int>> byTile(static_cast<size_t>(g.tilesX) * g.tilesZ);
    const float border = static_cast<float>(g.cfg.borderSize) * g.cfg.cs;
    // The clamp brings what the border pushes past the grid back into the edge tiles.
    const auto cell = [&](float v, float o, int n) {
        return std::clamp(static_cast<int>(std::floor((v - o) / g.tileWidth)), 0, n - 1);
    };
    for (size_t t = 0; t < in.triangles.size() / 3; ++t) {
        Vec3 lo = in.vertices[in.triangles[t * 3]], hi = lo;
        for (int k = 1; k < 3; ++k) {
            lo = glm::min(lo, in.vertices[in.triangles[t * 3 + k]]);
            hi = glm::max(hi, in.vertices[in.triangles[t * 3 + k]]);
        }
        // With 10 m tiles and a 1 m border, a triangle from x = 8 to 9.5 widens to 7 to 10.5 and
        // goes into tiles 0 and 1. Both need it for their polygons to meet at the edge.
        const int x0 = cell(lo.x - border, g.origin.x, g.tilesX),
                  x1 = cell(hi.x + border, g.origin.x, g.tilesX);
        const int z0 = cell(lo.z - border, g.origin.z, g.tilesZ),
                  z1 = cell(hi.z + border, g.origin.z, g.tilesZ);
        // Goes by the bounding box, so a tile may list a triangle that misses it, and rasterising
        // clips that away. Tiles lie row by row in z, the order BuildTiles reads.
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                byTile[static_cast<size_t>(z) * g.tilesX + x].push_back(static_cast<int>(t));
    }
    return byTile;
}

// The links in the library's arrays; each tile keeps the ones that start inside it.
struct LinkArrays {
    // Six floats for each link, start then end; the other arrays hold one entry each. Pack passes
    // pointers into these arrays, so they must outlive the tile loop.
    std::vector<float> verts, radius;
    std::vector<unsigned short> flags;
    std::vector<unsigned char> areas, dirs;
    std::vector<unsigned int> ids;

    LinkArrays(const BuildSettings& s, const std::vector<LinkDef>& links)
        : verts(links.size() * 6), radius(links.size(), s.linkRadius), flags(links.size()),
          areas(links.size()), dirs(links.size()), ids(links.size()) {
        for (size_t i = 0; i < links.size(); ++i) {
            const LinkDef& l = links[i];
            std::copy(F(l.start), F(l.start) + 3, &verts[i * 6]);
            std::copy(F(l.end), F(l.end) + 3, &verts[i * 6 + 3]);
            // One bit for each area, as for polygons, so an agent's area mask works on links too.
            flags[i] = static_cast<unsigned short>(1u << l.area);
            areas[i] = static_cast<unsigned char>(l.area);
            dirs[i] = l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0;
            // The index comes back as userId when an agent enters the link and leads it to the
            // link's object.
            ids[i] = static_cast<unsigned int>(i);
        }
    }
};

// The voxels of one tile: rasterised, filtered for the walker, compacted, eroded by its radius
// and with the modifier volumes' areas marked.
std::unique_ptr<rcCompactHeightfield, CompactDel> Voxelise(rcContext& ctx, const rcConfig& cfg,
                                                           const BuildInput& in, const TileGrid& g,
                                                           const std::vector<int>& tris, std::string& error) {
    std::unique_ptr<rcHeightfield, HeightfieldDel> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "navigation build: out of memory for the height field";
        return nullptr;
    }
    // Gathers this tile's triangles alone. The indices still refer to the full vertex array, so
    // that is passed whole.
    std::vector<int> indices(tris.size() * 3);
    std::vector<unsigned char> areas(tris.size());
    for (size_t i = 0; i < tris.size(); ++i) {
        std::copy_n(&in.triangles[static_cast<size_t>(tris[i]) * 3], 3, &indices[i * 3]);
        areas[i] = g.areas[tris[i]];
    }
    if (!rcRasterizeTriangles(&ctx, F(in.vertices[0]), static_cast<int>(in.vertices.size()), indices.data(),
                              areas.data(), static_cast<int>(tris.size()), *hf, cfg.walkableClimb)) {
        error = "navigation build: rasterising the triangles failed";
        return nullptr;
    }
    // The order matters. This filter makes low obstacles within the climb height, such as kerbs,
    // walkable; the next two take away ledges and places too low to stand in. Run last, it could
    // bring back spans they removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    std::unique_ptr<rcCompactHeightfield, CompactDel> chf(rcAllocCompactHeightfield());
    // Each call works on the result of the one before, and the short circuit keeps erosion away
    // from a field that was not built.
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        error = "navigation build: compacting the height field failed";
        return nullptr;
    }
    // Marked after the erosion, so a volume's edge is not widened by the walker's radius. Where
    // volumes overlap the later one wins, and voxels already unwalkable stay so.
    for (const ModifierBox& box : in.volumes) {
        float poly[16 * 3];
        float ymin = 0, ymax = 0;
        const int n = Footprint(box, poly, ymin, ymax);
        if (n >= 3) rcMarkConvexPolyArea(&ctx, poly, n, ymin, ymax, ToRecastArea(box.area), *chf);
    }
    return chf;
}

// The height detail refers to the polygons of its mesh, so the two are kept and packed together.
struct Polygons {
    std::unique_ptr<rcPolyMesh, PolyMeshDel> mesh;
    std::unique_ptr<rcPolyMeshDetail, DetailDel> detail;
};

// Regions, their outlines, convex polygons and the height detail of one tile's voxels.
bool Polygonise(rcContext& ctx, const rcConfig& cfg, rcCompactHeightfield& chf, Polygons& out,
                std::string& error) {
    // Regions grow along the distance field, so it has to exist first. The border size keeps
    // border voxels out of the regions, so they yield no polygons.
    if (!rcBuildDistanceField(&ctx, chf) ||
        !rcBuildRegions(&ctx, chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "navigation build: building regions failed";
        return false;
    }
    std::unique_ptr<rcContourSet, ContourDel> cset(rcAllocContourSet());
    // Outlines follow the region borders, with edges simplified within the allowed error and split
    // at the maximum length.
    if (!cset || !rcBuildContours(&ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        error = "navigation build: building contours failed";
        return false;
    }
    out.mesh.reset(rcAllocPolyMesh());
    if (!out.mesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *out.mesh)) {
        error = "navigation build: building polygons failed";
        return false;
    }
    out.detail.reset(rcAllocPolyMeshDetail());
    // Samples the compact field again for heights, which is why the voxels must live until this
    // step is done.
    if (!out.detail || !rcBuildPolyMeshDetail(&ctx, *out.mesh, chf, cfg.detailSampleDist,
                                              cfg.detailSampleMaxError, *out.detail)) {
        error = "navigation build: building the height detail failed";
        return false;
    }
    // Polygons hold 16-bit vertex indices, and 0xffff marks an unused corner.
    if (out.mesh->nverts >= 0xffff) {
        error = "navigation build: " + std::to_string(out.mesh->nverts) +
                " vertices are more than one tile holds";
        return false;
    }
    for (int i = 0; i < out.mesh->npolys; ++i) {
        // Undoes the shift made by ToRecastArea: a stored 4 becomes area 3 and flag bit 8. Agents
        // filter by the flag.
        const int area = out.mesh->areas[i] - 1;
        out.mesh->areas[i] = static_cast<unsigned char>(area);
        out.mesh->flags[i] = static_cast<unsigned short>(1u << area);
    }
    return true;
}

// One tile's polygons and links as the library's tile data.
bool Pack(const BuildSettings& s, const rcConfig& cfg, const Polygons& p, const LinkArrays& links, int tx,
          int tz, const Vec3& tileMin, const Vec3& tileMax, std::vector<uint8_t>& tile, std::string& error) {
    const rcPolyMesh& pm = *p.mesh;
    const rcPolyMeshDetail& dm = *p.detail;
    dtNavMeshCreateParams params{};
    params.verts = pm.verts;
    params.vertCount = pm.nverts;
    params.polys = pm.polys;
    params.polyAreas = pm.areas;
    params.polyFlags = pm.flags;
    params.polyCount = pm.npolys;
    params.nvp = pm.nvp;
    params.detailMeshes = dm.meshes;
    params.detailVerts = dm.verts;
    params.detailVertsCount = dm.nverts;
    params.detailTris = dm.tris;
    params.detailTriCount = dm.ntris;
    // Each tile is given the whole link list, and the library picks its own from it by the start
    // points.
    params.offMeshConVerts = links.verts.data();
    params.offMeshConRad = links.radius.data();
    params.offMeshConFlags = links.flags.data();
    params.offMeshConAreas = links.areas.data();
    params.offMeshConDir = links.dirs.data();
    params.offMeshConUserID = links.ids.data();
    params.offMeshConCount = static_cast<int>(links.ids.size());
    // Detour takes these three in metres, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    params.tileX = tx;
    params.tileY = tz;
    // The grid's own bounds, not the polygons' rounded ones, so a link start on a tile edge
    // belongs to exactly one tile.
    rcVcopy(params.bmin, pm.bmin);
    rcVcopy(params.bmax, pm.bmax);
    // Only x and z are replaced; the height range stays that of the polygon mesh.
    params.bmin[0] = tileMin.x;
    params.bmin[2] = tileMin.z;
    params.bmax[0] = tileMax.x;
    params.bmax[2] = tileMax.z;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // Builds the bounding volume tree that lets queries find polygons in a tile without testing
    // each one.
    params.buildBvTree = true;

    unsigned char* navData = nullptr;
    int navDataSize = 0;
    if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) {
        error =
            "navigation build: packing tile " + std::to_string(tx) + ", " + std::to_string(tz) + " failed";
        return false;
    }
    // The buffer comes from Detour's allocator, so it is copied into the vector and then released
    // with dtFree.
    tile.assign(navData, navData + navDataSize);
    dtFree(navData);
    return true;
}

} // namespace

// Builds into a local mesh and moves it out at the end, so a failed build leaves out as it was and
// sets error. One failing tile fails the whole build.
bool BuildTiles(const BuildSettings& s, const BuildInput& in, MeshData& out, std::string& error) {
    if (!CheckSettings(s, error) || !CheckInput(in, error)) return false;
    TileGrid g;
    if (!MakeGrid(s, in, g, error)) return false;
    const std::vector<std::vector<int>> byTile = TrianglesByTile(g, in);
    const LinkArrays links(s, in.links);
    MeshData mesh;
    mesh.origin = g.origin;
    mesh.tileWidth = g.tileWidth;
    rcContext ctx(false);
    const float border = static_cast<float>(g.cfg.borderSize) * g.cfg.cs;
    for (int tz = 0; tz < g.tilesZ; ++tz)
        for (int tx = 0; tx < g.tilesX; ++tx) {
            const std::vector<int>& tris = byTile[static_cast<size_t>(tz) * g.tilesX + tx];
            // A tile that no triangle reaches is left out of the result, so the tile list can be
            // shorter than the grid.
            if (tris.empty()) continue;
            const Vec3 tileMin = g.origin + Vec3(tx * g.tileWidth, 0, tz * g.tileWidth);
            const Vec3 tileMax = tileMin + Vec3(g.tileWidth, 0, g.tileWidth);
            // A copy for each tile, with x and z narrowed. The height bounds stay those of the
            // whole input, so heights fall on the same steps in neighbouring tiles.
            rcConfig cfg = g.cfg;
            cfg.bmin[0] = tileMin.x - border;
            cfg.bmin[2] = tileMin.z - border;
            // The last tiles stop where the input does: nothing beyond it needs voxels.
            cfg.bmax[0] = std::min(tileMax.x, g.cfg.bmax[0]) + border;
            cfg.bmax[2] = std::min(tileMax.z, g.cfg.bmax[2]) + border;
            // Needed after the narrowing, since the last tiles may be smaller than the size Voxels
            // worked out.
            rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
            auto chf = Voxelise(ctx, cfg, in, g, tris, error);
            Polygons polys;
            if (!chf || !Polygonise(ctx, cfg, *chf, polys, error)) return false;
            // Steep or cramped ground can leave no polygons. Detour refuses to pack an empty tile,
            // so without this skip such a tile would fail the build.
            if (polys.mesh->npolys == 0) continue;
            std::vector<uint8_t> tile;
            if (!Pack(s, cfg, polys, links, tx, tz, tileMin, tileMax, tile, error)) return false;
            mesh.tiles.push_back(std::move(tile));
        }
    if (mesh.tiles.empty()) {
        error = "navigation build: nothing in the geometry is walkable";
        return false;
    }
    out = std::move(mesh);
    return true;
}

} // namespace engine::nav
