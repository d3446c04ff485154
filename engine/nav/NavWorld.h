#pragma once
// The navigation mesh and the agents that walk it. The mesh is built in square tiles from the
// scene's navigation-static objects (or from triangles given in code), can be saved and loaded, and
// is swapped whole: agents notice a new mesh and mark their paths stale. Agents' paths are searched
// within a budget per frame; a long search goes on over the next frames.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/nav/NavQuery.h"

namespace engine {
class World;
}

namespace engine::nav {

class NavAgent;
struct DetourWorld;

// How the mesh is voxelised and for what size of walker. Lengths in metres, angles in degrees.
struct BuildSettings {
    float cellSize = 0.2f;    // horizontal voxel size [Limit: > 0]
    float cellHeight = 0.1f;  // vertical voxel size [Limit: > 0]
    float agentRadius = 0.4f; // walls are kept this far away [Limit: >= 0]
    float agentHeight = 1.8f; // clearance needed overhead [Limit: > 0]
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.f;
    float minRegionArea = 2.f;    // islands smaller than this (m²) are dropped
    float mergeRegionArea = 20.f; // regions smaller than this (m²) merge with neighbours
    float maxEdgeLength = 12.f;
    float maxEdgeError = 1.3f;        // in cells
    float detailSampleDistance = 6.f; // in cells; 0 = no height detail
    float detailSampleMaxError = 1.f; // in cell heights
    float linkRadius = 0.5f;          // how far a link end may lie from the mesh
    float tileSize = 32.f;            // side of a square tile [Limit: 8 to 4096 cells]
    void Reflect(Fields& f);
};

// A box in some object's space that changes the area of the mesh inside it.
struct ModifierBox {
    Mat4 toWorld{1.f};
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    int area = kNotWalkableArea; // [0, 15]
};

// An off-mesh link between two world points. Its object is reported to agents crossing it.
struct LinkDef {
    Vec3 start{0, 0, 0};
    Vec3 end{0, 0, 0};
    bool bidirectional = true;
    int area = kWalkableArea; // [0, 15]
    Ref<GameObject> object;
};

// Everything a build reads: world-space triangles, modifier volumes and links.
struct BuildInput {
    std::vector<Vec3> vertices;
    std::vector<int> triangles; // three vertex indices each, counter-clockwise seen from above
    std::vector<ModifierBox> volumes;
    std::vector<LinkDef> links;

    // The twelve triangles of a box given in the space of toWorld.
    void AddBox(const Mat4& toWorld, const Vec3& center, const Vec3& size);
    void AddTriangles(const Mat4& toWorld, std::span<const Vec3> vertices, std::span<const int> triangles);
};

// A link of the current mesh, as agents meet it.
struct MeshLink {
    LinkDef def;
    bool startOnMesh = false; // an end off the mesh leaves the link unused
    bool endOnMesh = false;
};

// The polygons a walker gets to from one start, over shared edges and links (each link only in the
// directions it allows). Holds for the mesh it was found on (meshVersion).
struct Reach {
    std::vector<uint8_t> reached; // one per polygon, in the mesh's own order
    uint32_t meshVersion = 0;
    bool valid = false; // the start lay on the mesh
};

// A part of the mesh outside a reach: polygons joined by shared edges or links.
struct Island {
    Vec3 point{0, 0, 0}; // centre of its largest polygon
    float area = 0;      // seen from above, m²
    int polygons = 0;
};

// Where a mesh's tiles lie: tile (x, z) starts at origin + (x, 0, z) * tileWidth.
struct TileLayout {
    Vec3 origin{0, 0, 0};
    float tileWidth = 0;
    int tileCount = 0;
    int maxTilePolys = 0; // the most polygons in one tile
};

class NavWorld {
public:
    explicit NavWorld(World& world);
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    // Builds from every active NavStatic, NavModifierVolume and NavLink of the loaded scenes.
    // On failure the previous mesh stays and error says why.
    bool Build(const BuildSettings& settings, std::string& error);
    bool Build(const BuildSettings& settings, const BuildInput& input, std::string& error);
    // What Build(settings) reads from the scenes.
    void GatherSceneInput(BuildInput& out) const;

    // A baked mesh with its links. Link objects are stored by path and found again on load.
    bool Save(const std::filesystem::path& file, std::string& error) const;
    // A damaged, truncated or foreign file is refused with a message; the previous mesh stays.
    bool Load(const std::filesystem::path& file, std::string& error);
    // The same from a file's bytes; name is what messages call the file. Never trusts the bytes:
    // anything the library could not read safely is refused first.
    bool LoadBytes(std::span<const uint8_t> bytes, const std::string& name, std::string& error);
    void Clear();

    bool hasMesh() const;
    // Changes with every new mesh (build, load, clear).
    uint32_t meshVersion() const { return m_MeshVersion; }
    // The raw mesh tiles, for tools and benchmarks that talk to the library directly.
    TileLayout tileLayout() const;
    std::span<const uint8_t> tileData(int tile) const;
    int linkCount() const;
    const BuildSettings& settings() const { return m_Settings; }

    // The current mesh's links in the mesh's order; the index is what blockedLinks below goes by.
    void GetLinks(std::vector<MeshLink>& out);

    bool SamplePosition(const Vec3& point, float maxDistance, int areaMask, NavHit& hit);
    // Everything walkable from the mesh point nearest to from (within maxDistance metres), on areas in
    // areaMask; links whose entry in blockedLinks is nonzero are not crossed (a locked door). False
    // (reach.valid false) when from is off the mesh.
    bool FindReach(const Vec3& from, float maxDistance, int areaMask, std::span<const uint8_t> blockedLinks,
                   Reach& reach);
    // The mesh point nearest to point within maxDistance lies in reach.
    bool InReach(const Reach& reach, const Vec3& point, float maxDistance, int areaMask);
    // The parts of the mesh outside reach on areas in areaMask, largest first.
    void UnreachedIslands(const Reach& reach, int areaMask, std::vector<Island>& out);
    bool CalculatePath(const Vec3& from, const Vec3& to, int areaMask, Path& path);

    // For debug views: the mesh's polygon edges, and each agent's path ahead (its position,
    // then its corridor's corners to the end), as pairs of points appended to out.
    void DebugMeshEdges(std::vector<Vec3>& out) const;
    void DebugAgentPaths(std::vector<Vec3>& out) const;

    // Moves every agent by dt seconds: pending paths are planned first, then agents steer.
    void Update(float dt);
    // Search steps (polygons expanded) spent on agents' paths per frame, all agents together; a
    // request that needs more goes on in the next frame, its agent pathPending meanwhile. Set from
    // the world's navSearchSteps.
    int searchBudget() const;
    void SetSearchBudget(int stepsPerFrame); // [Limit: >= 1]

private:
    friend class NavAgent;
    int AddAgent(NavAgent& agent);
    void RemoveAgent(int slot);
    // The agent's destination changed: its path joins the queue of searches.
    void RequestPath(int slot);
    // The agent no longer wants the path it asked for.
    void DropPath(int slot);
    void PlanPaths();
    void OnMeshChanged();

    World& m_World;
    std::unique_ptr<DetourWorld> m_Impl;
    BuildSettings m_Settings;
    uint32_t m_MeshVersion = 0;
};

} // namespace engine::nav
