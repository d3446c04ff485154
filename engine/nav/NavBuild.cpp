// Recast build: voxelise the input, cut the modifier volumes, and pack one Detour tile.
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/nav/detail/NavDetail.h"

namespace engine::nav {

namespace {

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
    return area == kNotWalkableArea ? RC_NULL_AREA : static_cast<unsigned char>(area + 1);
}

bool CheckSettings(const BuildSettings& s, std::string& error) {
    const auto bad = [&](const char* name, float v) {
        error = std::string("navigation build: ") + name + " = " + std::to_string(v) + " is out of range";
        return false;
    };
    if (!(s.cellSize > 0.f)) return bad("cellSize", s.cellSize);
    if (!(s.cellHeight > 0.f)) return bad("cellHeight", s.cellHeight);
    if (!(s.agentRadius >= 0.f)) return bad("agentRadius", s.agentRadius);
    if (!(s.agentHeight > 0.f)) return bad("agentHeight", s.agentHeight);
    if (!(s.agentMaxClimb >= 0.f)) return bad("agentMaxClimb", s.agentMaxClimb);
    if (!(s.agentMaxSlope >= 0.f && s.agentMaxSlope < 90.f)) return bad("agentMaxSlope", s.agentMaxSlope);
    if (!(s.minRegionArea >= 0.f)) return bad("minRegionArea", s.minRegionArea);
    if (!(s.mergeRegionArea >= 0.f)) return bad("mergeRegionArea", s.mergeRegionArea);
    if (!(s.maxEdgeLength >= 0.f)) return bad("maxEdgeLength", s.maxEdgeLength);
    if (!(s.maxEdgeError >= 0.f)) return bad("maxEdgeError", s.maxEdgeError);
    if (!(s.detailSampleDistance >= 0.f)) return bad("detailSampleDistance", s.detailSampleDistance);
    if (!(s.detailSampleMaxError >= 0.f)) return bad("detailSampleMaxError", s.detailSampleMaxError);
    if (!(s.linkRadius > 0.f)) return bad("linkRadius", s.linkRadius);
    return true;
}

bool CheckInput(const BuildInput& in, std::string& error) {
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
    for (size_t i = 0; i < in.triangles.size(); ++i)
        if (in.triangles[i] < 0 || static_cast<size_t>(in.triangles[i]) >= in.vertices.size()) {
            error = "navigation build: triangle index " + std::to_string(i) + " (" +
                    std::to_string(in.triangles[i]) + ") is outside the " +
                    std::to_string(in.vertices.size()) + " vertices";
            return false;
        }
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
        const Vec3 local = box.center + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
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
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    Vec3 hull[16];
    int k = 0;
    for (int i = 0; i < 8; ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0)
            --k;
        hull[k++] = pts[i];
    }
    for (int i = 6, t = k + 1; i >= 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0)
            --k;
        hull[k++] = pts[i];
    }
    const int n = k - 1;
    for (int i = 0; i < n; ++i) {
        outXYZ[i * 3 + 0] = hull[i].x;
        outXYZ[i * 3 + 1] = hull[i].y;
        outXYZ[i * 3 + 2] = hull[i].z;
    }
    return n;
}

} // namespace

bool BuildTile(const BuildSettings& s, const BuildInput& in, std::vector<uint8_t>& tile, std::string& error) {
    if (!CheckSettings(s, error) || !CheckInput(in, error)) return false;

    const float* verts = F(in.vertices[0]);
    const int nverts = static_cast<int>(in.vertices.size());
    const int* tris = in.triangles.data();
    const int ntris = static_cast<int>(in.triangles.size() / 3);

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
    cfg.maxSimplificationError = s.maxEdgeError;
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (s.cellSize * s.cellSize));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.f : s.cellSize * s.detailSampleDistance;
    cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    // Room above the highest floor for the walker, and a border for links near the edge.
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width <= 0 || cfg.height <= 0 || static_cast<int64_t>(cfg.width) * cfg.height > 4096 * 4096) {
        error = "navigation build: the geometry spans " + std::to_string(cfg.width) + " x " +
                std::to_string(cfg.height) + " cells, outside what one tile holds";
        return false;
    }

    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, HeightfieldDel> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "navigation build: out of memory for the height field";
        return false;
    }
    std::vector<unsigned char> areas(ntris, 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris, ntris, areas.data());
    for (unsigned char& a : areas)
        if (a == RC_WALKABLE_AREA) a = ToRecastArea(kWalkableArea);
    if (!rcRasterizeTriangles(&ctx, verts, nverts, tris, areas.data(), ntris, *hf, cfg.walkableClimb)) {
        error = "navigation build: rasterising the triangles failed";
        return false;
    }
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    std::unique_ptr<rcCompactHeightfield, CompactDel> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        error = "navigation build: compacting the height field failed";
        return false;
    }
    hf.reset();
    for (const ModifierBox& box : in.volumes) {
        float poly[16 * 3];
        float ymin = 0, ymax = 0;
        const int n = Footprint(box, poly, ymin, ymax);
        if (n >= 3) rcMarkConvexPolyArea(&ctx, poly, n, ymin, ymax, ToRecastArea(box.area), *chf);
    }
    if (!rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "navigation build: building regions failed";
        return false;
    }
    std::unique_ptr<rcContourSet, ContourDel> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        error = "navigation build: building contours failed";
        return false;
    }
    std::unique_ptr<rcPolyMesh, PolyMeshDel> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        error = "navigation build: building polygons failed";
        return false;
    }
    std::unique_ptr<rcPolyMeshDetail, DetailDel> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        error = "navigation build: building the height detail failed";
        return false;
    }
    if (pmesh->npolys == 0) {
        error = "navigation build: nothing in the geometry is walkable";
        return false;
    }
    if (pmesh->nverts >= 0xffff) {
        error =
            "navigation build: " + std::to_string(pmesh->nverts) + " vertices are more than one tile holds";
        return false;
    }
    for (int i = 0; i < pmesh->npolys; ++i) {
        const int area = pmesh->areas[i] - 1;
        pmesh->areas[i] = static_cast<unsigned char>(area);
        pmesh->flags[i] = static_cast<unsigned short>(1u << area);
    }

    const size_t nlinks = in.links.size();
    std::vector<float> linkVerts(nlinks * 6), linkRad(nlinks, s.linkRadius);
    std::vector<unsigned short> linkFlags(nlinks);
    std::vector<unsigned char> linkAreas(nlinks), linkDir(nlinks);
    std::vector<unsigned int> linkIds(nlinks);
    for (size_t i = 0; i < nlinks; ++i) {
        const LinkDef& l = in.links[i];
        std::copy(F(l.start), F(l.start) + 3, &linkVerts[i * 6]);
        std::copy(F(l.end), F(l.end) + 3, &linkVerts[i * 6 + 3]);
        linkFlags[i] = static_cast<unsigned short>(1u << l.area);
        linkAreas[i] = static_cast<unsigned char>(l.area);
        linkDir[i] = l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0;
        linkIds[i] = static_cast<unsigned int>(i);
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.offMeshConVerts = linkVerts.data();
    params.offMeshConRad = linkRad.data();
    params.offMeshConFlags = linkFlags.data();
    params.offMeshConAreas = linkAreas.data();
    params.offMeshConDir = linkDir.data();
    params.offMeshConUserID = linkIds.data();
    params.offMeshConCount = static_cast<int>(nlinks);
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* navData = nullptr;
    int navDataSize = 0;
    if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) {
        error = "navigation build: packing the mesh failed";
        return false;
    }
    tile.assign(navData, navData + navDataSize);
    dtFree(navData);
    return true;
}

} // namespace engine::nav
