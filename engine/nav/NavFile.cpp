// The baked mesh file: a header (magic, version, payload size, checksum), then the tile, the build
// settings and the links. Little-endian, as written by the machines we ship on.
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/detail/NavDetail.h"

namespace engine::nav {

namespace {

constexpr char kMagic[4] = {'H', 'N', 'A', 'V'};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderSize = 4 + 4 + 8 + 4;
constexpr uint32_t kSettingsFloats = 13;

uint32_t Checksum(const uint8_t* p, size_t n) {
    uint32_t h = 2166136261u; // FNV-1a
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

class Writer {
public:
    std::vector<uint8_t> bytes;
    template <class T>
    void Put(const T& v) {
        PutBytes(&v, sizeof(T));
    }
    void PutBytes(const void* p, size_t n) {
        const size_t at = bytes.size();
        bytes.resize(at + n);
        if (n) std::memcpy(bytes.data() + at, p, n);
    }
};

class Reader {
public:
    Reader(const uint8_t* p, size_t n) : m_P(p), m_N(n) {}
    template <class T>
    bool Get(T& v) {
        if (m_N - m_At < sizeof(T)) return false;
        std::memcpy(&v, m_P + m_At, sizeof(T));
        m_At += sizeof(T);
        return true;
    }
    bool Take(size_t n, const uint8_t*& out) {
        if (m_N - m_At < n) return false;
        out = m_P + m_At;
        m_At += n;
        return true;
    }
    bool AtEnd() const { return m_At == m_N; }

private:
    const uint8_t* m_P;
    size_t m_N;
    size_t m_At = 0;
};

float* SettingsFloat(BuildSettings& s, uint32_t i) {
    float* all[kSettingsFloats] = {&s.cellSize,      &s.cellHeight,           &s.agentRadius,
                                   &s.agentHeight,   &s.agentMaxClimb,        &s.agentMaxSlope,
                                   &s.minRegionArea, &s.mergeRegionArea,      &s.maxEdgeLength,
                                   &s.maxEdgeError,  &s.detailSampleDistance, &s.detailSampleMaxError,
                                   &s.linkRadius};
    return all[i];
}

GameObject* FindByPath(World& world, const std::string& path) {
    if (path.empty()) return nullptr;
    const size_t slash = path.find('/');
    const std::string_view rootName = std::string_view(path).substr(0, slash);
    std::vector<GameObject*> roots;
    world.GetRootObjects(roots);
    for (GameObject* r : roots) {
        if (r->GetName() != rootName) continue;
        if (slash == std::string::npos) return r;
        if (Transform* t = r->transform().FindPath(std::string_view(path).substr(slash + 1)))
            return &t->gameObject();
    }
    return nullptr;
}

} // namespace

bool CheckTile(const uint8_t* data, size_t size, std::string& error) {
    if (size < sizeof(dtMeshHeader)) {
        error = "the mesh tile is shorter than its header";
        return false;
    }
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) {
        error = "the mesh tile is not a navigation tile of this version";
        return false;
    }
    if (h.polyCount < 1 || h.vertCount < 3 || h.maxLinkCount < 0 || h.detailMeshCount != h.offMeshBase ||
        h.detailVertCount < 0 || h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount < 0 ||
        h.offMeshBase != h.polyCount - h.offMeshConCount || h.offMeshBase < 0) {
        error = "the mesh tile's counts do not agree";
        return false;
    }
    // The same layout the library expects when it adds the tile.
    const auto a4 = [](size_t x) { return (x + 3) & ~size_t(3); };
    const size_t expected =
        a4(sizeof(dtMeshHeader)) + a4(sizeof(float) * 3 * h.vertCount) + a4(sizeof(dtPoly) * h.polyCount) +
        a4(sizeof(dtLink) * h.maxLinkCount) + a4(sizeof(dtPolyDetail) * h.detailMeshCount) +
        a4(sizeof(float) * 3 * h.detailVertCount) + a4(sizeof(unsigned char) * 4 * h.detailTriCount) +
        a4(sizeof(dtBVNode) * h.bvNodeCount) + a4(sizeof(dtOffMeshConnection) * h.offMeshConCount);
    if (expected != size) {
        error = "the mesh tile holds " + std::to_string(size) + " bytes where its counts need " +
                std::to_string(expected);
        return false;
    }
    return true;
}

bool NavWorld::Save(const std::filesystem::path& file, std::string& error) const {
    if (!hasMesh()) {
        error = file.string() + ": no navigation mesh to save";
        return false;
    }
    Writer payload;
    payload.Put(static_cast<uint32_t>(m_Impl->data.size()));
    payload.PutBytes(m_Impl->data.data(), m_Impl->data.size());
    payload.Put(kSettingsFloats);
    BuildSettings s = m_Settings;
    for (uint32_t i = 0; i < kSettingsFloats; ++i)
        payload.Put(*SettingsFloat(s, i));
    payload.Put(static_cast<uint32_t>(m_Impl->links.size()));
    for (const LinkRecord& l : m_Impl->links) {
        payload.PutBytes(F(l.start), 12);
        payload.PutBytes(F(l.end), 12);
        payload.Put(static_cast<uint8_t>(l.bidirectional));
        payload.Put(static_cast<uint8_t>(l.area));
        const std::string path = l.object ? l.object->GetPath() : l.objectPath;
        payload.Put(static_cast<uint32_t>(path.size()));
        payload.PutBytes(path.data(), path.size());
    }

    Writer out;
    out.PutBytes(kMagic, 4);
    out.Put(kVersion);
    out.Put(static_cast<uint64_t>(payload.bytes.size()));
    out.Put(Checksum(payload.bytes.data(), payload.bytes.size()));
    out.PutBytes(payload.bytes.data(), payload.bytes.size());

    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    if (!f ||
        !f.write(reinterpret_cast<const char*>(out.bytes.data()),
                 static_cast<std::streamsize>(out.bytes.size())) ||
        !f.flush()) {
        error = file.string() + ": cannot write the navigation mesh";
        return false;
    }
    return true;
}

bool NavWorld::Load(const std::filesystem::path& file, std::string& error) {
    const std::string name = file.string();
    std::ifstream f(file, std::ios::binary);
    if (!f) {
        error = name + ": cannot open the navigation mesh";
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const auto fail = [&](const std::string& why) {
        error = name + ": " + why;
        return false;
    };
    if (bytes.size() < kHeaderSize) return fail("too short for a navigation mesh file");
    if (std::memcmp(bytes.data(), kMagic, 4) != 0) return fail("not a navigation mesh file");
    Reader head(bytes.data() + 4, kHeaderSize - 4);
    uint32_t version = 0, checksum = 0;
    uint64_t payloadSize = 0;
    head.Get(version);
    head.Get(payloadSize);
    head.Get(checksum);
    if (version != kVersion)
        return fail("navigation mesh file version " + std::to_string(version) + ", this build reads " +
                    std::to_string(kVersion));
    if (payloadSize != bytes.size() - kHeaderSize)
        return fail("truncated or padded: the header says " + std::to_string(payloadSize) +
                    " bytes of data, the file has " + std::to_string(bytes.size() - kHeaderSize));
    const uint8_t* payload = bytes.data() + kHeaderSize;
    if (Checksum(payload, payloadSize) != checksum) return fail("damaged: the checksum does not match");

    Reader r(payload, payloadSize);
    uint32_t tileSize = 0, nfloats = 0, nlinks = 0;
    const uint8_t* tileBytes = nullptr;
    if (!r.Get(tileSize) || !r.Take(tileSize, tileBytes)) return fail("damaged: the mesh tile is cut short");
    std::string why;
    if (!CheckTile(tileBytes, tileSize, why)) return fail("damaged: " + why);
    BuildSettings settings;
    if (!r.Get(nfloats) || nfloats != kSettingsFloats) return fail("damaged: bad build settings");
    for (uint32_t i = 0; i < nfloats; ++i)
        if (!r.Get(*SettingsFloat(settings, i))) return fail("damaged: bad build settings");
    if (!r.Get(nlinks) || nlinks > payloadSize) return fail("damaged: bad link table");
    std::vector<LinkRecord> links(nlinks);
    for (LinkRecord& l : links) {
        uint8_t bidir = 0, area = 0;
        uint32_t pathSize = 0;
        const uint8_t* path = nullptr;
        if (!r.Get(l.start) || !r.Get(l.end) || !r.Get(bidir) || !r.Get(area) || !r.Get(pathSize) ||
            !r.Take(pathSize, path))
            return fail("damaged: the link table is cut short");
        l.bidirectional = bidir != 0;
        l.area = area;
        l.objectPath.assign(reinterpret_cast<const char*>(path), pathSize);
    }
    if (!r.AtEnd()) return fail("damaged: data after the link table");

    for (LinkRecord& l : links) {
        l.object = FindByPath(m_World, l.objectPath);
        if (!l.objectPath.empty() && !l.object)
            log::Warning(m_World,
                         name + ": the object " + l.objectPath + " of a navigation link is not in the scene");
    }
    if (!m_Impl->Adopt(std::vector<uint8_t>(tileBytes, tileBytes + tileSize), std::move(links), why))
        return fail(why);
    m_Settings = settings;
    OnMeshChanged();
    return true;
}

} // namespace engine::nav
