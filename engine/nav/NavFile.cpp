// The baked mesh file: a header (magic, version, payload size, checksum), then the build settings,
// the tile grid, every tile and the links. Little-endian, as written by the machines we ship on.
// Version 1 files hold one tile before the settings, without the tile size, and still load.
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/platform/FileWrite.h"
#include "engine/world/World.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/detail/NavDetail.h"

namespace engine::nav {

namespace {

// Save writes these four bytes first, and LoadBytes compares them before it trusts any other
// field.
constexpr char kMagic[4] = {'H', 'N', 'A', 'V'};
constexpr uint32_t kVersion = 2;
// Magic, version, 64-bit payload size and checksum make 20 bytes, so a file of 120 bytes must
// declare a payload of 100.
constexpr size_t kHeaderSize = 4 + 4 + 8 + 4;
constexpr uint32_t kSettingsFloats = 14;
constexpr uint32_t kSettingsFloatsV1 = 13; // before the tile size

// Each byte is XORed in before the multiply, and the unsigned product wraps modulo 2^32, so Save
// and LoadBytes get the same value from the same bytes. Changing the order or the constants would
// make every existing file fail its check.
uint32_t Checksum(const uint8_t* p, size_t n) {
    uint32_t h = 2166136261u; // FNV-1a
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

// Grows one flat buffer. Put copies the raw bytes of its argument, so the static type decides how
// many bytes land in the file; callers cast sizes and flags to fixed widths for that reason.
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
        // An empty vector may hand over a null pointer, which memcpy must not be given even for
        // zero bytes.
        if (n) std::memcpy(bytes.data() + at, p, n);
    }
};

// Walks a buffer it does not own, so the bytes must outlive the reader and any pointer from Take.
// A read that does not fit returns false and leaves the position where it was.
class Reader {
public:
    Reader(const uint8_t* p, size_t n) : m_P(p), m_N(n) {}
    template <class T>
    bool Get(T& v) {
        // m_At never passes m_N, so the subtraction cannot wrap, whereas m_At + n could overflow
        // for a huge size taken from a file.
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

// The order of this table is the order of the floats in the file. tileSize stands last so that a
// version 1 file, with 13 floats, fills the same first 13 entries; a new setting belongs at the
// end.
float* SettingsFloat(BuildSettings& s, uint32_t i) {
    float* all[kSettingsFloats] = {
        &s.cellSize,      &s.cellHeight,    &s.agentRadius,          &s.agentHeight,
        &s.agentMaxClimb, &s.agentMaxSlope, &s.minRegionArea,        &s.mergeRegionArea,
        &s.maxEdgeLength, &s.maxEdgeError,  &s.detailSampleDistance, &s.detailSampleMaxError,
        &s.linkRadius,    &s.tileSize};
    return all[i];
}

// Resolves a stored path against the scene: "Level/Door/Hinge" looks for a root named "Level",
// then for "Door/Hinge" below it. Gives null for an empty path or when nothing matches.
GameObject* FindByPath(World& world, const std::string& path) {
    if (path.empty()) return nullptr;
    const size_t slash = path.find('/');
    const std::string_view rootName = std::string_view(path).substr(0, slash);
    std::vector<GameObject*> roots;
    world.GetRootObjects(roots);
    for (GameObject* r : roots) {
        if (r->GetName() != rootName) continue;
        if (slash == std::string::npos) return r;
        // Several roots may share a name, so a root without the rest of the path does not end the
        // search.
        if (Transform* t = r->transform().FindPath(std::string_view(path).substr(slash + 1)))
            return &t->gameObject();
    }
    return nullptr;
}

} // namespace

bool NavWorld::Save(const std::filesystem::path& file, std::string& error) const {
    if (!hasMesh()) {
        error = file.string() + ": no navigation mesh to save";
        return false;
    }
    const MeshData& mesh = m_Impl->data;
    Writer payload;
    payload.Put(kSettingsFloats);
    // SettingsFloat needs a mutable reference, which this const method cannot give to m_Settings,
    // hence the copy.
    BuildSettings s = m_Settings;
    for (uint32_t i = 0; i < kSettingsFloats; ++i)
        payload.Put(*SettingsFloat(s, i));
    payload.PutBytes(F(mesh.origin), 12);
    payload.Put(mesh.tileWidth);
    payload.Put(static_cast<uint32_t>(mesh.tiles.size()));
    for (const std::vector<uint8_t>& tile : mesh.tiles) {
        payload.Put(static_cast<uint32_t>(tile.size()));
        payload.PutBytes(tile.data(), tile.size());
    }
    payload.Put(static_cast<uint32_t>(m_Impl->links.size()));
    for (const LinkRecord& l : m_Impl->links) {
        payload.PutBytes(F(l.start), 12);
        payload.PutBytes(F(l.end), 12);
        payload.Put(static_cast<uint8_t>(l.bidirectional));
        payload.Put(static_cast<uint8_t>(l.area));
        // A link whose object was not found at load time still has its path text, so saving again
        // does not lose it.
        const std::string path = l.object ? l.object->GetPath() : l.objectPath;
        payload.Put(static_cast<uint32_t>(path.size()));
        payload.PutBytes(path.data(), path.size());
    }

    // The header is put together last because it holds the size and checksum of the finished
    // payload.
    Writer out;
    out.PutBytes(kMagic, 4);
    out.Put(kVersion);
    out.Put(static_cast<uint64_t>(payload.bytes.size()));
    out.Put(Checksum(payload.bytes.data(), payload.bytes.size()));
    out.PutBytes(payload.bytes.data(), payload.bytes.size());

    return ReplaceWholeFile(file, out.bytes.data(), out.bytes.size(), error);
}

bool NavWorld::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream f(file, std::ios::binary);
    if (!f) {
        error = file.string() + ": cannot open the navigation mesh";
        return false;
    }
    // The extra parentheses around the first iterator keep this line from being parsed as a
    // function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (f.bad()) {
        error = file.string() + ": cannot read the navigation mesh";
        return false;
    }
    return LoadBytes(bytes, file.string(), error);
}

namespace {

// One tile from the file, copied so the library's structures are aligned, and checked.
bool ReadTile(Reader& r, MeshData& mesh, std::string& why) {
    uint32_t size = 0;
    const uint8_t* bytes = nullptr;
    if (!r.Get(size) || !r.Take(size, bytes)) {
        why = "the mesh tile " + std::to_string(mesh.tiles.size()) + " is cut short";
        return false;
    }
    std::vector<uint8_t> tile(bytes, bytes + size);
    if (!CheckTile(tile.data(), tile.size(), why)) {
        // The tile has not been added yet, so the current count is its zero-based index.
        why = "tile " + std::to_string(mesh.tiles.size()) + ": " + why;
        return false;
    }
    mesh.tiles.push_back(std::move(tile));
    return true;
}

// The stored count must equal the one the version expects. With 13 floats tileSize keeps its
// BuildSettings default, and CheckSettings then judges the whole set.
bool ReadSettings(Reader& r, uint32_t count, BuildSettings& settings, std::string& why) {
    uint32_t n = 0;
    if (!r.Get(n) || n != count) {
        why = "bad build settings";
        return false;
    }
    for (uint32_t i = 0; i < n; ++i)
        if (!r.Get(*SettingsFloat(settings, i))) {
            why = "bad build settings";
            return false;
        }
    if (!CheckSettings(settings, why)) {
        why = "bad build settings: " + why;
        return false;
    }
    return true;
}

} // namespace

bool NavWorld::LoadBytes(std::span<const uint8_t> bytes, const std::string& name, std::string& error) {
    const auto fail = [&](const std::string& why) {
        error = name + ": " + why;
        return false;
    };
    if (bytes.size() < kHeaderSize) return fail("too short for a navigation mesh file");
    if (std::memcmp(bytes.data(), kMagic, 4) != 0) return fail("not a navigation mesh file");
    // The reader spans exactly the 16 bytes after the magic, so the three reads below cannot fail
    // and their results are not tested.
    Reader head(bytes.data() + 4, kHeaderSize - 4);
    uint32_t version = 0, checksum = 0;
    uint64_t payloadSize = 0;
    head.Get(version);
    head.Get(payloadSize);
    head.Get(checksum);
    if (version != kVersion && version != 1)
        return fail("navigation mesh file version " + std::to_string(version) + ", this build reads 1 and " +
                    std::to_string(kVersion));
    // The length test above keeps this subtraction from wrapping. After this check payloadSize is
    // the real number of bytes behind the header, and the later limits build on it.
    if (payloadSize != bytes.size() - kHeaderSize)
        return fail("truncated or padded: the header says " + std::to_string(payloadSize) +
                    " bytes of data, the file has " + std::to_string(bytes.size() - kHeaderSize));
    const uint8_t* payload = bytes.data() + kHeaderSize;
    if (Checksum(payload, payloadSize) != checksum) return fail("damaged: the checksum does not match");

    Reader r(payload, payloadSize);
    std::string why;
    BuildSettings settings;
    // Parsing fills only locals, so a file refused before Adopt leaves the current mesh and
    // settings as they were.
    MeshData mesh;
    if (version == 1) {
        if (!ReadTile(r, mesh, why) || !ReadSettings(r, kSettingsFloatsV1, settings, why))
            return fail("damaged: " + why);
        // One tile covering the level: the grid is the tile itself.
        const auto& h = *reinterpret_cast<const dtMeshHeader*>(mesh.tiles[0].data());
        // Version 1 stores no grid. The longer horizontal side becomes the square tile's width:
        // bounds of 40 by 25 give 40.
        mesh.origin = V(h.bmin);
        mesh.tileWidth = std::max(h.bmax[0] - h.bmin[0], h.bmax[2] - h.bmin[2]);
    } else {
        uint32_t ntiles = 0;
        if (!ReadSettings(r, kSettingsFloats, settings, why)) return fail("damaged: " + why);
        if (!r.Get(mesh.origin) || !r.Get(mesh.tileWidth) || !r.Get(ntiles))
            return fail("damaged: the tile grid is cut short");
        // A tile count larger than the payload could hold as bare headers is refused before the
        // loop starts.
        if (ntiles < 1 || ntiles > payloadSize / sizeof(dtMeshHeader))
            return fail("damaged: " + std::to_string(ntiles) + " tiles cannot be in this file");
        for (uint32_t i = 0; i < ntiles; ++i)
            if (!ReadTile(r, mesh, why)) return fail("damaged: " + why);
    }
    if (!CheckGrid(mesh.origin, mesh.tileWidth, why)) return fail("damaged: " + why);

    uint32_t nlinks = 0;
    // Each link takes at least 30 bytes, so a count above the payload size is certainly wrong;
    // testing it here keeps it from sizing the vector below.
    if (!r.Get(nlinks) || nlinks > payloadSize) return fail("damaged: bad link table");
    std::vector<LinkRecord> links(nlinks);
    for (LinkRecord& l : links) {
        uint8_t bidir = 0, area = 0;
        uint32_t pathSize = 0;
        const uint8_t* path = nullptr;
        if (!r.Get(l.start) || !r.Get(l.end) || !r.Get(bidir) || !r.Get(area) || !r.Get(pathSize) ||
            !r.Take(pathSize, path))
            return fail("damaged: the link table is cut short");
        if (area >= kMaxAreas || !Finite(l.start) || !Finite(l.end))
            return fail("damaged: a link has area " + std::to_string(area) + " or ends that are not numbers");
        l.bidirectional = bidir != 0;
        l.area = area;
        l.objectPath.assign(reinterpret_cast<const char*>(path), pathSize);
    }
    // Leftover bytes mean that the counts and the content disagree, even though the checksum
    // matched.
    if (!r.AtEnd()) return fail("damaged: data after the link table");

    for (LinkRecord& l : links) {
        // A missing object is only a warning: the link stays with a null object and its path. An
        // empty path means a link without an object and is not reported.
        l.object = FindByPath(m_World, l.objectPath);
        if (!l.objectPath.empty() && !l.object)
            log::Warning(m_World,
                         name + ": the object " + l.objectPath + " of a navigation link is not in the scene");
    }
    if (!m_Impl->Adopt(std::move(mesh), std::move(links), why)) return fail(why);
    // Settings change only after the mesh was adopted, so a refusal there does not leave settings
    // that belong to another mesh.
    m_Settings = settings;
    OnMeshChanged();
    return true;
}

} // namespace engine::nav
