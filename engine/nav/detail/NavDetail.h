#pragma once
// Engine-private: the library side of the navigation world. Only nav .cpp files include this.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/WalkedList.h"
#include "engine/math/Math.h"
#include "engine/nav/NavQuery.h"

namespace engine::nav {

class NavAgent;
struct BuildSettings;
struct BuildInput;

inline constexpr int kMaxPathPolys = 1024;
inline constexpr int kAgentCorners = 4;
// Cells of the tile grid a build may span; empty cells cost nothing.
inline constexpr int kMaxTiles = 1 << 16;
// Polygons of the agent's corridor remembered when its search starts, to join the new path to
// wherever the agent has walked meanwhile.
inline constexpr int kSearchTrail = 32;

struct MeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

// A link as the mesh knows it; the index is the connection's user id.
struct LinkRecord {
    Vec3 start{0, 0, 0};
    Vec3 end{0, 0, 0};
    bool bidirectional = true;
    int area = 0;
    Ref<GameObject> object;
    std::string objectPath; // to find the object again when a baked mesh loads
};

struct AgentSlot {
    NavAgent* agent = nullptr; // registered between the agent's OnEnable and OnDisable
    dtPathCorridor corridor;
    dtQueryFilter filter;
    bool moves = false;    // this frame: on the mesh with a transform that could be followed
    uint64_t ticket = 0;   // place in the queue of path requests; 0 = not waiting
    bool retarget = false; // the destination changed while its search ran
    int index = 0;         // in DetourWorld::agents
    size_t walkPlace = 0;  // in DetourWorld::walk, while registered
};

// A whole mesh: where its grid of tiles lies, and the tiles' bytes.
struct MeshData {
    Vec3 origin{0, 0, 0};
    float tileWidth = 0; // along x and z, metres
    std::vector<std::vector<uint8_t>> tiles;
};

// The one agent path search that runs across frames.
struct PathSearch {
    int slot = -1; // the agent searched for; -1 = none
    uint64_t ticket = 0;
    dtPolyRef endRef = 0;
    Vec3 endPos{0, 0, 0};
    std::array<dtPolyRef, kSearchTrail> trail{}; // the agent's corridor when the search started
    int trailCount = 0;
};

// Everything NavWorld keeps behind its facade; not nested in it, so this header needs not the facade.
struct DetourWorld {
    // The tiles' bytes are ours; the mesh only points into them.
    MeshData data;
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    // Agents' searches run here, so a one-off query between two of their slices disturbs nothing.
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> agentQuery;
    std::vector<LinkRecord> links;
    dtQueryFilter filter; // for one-off queries; include flags set per call
    int tilePolys = 0;    // the most polygons in one tile

    std::vector<std::unique_ptr<AgentSlot>> agents;
    std::vector<int> freeSlots;
    WalkedList<AgentSlot*, &AgentSlot::walkPlace> walk; // registered agents, in registration order
    PathSearch search;
    uint64_t nextTicket = 1;
    int searchBudget = 1024; // the world sets it from its navSearchSteps

    // Scratch for queries; no query allocates.
    std::array<dtPolyRef, kMaxPathPolys + kSearchTrail> polys{};
    std::array<float, 3 * Path::kMaxCorners> straight{};
    std::array<unsigned char, Path::kMaxCorners> straightFlags{};
    std::array<dtPolyRef, Path::kMaxCorners> straightRefs{};

    // Takes the tiles and their links as the new mesh; false leaves the old one.
    bool Adopt(MeshData newData, std::vector<LinkRecord> newLinks, std::string& error);
};

// The next few corners of an agent's corridor.
struct Corners {
    float points[kAgentCorners * 3];
    unsigned char flags[kAgentCorners];
    dtPolyRef refs[kAgentCorners];
    int count = 0;
};

// One agent's frame, step by step. A friend of NavAgent: the steps are the agent's own logic,
// kept beside the world because they run on its mesh and query.
struct AgentMotion {
    DetourWorld& m;
    AgentSlot& s;
    NavAgent& a;

    // Puts the agent on the mesh point nearest to feet; false (and off the mesh) when there is none.
    bool Attach(const Vec3& feet);
    // Someone else moved the transform (a scripted crossing, a teleport): follow it. False when
    // the transform is not a number; the agent is put back and sits the frame out.
    bool FollowTransform();
    // Starts the agent's search; false when it ended at once (no start or end on the mesh).
    bool StartSearch(PathSearch& search);
    // Takes the finished search as the agent's path.
    void FinishSearch(const PathSearch& search, dtStatus status, int npolys);
    // Crossing a link, steering, stepping onto a link or moving along the corridor.
    void Advance(float dt);

private:
    // True while the agent is on a link: the link moves it, nothing else does.
    bool CrossLink(float dt);
    void Steer(float dt, Corners& c);
    // Desired velocity towards the first corner; true when the agent is at the end.
    bool SteerToCorner(float dt, const Corners& c);
    // Reaching the start of an off-mesh link this step: step onto it.
    bool EnterLink(float dt, const Corners& c);
    void Move(float dt);
};

// How far around an agent the mesh is looked for.
Vec3 AgentExtents(const NavAgent& a);
// What a finished polygon search found: Partial when it stopped short of endRef, with target the
// reachable point nearest to endPos; Invalid when it found nothing.
PathStatus PathEnd(const dtNavMeshQuery& query, dtStatus status, const dtPolyRef* polys, int npolys,
                   dtPolyRef endRef, const Vec3& endPos, Vec3& target);

// The settings can build a mesh; error names the first that cannot.
bool CheckSettings(const BuildSettings& settings, std::string& error);
// Recast build of the input in tiles of settings.tileSize.
bool BuildTiles(const BuildSettings& settings, const BuildInput& input, MeshData& mesh, std::string& error);
// The tile data (aligned as the library's structures) is a whole, well-formed Detour tile: its
// counts agree with its size and every index in it points inside its arrays, so the library can add
// and search it without reading astray.
bool CheckTile(const uint8_t* data, size_t size, std::string& error);
// The grid the tiles lie on is usable: finite, with a tile width the queries can divide by.
bool CheckGrid(const Vec3& origin, float tileWidth, std::string& error);

inline const float* F(const Vec3& v) {
    return &v.x;
}
inline float* F(Vec3& v) {
    return &v.x;
}
inline Vec3 V(const float* p) {
    return Vec3(p[0], p[1], p[2]);
}
inline unsigned short MaskFlags(int areaMask) {
    return static_cast<unsigned short>(areaMask & 0xffff);
}
inline bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace engine::nav
