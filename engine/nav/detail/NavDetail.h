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

#include "engine/core/WalkedList.h"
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
    int index = 0;        // in NavWorld::Impl::agents
    size_t walkPlace = 0; // in NavWorld::Impl::walk, while registered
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
    WalkedList<AgentSlot*, &AgentSlot::walkPlace> walk; // registered agents, in registration order

    // Scratch for queries; no query allocates.
    std::array<dtPolyRef, kMaxPathPolys> polys{};
    std::array<float, 3 * Path::kMaxCorners> straight{};
    std::array<unsigned char, Path::kMaxCorners> straightFlags{};
    std::array<dtPolyRef, Path::kMaxCorners> straightRefs{};

    // Takes a tile and its links as the new mesh; false leaves the old one.
    bool Adopt(std::vector<uint8_t> tile, std::vector<LinkRecord> newLinks, std::string& error);
};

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
