/*
 * Builds the navigation mesh, holds it and answers point and path queries on it. A build turns
 * scene geometry into tiles, and DetourWorld::Adopt loads those into new library objects that
 * replace the current ones only when every step has succeeded. Queries work on the state in
 * m_Impl: they find the nearest polygon first, and paths go on to a corridor of polygons that is
 * then straightened into corners. The filter and path buffers there are shared, so each query sets
 * the filter's flags before searching, and two queries must not run at the same time.
 */
#include "engine/nav/NavWorld.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/data/Fields.h"
#include "engine/world/World.h"
#include "engine/nav/detail/NavDetail.h"

namespace engine::nav {

namespace {

// How far from a query point the mesh is looked for (half sizes, metres).
const Vec3 kQueryExtents(1.f, 2.f, 1.f);

} // namespace

// The argument only picks the overload; its value is not read. The table is built on the first
// call and lives until the program ends, so the returned reference can be kept.
const EnumInfo& DescribeEnum(PathStatus) {
    static const EnumInfo info("PathStatus", {{"Complete", int(PathStatus::Complete)},
                                              {"Partial", int(PathStatus::Partial)},
                                              {"Invalid", int(PathStatus::Invalid)}});
    return info;
}

// Counts only the first cornerCount entries, since the rest of the array may hold corners of an
// earlier path. With no corner or a single one the length is 0.
float Path::Length() const {
    float length = 0;
    for (int i = 1; i < cornerCount; ++i)
        length += glm::distance(corners[i - 1], corners[i]);
    return length;
}

// A setting reaches f only if it is listed here, so a new member of BuildSettings needs its own
// line.
void BuildSettings::Reflect(Fields& f) {
    f.Field("cellSize", cellSize);
    f.Field("cellHeight", cellHeight);
    f.Field("agentRadius", agentRadius);
    f.Field("agentHeight", agentHeight);
    f.Field("agentMaxClimb", agentMaxClimb);
    f.Field("agentMaxSlope", agentMaxSlope);
    f.Field("minRegionArea", minRegionArea);
    f.Field("mergeRegionArea", mergeRegionArea);
    f.Field("maxEdgeLength", maxEdgeLength);
    f.Field("maxEdgeError", maxEdgeError);
    f.Field("detailSampleDistance", detailSampleDistance);
    f.Field("detailSampleMaxError", detailSampleMaxError);
    f.Field("linkRadius", linkRadius);
    f.Field("tileSize", tileSize);
}

void BuildInput::AddBox(const Mat4& toWorld, const Vec3& center, const Vec3& size) {
    // Triangles index one vertex array shared by everything added, so the offset is taken before
    // this box's corners go in. In a second box after a first, corner 0 is vertex 8.
    const int base = static_cast<int>(vertices.size());
    const Vec3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        // For a box of size (2, 4, 6) at the origin, corner 5 has bits 0 and 2 set and lands at
        // (1, -2, 3) before the transform.
        const Vec3 local = center + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        vertices.push_back(Vec3(toWorld * Vec4(local, 1.f)));
    }
    // Corner i has bit 0 = +x, bit 1 = +y, bit 2 = +z; faces wind counter-clockwise seen from outside.
    static const int kFaces[12][3] = {{2, 6, 7}, {2, 7, 3}, {0, 1, 5}, {0, 5, 4}, {0, 4, 6}, {0, 6, 2},
                                      {1, 3, 7}, {1, 7, 5}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
    for (const auto& t : kFaces)
        for (int k : t)
            triangles.push_back(base + k);
}

// The indices in tris count from the start of verts and are shifted by the vertices already
// present. They are not checked against the size of verts, so the caller has to pass valid ones.
void BuildInput::AddTriangles(const Mat4& toWorld, std::span<const Vec3> verts, std::span<const int> tris) {
    const int base = static_cast<int>(vertices.size());
    for (const Vec3& v : verts)
        vertices.push_back(Vec3(toWorld * Vec4(v, 1.f)));
    for (int i : tris)
        triangles.push_back(base + i);
}

// --- the mesh -------------------------------------------------------------------------------

bool DetourWorld::Adopt(MeshData newData, std::vector<LinkRecord> newLinks, std::string& error) {
    // Each tile's header is read directly from its bytes, so every tile must hold at least a
    // complete header by the time it gets here.
    int maxPolys = 1, totalPolys = 0;
    for (const std::vector<uint8_t>& t : newData.tiles) {
        const int n = reinterpret_cast<const dtMeshHeader*>(t.data())->polyCount;
        maxPolys = std::max(maxPolys, n);
        totalPolys += n;
    }
    const int tiles = static_cast<int>(newData.tiles.size());
    // Polygon references hold tile and polygon in 22 bits; the rest tells reused slots apart.
    const auto bits = [](int n) { return static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(n)))); };
    // Both counts are rounded up to powers of two. 300 tiles take 9 bits and 5000 polygons 13,
    // which just fits; 600 tiles would take 10 and be refused. The test for no tiles comes first,
    // so bits is not called with 0.
    if (tiles < 1 || bits(tiles) + bits(maxPolys) > 22) {
        error = std::to_string(tiles) + " navigation tiles of up to " + std::to_string(maxPolys) +
                " polygons are more than one mesh holds; choose another tileSize";
        return false;
    }
    // Everything is prepared in locals, so an early return frees the new objects and leaves the
    // mesh, queries and links in use as they were.
    std::unique_ptr<dtNavMesh, MeshDeleter> newMesh(dtAllocNavMesh());
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> newQuery(dtAllocNavMeshQuery());
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> newAgentQuery(dtAllocNavMeshQuery());
    if (!newMesh || !newQuery || !newAgentQuery) {
        error = "out of memory for the navigation mesh";
        return false;
    }
    dtNavMeshParams params{};
    std::copy(F(newData.origin), F(newData.origin) + 3, params.orig);
    params.tileWidth = params.tileHeight = newData.tileWidth;
    // The library sizes its tile slots and the bit split of its polygon references from these two,
    // so they have to cover the largest tile found above.
    params.maxTiles = tiles;
    params.maxPolys = maxPolys;
    if (dtStatusFailed(newMesh->init(&params))) {
        error = "the navigation mesh's tile grid was refused";
        return false;
    }
    for (size_t i = 0; i < newData.tiles.size(); ++i) {
        std::vector<uint8_t>& t = newData.tiles[i];
        // Flags 0: the bytes stay ours, the mesh does not free them.
        if (dtStatusFailed(newMesh->addTile(t.data(), static_cast<int>(t.size()), 0, 0, nullptr))) {
            const auto* h = reinterpret_cast<const dtMeshHeader*>(t.data());
            error = "navigation tile " + std::to_string(i) + " at (" + std::to_string(h->x) + ", " +
                    std::to_string(h->y) + ") was refused: another tile holds its place";
            return false;
        }
    }
    // A search never visits a polygon twice, so one node per polygon is always enough.
    const int nodes = std::clamp(totalPolys, 64, 65535);
    if (dtStatusFailed(newQuery->init(newMesh.get(), nodes)) ||
        dtStatusFailed(newAgentQuery->init(newMesh.get(), nodes))) {
        error = "out of memory for navigation queries";
        return false;
    }
    // The order matters: each assignment frees the old object, and the queries point into the old
    // mesh while the mesh points into the old tile bytes. Users go before what they use.
    query = std::move(newQuery);
    agentQuery = std::move(newAgentQuery);
    mesh = std::move(newMesh);
    data = std::move(newData); // moved vectors keep their buffers, so the mesh's pointers stay good
    links = std::move(newLinks);
    tilePolys = maxPolys;
    return true;
}

NavWorld::NavWorld(World& world) : m_World(world), m_Impl(std::make_unique<DetourWorld>()) {}

bool NavWorld::hasMesh() const {
    return m_Impl->mesh != nullptr;
}
TileLayout NavWorld::tileLayout() const {
    const DetourWorld& m = *m_Impl;
    if (!m.mesh) return {};
    return {m.data.origin, m.data.tileWidth, static_cast<int>(m.data.tiles.size()), m.tilePolys};
}
// The span looks straight into the stored tile and is valid only until the next successful Build
// or Clear. An index outside the tiles gives an empty span.
std::span<const uint8_t> NavWorld::tileData(int tile) const {
    if (tile < 0 || tile >= static_cast<int>(m_Impl->data.tiles.size())) return {};
    return m_Impl->data.tiles[tile];
}
int NavWorld::linkCount() const {
    return static_cast<int>(m_Impl->links.size());
}

bool NavWorld::Build(const BuildSettings& settings, std::string& error) {
    BuildInput input;
    GatherSceneInput(input);
    return Build(settings, input, error);
}

bool NavWorld::Build(const BuildSettings& settings, const BuildInput& input, std::string& error) {
    MeshData tiles;
    // A failed bake returns before anything stored is touched, so the previous mesh keeps
    // answering queries.
    if (!BuildTiles(settings, input, tiles, error)) return false;
    std::vector<LinkRecord> links(input.links.size());
    for (size_t i = 0; i < links.size(); ++i) {
        const LinkDef& d = input.links[i];
        // The path is taken down as text now, so later messages can name the object without going
        // through the pointer. Links without an object get an empty path.
        links[i] = {d.start, d.end,    d.bidirectional,
                    d.area,  d.object, d.object ? d.object->GetPath() : std::string()};
    }
    if (!m_Impl->Adopt(std::move(tiles), std::move(links), error)) {
        error = "navigation build: " + error;
        return false;
    }
    // Kept only once the mesh is in place, because GetLinks works out its search box from these
    // settings and they have to match the mesh in use.
    m_Settings = settings;
    // A link whose ends miss the mesh is never used; say which, so the level can be fixed.
    const Vec3 ext(settings.linkRadius, settings.agentMaxClimb + settings.cellHeight, settings.linkRadius);
    // All flags are let in, so an end on ground of any area counts as being on the mesh.
    m_Impl->filter.setIncludeFlags(0xffff);
    for (const LinkRecord& l : m_Impl->links)
        for (const Vec3* p : {&l.start, &l.end}) {
            dtPolyRef ref = 0;
            float nearest[3];
            m_Impl->query->findNearestPoly(F(*p), F(ext), &m_Impl->filter, &ref, nearest);
            if (!ref)
                log::Warning(m_World, "navigation link " +
                                          (l.objectPath.empty() ? std::string("(no object)") : l.objectPath) +
                                          ": an end lies off the mesh and the link is not used");
        }
    // Called last, when the mesh, links and settings already belong together, so whatever reacts
    // to the change sees the new state.
    OnMeshChanged();
    return true;
}

void NavWorld::Clear() {
    // Queries go before the mesh and the mesh before its bytes, since each points into the next.
    m_Impl->query.reset();
    m_Impl->agentQuery.reset();
    m_Impl->mesh.reset();
    m_Impl->data = {};
    m_Impl->links.clear();
    OnMeshChanged();
}

// --- queries --------------------------------------------------------------------------------

bool NavWorld::SamplePosition(const Vec3& point, float maxDistance, int areaMask, NavHit& hit) {
    hit = {};
    DetourWorld& m = *m_Impl;
    // The negated comparison also turns away NaN; infinity passes it and needs the test of its
    // own.
    if (!m.query || !Finite(point) || !(maxDistance >= 0.f) || !std::isfinite(maxDistance)) return false;
    m.filter.setIncludeFlags(MaskFlags(areaMask));
    const Vec3 ext(maxDistance, maxDistance, maxDistance);
    dtPolyRef ref = 0;
    Vec3 nearest;
    m.query->findNearestPoly(F(point), F(ext), &m.filter, &ref, F(nearest));
    if (!ref) return false;
    const float d = glm::distance(point, nearest);
    // The search covers a box, the promise is a sphere. With a limit of 2, a point 1.5 away in
    // both x and z is found but lies about 2.12 away, and is refused here.
    if (d > maxDistance) return false;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    // The search returns only a reference and a position, so the polygon is looked up for its
    // area. The unchecked lookup will do because the reference has just come from this mesh.
    m.mesh->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
    hit = {nearest, d, poly->getArea(), true};
    return true;
}

bool NavWorld::CalculatePath(const Vec3& from, const Vec3& to, int areaMask, Path& path) {
    // Cleared before any test, so every return of false below leaves an Invalid path with no
    // corners.
    path.Clear();
    DetourWorld& m = *m_Impl;
    if (!m.query || !Finite(from) || !Finite(to)) return false;
    m.filter.setIncludeFlags(MaskFlags(areaMask));
    dtPolyRef startRef = 0, endRef = 0;
    Vec3 startPos, endPos;
    // Unlike SamplePosition, no distance test follows: the box itself is the limit, so an end may
    // be off by 1 m in x, 1 m in z and 2 m in height together.
    m.query->findNearestPoly(F(from), F(kQueryExtents), &m.filter, &startRef, F(startPos));
    m.query->findNearestPoly(F(to), F(kQueryExtents), &m.filter, &endRef, F(endPos));
    if (!startRef || !endRef) return false;
    int npolys = 0;
    // Gives the chain of polygons to cross, not yet the corners. At most kMaxPathPolys are
    // written, so a long route can stop short of endRef; PathEnd recognises that.
    const dtStatus st = m.query->findPath(startRef, endRef, F(startPos), F(endPos), &m.filter, m.polys.data(),
                                          &npolys, kMaxPathPolys);
    Vec3 target;
    const PathStatus found = PathEnd(*m.query, st, m.polys.data(), npolys, endRef, endPos, target);
    if (found == PathStatus::Invalid) return false;
    bool partial = found == PathStatus::Partial;
    int ncorners = 0;
    // Pulls the route tight through the corridor. It aims at target rather than endPos, because a
    // partial corridor does not contain the goal. Each corner takes three floats in m.straight.
    const dtStatus ss = m.query->findStraightPath(F(startPos), F(target), m.polys.data(), npolys,
                                                  m.straight.data(), m.straightFlags.data(),
                                                  m.straightRefs.data(), &ncorners, Path::kMaxCorners, 0);
    if (dtStatusFailed(ss) || ncorners == 0) return false;
    // When the corners do not fit, those written are still a usable start of the route, so the
    // path is kept and marked Partial.
    partial = partial || dtStatusDetail(ss, DT_BUFFER_TOO_SMALL);
    path.cornerCount = ncorners;
    for (int i = 0; i < ncorners; ++i)
        path.corners[i] = V(&m.straight[i * 3]);
    path.status = partial ? PathStatus::Partial : PathStatus::Complete;
    return true;
}

PathStatus PathEnd(const dtNavMeshQuery& query, dtStatus status, const dtPolyRef* polys, int npolys,
                   dtPolyRef endRef, const Vec3& endPos, Vec3& target) {
    // Already the right answer for a complete path; only the partial case below replaces it.
    target = endPos;
    if (dtStatusFailed(status) || npolys == 0) return PathStatus::Invalid;
    // Both tests are needed: the status can report a partial result, and the last polygon shows
    // whether the corridor really arrives, for instance when the buffer ran out first.
    if (!dtStatusDetail(status, DT_PARTIAL_RESULT) && polys[npolys - 1] == endRef)
        return PathStatus::Complete;
    // Moves the goal to the point of the last polygon nearest to it, so the straightened path ends
    // inside the corridor. The empty case has already returned, so the index is valid.
    query.closestPointOnPoly(polys[npolys - 1], F(endPos), F(target), nullptr);
    return PathStatus::Partial;
}

bool SamplePosition(World& world, const Vec3& point, float maxDistance, int areaMask, NavHit& hit) {
    return world.nav().SamplePosition(point, maxDistance, areaMask, hit);
}

bool CalculatePath(World& world, const Vec3& from, const Vec3& to, int areaMask, Path& path) {
    return world.nav().CalculatePath(from, to, areaMask, path);
}

} // namespace engine::nav

namespace engine::nav {

// Appends two points per edge and does not clear out. A triangle adds six points, for edges 0-1,
// 1-2 and 2-0; an edge shared by two polygons appears once for each.
void NavWorld::DebugMeshEdges(std::vector<Vec3>& out) const {
    const dtNavMesh* mesh = m_Impl->mesh.get();
    if (!mesh) return;
    for (int t = 0; t < mesh->getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh->getTile(t);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // A connection has just two end points and no surface, so it has no outline to add.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            for (int v = 0; v < poly.vertCount; ++v) {
                const float* a = &tile->verts[poly.verts[v] * 3];
                const float* b = &tile->verts[poly.verts[(v + 1) % poly.vertCount] * 3];
                // Lifted by 0.02 so that lines drawn between these points do not coincide with the
                // mesh surface.
                out.emplace_back(a[0], a[1] + 0.02f, a[2]);
                out.emplace_back(b[0], b[1] + 0.02f, b[2]);
            }
        }
    }
}

} // namespace engine::nav
