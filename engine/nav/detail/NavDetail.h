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

#include "engine/nav/NavWorld.h"

namespace engine::nav {

inline constexpr int kMaxPathPolys = 256;
inline constexpr int kQueryNodes = 2048;
inline constexpr int kAgentCorners = 4;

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
    bool moves = false; // this frame: on the mesh with a transform that could be followed
};

struct NavWorld::Impl {
    // The tile's bytes are ours; the mesh only points into them.
    std::vector<uint8_t> data;
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    std::vector<LinkRecord> links;
    dtQueryFilter filter; // for one-off queries; include flags set per call

    std::vector<std::unique_ptr<AgentSlot>> agents;
    std::vector<int> freeSlots;

    // Scratch for queries; no query allocates.
    std::array<dtPolyRef, kMaxPathPolys> polys{};
    std::array<float, 3 * Path::kMaxCorners> straight{};
    std::array<unsigned char, Path::kMaxCorners> straightFlags{};
    std::array<dtPolyRef, Path::kMaxCorners> straightRefs{};

    // Takes a tile and its links as the new mesh; false leaves the old one.
    bool Adopt(std::vector<uint8_t> tile, std::vector<LinkRecord> newLinks, std::string& error);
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
    NavWorld::Impl& m;
    AgentSlot& s;
    NavAgent& a;

    // Puts the agent on the mesh point nearest to feet; false (and off the mesh) when there is none.
    bool Attach(const Vec3& feet);
    // Someone else moved the transform (a scripted crossing, a teleport): follow it. False when
    // the transform is not a number; the agent is put back and sits the frame out.
    bool FollowTransform();
    void PlanPending();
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

// Recast build of one tile covering all the input.
bool BuildTile(const BuildSettings& settings, const BuildInput& input, std::vector<uint8_t>& tile,
               std::string& error);
// The tile data is a whole, well-formed Detour tile (counts agree with its size).
bool CheckTile(const uint8_t* data, size_t size, std::string& error);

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
