// Binary glTF 2.0 files as our models. The library parses the file; everything it hands back is
// checked here before a byte of it is used, so a damaged file is refused with its place named.
#include <fstream> // the library writes files with it and does not include it without its file system

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/ImageFile.h"
#include "engine/render/Models.h"

namespace engine::render {

namespace {

// Carries a refusal from any depth of the reading up to ReadGlb, which turns message into its
// error text. It does not derive from std::exception, so ReadGlb needs a catch of its own for it.
struct Refusal {
    std::string message;
};

// Does not return, so code after a failed check may count on the checked condition: every index,
// size and pointer below is used only once the Fail guarding it was passed over.
[[noreturn]] void Fail(const std::string& message) {
    throw Refusal{message};
}

// Puts the number together byte by byte, so neither the host's byte order nor the alignment of p
// matters. Four bytes must be readable at p; the callers check that first. The bytes 67 6C 54 46
// give 0x46546C67.
uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

constexpr uint32_t kGlbMagic = 0x46546C67; // "glTF"
// The chunk types are the letters JSON, and BIN with a zero byte after it, read low byte first as
// Le32 does.
constexpr uint32_t kJsonChunk = 0x4E4F534A, kBinChunk = 0x004E4942;

// The container, and every buffer view against its buffer: the library reads pictures through
// views before it returns, so those ranges are checked before it sees the file.
void CheckContainer(const uint8_t* bytes, size_t size) {
    // 20 bytes are the 12 of the file header (magic, version, length) and the 8 of the first
    // chunk's header (length, type). Past this check the reads up to byte 19 are in range.
    if (size < 20) Fail("truncated: " + std::to_string(size) + " bytes, fewer than a glTF header");
    if (Le32(bytes) != kGlbMagic) Fail("not a binary glTF file (no \"glTF\" at its start)");
    if (Le32(bytes + 4) != 2) Fail("glTF version " + std::to_string(Le32(bytes + 4)) + ", not 2");
    const uint32_t length = Le32(bytes + 8);
    // After this check and the next one length equals size, so the bounds below may use length for
    // the real end of the bytes. It also means size fits in 32 bits, which the cast to unsigned in
    // ReadGlb needs.
    if (length > size)
        Fail("truncated: the header says " + std::to_string(length) + " bytes and the file has " +
             std::to_string(size));
    if (length < size)
        Fail("the header says " + std::to_string(length) + " bytes and the file has " + std::to_string(size));
    const uint32_t jsonLength = Le32(bytes + 12);
    if (Le32(bytes + 16) != kJsonChunk) Fail("the first chunk is not the JSON chunk");
    // Subtracts instead of adding, because jsonLength + 20 could wrap in 32 bits: 0xFFFFFFFF + 20
    // would come out as 19 and pass. length is at least 20 here, so the subtraction cannot wrap.
    if (jsonLength > length - 20) Fail("truncated: the JSON chunk runs past the end of the file");
    size_t at = 20 + size_t(jsonLength);
    uint64_t binLength = 0;
    bool hasBin = false;
    // A file may end after its JSON; hasBin then stays false and any buffer it declares is refused
    // below. Whatever follows the BIN chunk is passed over.
    if (at < length) {
        if (length - at < 8) Fail("truncated: a chunk header at byte " + std::to_string(at));
        binLength = Le32(bytes + at);
        if (Le32(bytes + at + 4) != kBinChunk) Fail("the chunk at byte " + std::to_string(at) + " is not BIN");
        if (binLength > length - at - 8) Fail("truncated: the BIN chunk runs past the end of the file");
        hasBin = true;
    }
    // With exceptions off, a syntax error gives a discarded value, and that is not an object
    // either, so the one check below covers both broken JSON and JSON of another kind.
    const nlohmann::json doc =
        nlohmann::json::parse(bytes + 20, bytes + 20 + jsonLength, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) Fail("the JSON chunk is not a JSON object");
    // Reads a whole number of 0 or more. When the key is missing or holds anything else it returns
    // false and leaves out as it was, so a caller's starting value serves as the default.
    auto count = [](const nlohmann::json& o, const char* key, uint64_t& out) {
        auto it = o.find(key);
        if (it == o.end()) return false;
        if (!it->is_number_unsigned() && !(it->is_number_integer() && it->get<int64_t>() >= 0)) return false;
        out = it->get<uint64_t>();
        return true;
    };
    std::vector<uint64_t> bufferLengths;
    // Without a buffers array bufferLengths stays empty, and then every buffer view fails the
    // check of its buffer number below.
    if (auto buffers = doc.find("buffers"); buffers != doc.end() && buffers->is_array()) {
        for (size_t i = 0; i < buffers->size(); ++i) {
            const nlohmann::json& b = (*buffers)[i];
            const std::string place = "buffer " + std::to_string(i) + ": ";
            uint64_t n = 0;
            if (!b.is_object() || !count(b, "byteLength", n)) Fail(place + "no byteLength");
            if (b.contains("uri")) Fail(place + "stored outside the file; a model keeps its data in itself");
            if (i > 0) Fail(place + "a binary glTF file holds one buffer");
            // The chunk may be longer than the buffer, since chunks are padded to four bytes: a
            // buffer of 10 bytes in a BIN chunk of 12 passes, one of 13 does not.
            if (!hasBin || n > binLength)
                Fail(place + std::to_string(n) + " bytes, past the end of the file's " +
                     std::to_string(hasBin ? binLength : 0) + " bytes of data");
            bufferLengths.push_back(n);
        }
    }
    if (auto views = doc.find("bufferViews"); views != doc.end() && views->is_array()) {
        for (size_t i = 0; i < views->size(); ++i) {
            const nlohmann::json& v = (*views)[i];
            const std::string place = "buffer view " + std::to_string(i) + ": ";
            uint64_t buffer = 0, offset = 0, n = 0;
            if (!v.is_object() || !count(v, "buffer", buffer) || !count(v, "byteLength", n))
                Fail(place + "no buffer or byteLength");
            // byteOffset is optional, so the result is not looked at: when the key is absent,
            // offset keeps its 0.
            count(v, "byteOffset", offset);
            if (buffer >= bufferLengths.size())
                Fail(place + "names buffer " + std::to_string(buffer) + " and the file has " +
                     std::to_string(bufferLengths.size()));
            // The first half keeps the subtraction in the second from wrapping, and offset + n is
            // never formed for the test, where huge values could wrap to small ones. With a buffer
            // of 100, offset 90 and 20 bytes, 20 > 10 refuses the view.
            if (offset > bufferLengths[buffer] || n > bufferLengths[buffer] - offset)
                Fail(place + "bytes " + std::to_string(offset) + " to " + std::to_string(offset + n) +
                     ", past the end of its buffer of " + std::to_string(bufferLengths[buffer]));
        }
    }
}

// Keeps the picture's bytes as stored; they are decoded when a GPU asks for them.
bool KeepPicture(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                 const unsigned char* bytes, int size, void*) {
    // A negative size would give a range that ends before it begins, so it counts as 0. Only the
    // bytes are set, no width or height, so later code must not rely on those fields of the image.
    image->image.assign(bytes, bytes + std::max(size, 0));
    return true;
}

// The file's +X is left; ours is right.
Vec3 Mirror(const Vec3& v) {
    return Vec3(-v.x, v.y, v.z);
}
// Mirroring x keeps the part of a turn about x and reverses the parts about y and z. A quarter
// turn about y takes +Z to +X; with y negated it takes +Z to -X, which is the mirror image of
// that.
Quat Mirror(const Quat& q) {
    return Quat(q.w, q.x, -q.y, -q.z);
}
// Mirrors the space on both sides of the matrix: negating column 0 mirrors what goes in, negating
// the x of each column mirrors what comes out, and r[0].x, negated twice, is unchanged. A move of
// (5, 0, 0) becomes (-5, 0, 0). Mirror(A * B) equals Mirror(A) * Mirror(B), so matrices mirrored
// one by one may be multiplied afterwards.
Mat4 Mirror(const Mat4& m) {
    Mat4 r = m;
    r[0] = -r[0];
    for (int c = 0; c < 4; ++c)
        r[c].x = -r[c].x;
    return r;
}

// Reads n numbers without knowing how many there are, so callers test the size first, in the same
// condition.
bool Finite(const double* v, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Turns one parsed file into one Model, writing into out as it goes. A Fail midway leaves out half
// filled; ReadGlb empties it then. Both references are only borrowed and must outlive the Reader.
class Reader {
public:
    Reader(const tinygltf::Model& gltf, Model& out) : g(gltf), m(out) {}

    // The order is fixed. Nodes finds parents, world matrices and the order of the nodes; Skin
    // numbers the joints from these; Materials must be there before Meshes can check material
    // numbers; Meshes and Animations both translate joint numbers through what Skin left.
    void Read() {
        Nodes();
        Skin();
        Materials();
        Meshes();
        Animations();
        if (m.mesh.vertices.empty()) Fail("no triangles to draw (0 vertices)");
        // The radius is measured from the model's origin, not from the middle of its vertices: a
        // farthest vertex at (3, 4, 0) asks for 5, and for 7.5 when the model has joints.
        for (const MeshVertex& v : m.mesh.vertices)
            m.radius = std::max(m.radius, glm::length(Vec3(v.position[0], v.position[1], v.position[2])));
        // Clips move skinned vertices beyond where the bind pose has them.
        if (!m.skeleton.joints.empty()) m.radius *= 1.5f;
    }

private:
    // ---- Accessors ------------------------------------------------------------------------------

    static size_t ComponentSize(int type) {
        // 0 stands for a type not listed here, and Access refuses the accessor on seeing it.
        switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_INT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
        }
    }

    // Numbers in one element. 2x2 and 3x3 matrices fall to the default 0, which Access refuses as
    // well.
    static int Width(int type) {
        switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
            return 4;
        case TINYGLTF_TYPE_MAT4:
            return 16;
        default:
            return 0;
        }
    }

    // Points into the parsed file's buffer and owns nothing, so it is good only while that model
    // lives unchanged. One that comes from Access has at least one element and a stride no smaller
    // than an element.
    struct View {
        const uint8_t* data = nullptr;
        size_t count = 0, stride = 0, componentSize = 0;
        int componentType = 0, width = 0;
        bool normalized = false;
    };

    // An accessor whose every element lies inside its view and buffer.
    View Access(int index, const std::string& place) const {
        const std::string where = place + "accessor " + std::to_string(index) + ": ";
        if (index < 0 || size_t(index) >= g.accessors.size())
            Fail(place + "names accessor " + std::to_string(index) + " and the file has " +
                 std::to_string(g.accessors.size()));
        const tinygltf::Accessor& a = g.accessors[index];
        if (a.sparse.isSparse) Fail(where + "sparse accessors are not read");
        // An accessor that names no view has -1 here and is refused as well, so data is never null
        // in what Access returns.
        if (a.bufferView < 0 || size_t(a.bufferView) >= g.bufferViews.size())
            Fail(where + "names buffer view " + std::to_string(a.bufferView) + " and the file has " +
                 std::to_string(g.bufferViews.size()));
        const tinygltf::BufferView& v = g.bufferViews[a.bufferView];
        if (v.buffer < 0 || size_t(v.buffer) >= g.buffers.size()) Fail(where + "its view names no buffer");
        const tinygltf::Buffer& b = g.buffers[v.buffer];
        if (v.byteOffset > b.data.size() || v.byteLength > b.data.size() - v.byteOffset)
            Fail(where + "its view runs past the end of its buffer");
        View out;
        out.componentSize = ComponentSize(a.componentType);
        out.width = Width(a.type);
        if (!out.componentSize || !out.width) Fail(where + "an element type the reader does not know");
        const size_t element = out.componentSize * size_t(out.width);
        // A stride of 0 means elements packed end to end: 12 bytes for three floats. Positions and
        // normals interleaved in one view would each have a stride of 24.
        out.stride = v.byteStride ? v.byteStride : element;
        if (out.stride < element) Fail(where + "elements overlap (a stride below their size)");
        if (a.count == 0) Fail(where + "no elements");
        // An element takes at least one byte, so more elements than bytes cannot fit, and testing
        // that first bounds count before it is multiplied. The last element needs only its own
        // size, not a full stride: 3 elements of 12 bytes at stride 16 need 2 * 16 + 12 = 44
        // bytes. The -1 relies on the check for 0 just above.
        if (a.byteOffset > v.byteLength || a.count > v.byteLength ||
            (a.count - 1) * out.stride + element > v.byteLength - a.byteOffset)
            Fail(where + std::to_string(a.count) + " elements run past the end of buffer view " +
                 std::to_string(a.bufferView) + " (" + std::to_string(v.byteLength) + " bytes)");
        out.data = b.data.data() + v.byteOffset + a.byteOffset;
        out.count = a.count;
        out.componentType = a.componentType;
        out.normalized = a.normalized;
        return out;
    }

    // Reads number k of one element with no bounds check: v must come from Access, element be
    // below count and k below width. The result is a double because that holds every float and
    // every 32-bit whole number exactly.
    static double Component(const View& v, size_t element, int k) {
        // The file does not promise alignment for the host, so wider types are copied out with
        // memcpy. Element 2, number 1 of floats at stride 24 lies at byte 2 * 24 + 1 * 4 = 52.
        const uint8_t* p = v.data + element * v.stride + size_t(k) * v.componentSize;
        switch (v.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return v.normalized ? *p / 255.0 : *p;
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            const int8_t s = static_cast<int8_t>(*p);
            // Signed types have one value more below zero than above: -128 / 127 is about -1.008,
            // so it is held at -1. The same goes for -32768 in the 16-bit case.
            return v.normalized ? std::max(s / 127.0, -1.0) : s;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t s;
            std::memcpy(&s, p, 2);
            return v.normalized ? s / 65535.0 : s;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            int16_t s;
            std::memcpy(&s, p, 2);
            return v.normalized ? std::max(s / 32767.0, -1.0) : s;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            uint32_t s;
            std::memcpy(&s, p, 4);
            return s;
        }
        // Only the signed 32-bit type gets here, since Access has already refused the types
        // ComponentSize does not know.
        default: {
            int32_t s;
            std::memcpy(&s, p, 4);
            return s;
        }
        }
    }

    // Numbers of an accessor of the given width: floats, or whole numbers read as fractions of
    // their range when allowed; every one finite.
    std::vector<float> Floats(int index, int width, bool fractions, const std::string& place,
                              const char* what) const {
        const View v = Access(index, place);
        const std::string where = place + what + " (accessor " + std::to_string(index) + "): ";
        if (v.width != width)
            Fail(where + std::to_string(v.width) + " numbers an element, not " + std::to_string(width));
        const bool isFloat = v.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
        // Whole numbers pass only when the caller allows fractions, the accessor is marked
        // normalized and they have 8 or 16 bits; an unsigned byte of 255 then reads as 1.0.
        // Everything else must be floats.
        if (!isFloat && !(fractions && v.normalized && v.componentSize < 4))
            Fail(where + "not floating-point numbers");
        std::vector<float> out(v.count * size_t(width));
        for (size_t e = 0; e < v.count; ++e)
            for (int k = 0; k < width; ++k) {
                const double d = Component(v, e, k);
                // The limit lies a little under the largest float, about 3.4e38, so the cast below
                // stays in range.
                if (!std::isfinite(d) || std::abs(d) > 3.0e38)
                    Fail(where + "element " + std::to_string(e) + " is not a finite number");
                out[e * width + k] = static_cast<float>(d);
            }
        return out;
    }

    // Checks the width and type but not the size of the values, so callers must compare each
    // number with their own vertex or joint count before indexing with it.
    std::vector<uint32_t> Whole(int index, int width, const std::string& place, const char* what) const {
        const View v = Access(index, place);
        const std::string where = place + what + " (accessor " + std::to_string(index) + "): ";
        if (v.width != width) Fail(where + "not " + std::to_string(width) + " numbers an element");
        if (v.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
            v.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
            v.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
            Fail(where + "not unsigned whole numbers");
        std::vector<uint32_t> out(v.count * size_t(width));
        for (size_t e = 0; e < v.count; ++e)
            for (int k = 0; k < width; ++k)
                out[e * width + k] = static_cast<uint32_t>(Component(v, e, k));
        return out;
    }

    // ---- Nodes ----------------------------------------------------------------------------------

    Mat4 Local(int n) const {
        // The node's matrix relative to its parent, already mirrored. A matrix in the file wins
        // over translation, rotation and scale. n must be a valid node number.
        const tinygltf::Node& node = g.nodes[n];
        const std::string place = "node " + std::to_string(n) + ": ";
        if (!node.matrix.empty()) {
            if (node.matrix.size() != 16 || !Finite(node.matrix.data(), 16)) Fail(place + "matrix is not 16 finite numbers");
            Mat4 r;
            // The file stores matrices column by column and r[column][row] does too: number 13
            // goes to r[3][1], the y of the translation.
            for (int i = 0; i < 16; ++i)
                r[i / 4][i % 4] = static_cast<float>(node.matrix[i]);
            return Mirror(r);
        }
        return anim::ToMatrix(LocalPose(n));
    }

    // The same placement as Local, split into translation, rotation and scale; parts the file
    // leaves out keep the defaults of JointPose. The two functions call each other, but Local
    // comes here only for a node without a matrix and this calls Local only for a node with one,
    // so the calls end.
    anim::JointPose LocalPose(int n) const {
        const tinygltf::Node& node = g.nodes[n];
        const std::string place = "node " + std::to_string(n) + ": ";
        anim::JointPose p;
        if (!node.matrix.empty()) {
            Local(n); // checks it
            Mat4 r;
            for (int i = 0; i < 16; ++i)
                r[i / 4][i % 4] = static_cast<float>(node.matrix[i]);
            return anim::FromMatrix(Mirror(r));
        }
        if (!node.translation.empty()) {
            if (node.translation.size() != 3 || !Finite(node.translation.data(), 3))
                Fail(place + "translation is not 3 finite numbers");
            p.t = Mirror(Vec3(node.translation[0], node.translation[1], node.translation[2]));
        }
        if (!node.rotation.empty()) {
            if (node.rotation.size() != 4 || !Finite(node.rotation.data(), 4))
                Fail(place + "rotation is not 4 finite numbers");
            // The file stores x, y, z, w, while the constructor takes w first.
            const Quat q(float(node.rotation[3]), float(node.rotation[0]), float(node.rotation[1]),
                         float(node.rotation[2]));
            // Written as a negated greater-than so that a NaN length is refused too. It has to
            // come before normalize, which would divide by the length.
            if (!(glm::length(q) > 1e-6f)) Fail(place + "rotation is not a turn (a quaternion of length 0)");
            p.r = Mirror(glm::normalize(q));
        }
        if (!node.scale.empty()) {
            if (node.scale.size() != 3 || !Finite(node.scale.data(), 3)) Fail(place + "scale is not 3 finite numbers");
            // Scale is not mirrored: stretching along the axes is the same whichever way x points.
            p.s = Vec3(node.scale[0], node.scale[1], node.scale[2]);
        }
        return p;
    }

    // Every node has at most one parent and no node is its own ancestor; world matrices of the
    // nodes the scene reaches, parents first.
    void Nodes() {
        const size_t n = g.nodes.size();
        m_Parent.assign(n, -1);
        m_World.assign(n, Mat4(1));
        m_Reached.assign(n, false);
        for (size_t i = 0; i < n; ++i)
            for (int c : g.nodes[i].children) {
                if (c < 0 || size_t(c) >= n)
                    Fail("node " + std::to_string(i) + ": names child " + std::to_string(c) + " and the file has " +
                         std::to_string(n) + " nodes");
                // A parent already noted means a second parent, or the same child listed twice by
                // one node. With at most one parent each, a walk up m_Parent has a single path.
                if (m_Parent[c] >= 0 || size_t(c) == i)
                    Fail("node " + std::to_string(c) + ": has two parents or is its own child");
                m_Parent[c] = static_cast<int>(i);
            }
        std::vector<int> roots;
        if (!g.scenes.empty()) {
            // A file that names no default scene has -1 here, and its first scene is taken.
            const int s = g.defaultScene >= 0 ? g.defaultScene : 0;
            if (size_t(s) >= g.scenes.size()) Fail("the default scene " + std::to_string(s) + " is not in the file");
            for (int r : g.scenes[s].nodes) {
                if (r < 0 || size_t(r) >= n)
                    Fail("scene " + std::to_string(s) + ": names node " + std::to_string(r) + " and the file has " +
                         std::to_string(n));
                // A node placed straight in the scene starts from Local alone, so a parent it had
                // would be left out of its world matrix.
                if (m_Parent[r] >= 0) Fail("scene " + std::to_string(s) + ": node " + std::to_string(r) + " is not a root");
                roots.push_back(r);
            }
        } else {
            for (size_t i = 0; i < n; ++i)
                if (m_Parent[i] < 0) roots.push_back(static_cast<int>(i));
        }
        // Breadth first from the roots: a node in a loop of parents is never reached.
        m_Order.clear();
        // A scene may list the same root twice; it is placed once, since a second entry would put
        // its meshes in the model twice.
        for (int r : roots) {
            if (m_Reached[r]) continue;
            m_Reached[r] = true;
            m_World[r] = Local(r);
            m_Order.push_back(r);
        }
        // m_Order is both the queue and the result, and it grows inside the loop, so it is walked
        // by index: push_back may move its storage. A node's parent was queued before it, so
        // m_World[p] is ready when a child needs it. A child 3 up from a parent that is 2 up ends
        // at 5.
        for (size_t at = 0; at < m_Order.size(); ++at) {
            const int p = m_Order[at];
            for (int c : g.nodes[p].children) {
                if (m_Reached[c]) continue;
                m_Reached[c] = true;
                m_World[c] = m_World[p] * Local(c);
                m_Order.push_back(c);
            }
        }
        // Covers all nodes, reached or not, so later code may index meshes and skins with a node's
        // numbers after testing only for -1, the mark for none.
        for (size_t i = 0; i < n; ++i) {
            const tinygltf::Node& node = g.nodes[i];
            const std::string place = "node " + std::to_string(i) + ": ";
            if (node.mesh >= 0 && size_t(node.mesh) >= g.meshes.size())
                Fail(place + "names mesh " + std::to_string(node.mesh) + " and the file has " +
                     std::to_string(g.meshes.size()));
            if (node.skin >= 0 && size_t(node.skin) >= g.skins.size())
                Fail(place + "names skin " + std::to_string(node.skin) + " and the file has " +
                     std::to_string(g.skins.size()));
            if (node.mesh < -1 || node.skin < -1) Fail(place + "a negative index");
        }
    }

    // ---- Skin -----------------------------------------------------------------------------------

    void Skin() {
        // Filled before the early return because Animations looks nodes up here even in a file
        // without a skin.
        m_JointOfNode.assign(g.nodes.size(), -1);
        if (g.skins.empty()) return;
        // With a single skin, a node's skin number can only be 0 or -1 from here on, and one
        // m_Remap is enough for the whole model.
        if (g.skins.size() > 1) Fail("skin 1: a model has one skin (this file has " + std::to_string(g.skins.size()) + ")");
        const tinygltf::Skin& skin = g.skins[0];
        const std::string place = "skin '" + skin.name + "': ";
        if (skin.joints.empty()) Fail(place + "no joints");
        // Primitive stores joint numbers in a byte, so kMaxJoints must not go above 256.
        if (skin.joints.size() > size_t(anim::kMaxJoints))
            Fail(place + std::to_string(skin.joints.size()) + " joints, more than the " +
                 std::to_string(anim::kMaxJoints) + " a skin may have");
        for (size_t i = 0; i < skin.joints.size(); ++i) {
            const int n = skin.joints[i];
            if (n < 0 || size_t(n) >= g.nodes.size())
                Fail(place + "joint " + std::to_string(i) + " names node " + std::to_string(n) + " and the file has " +
                     std::to_string(g.nodes.size()));
            if (m_JointOfNode[n] >= 0) Fail(place + "node " + std::to_string(n) + " is two joints");
            // The loop over m_Order below would never come to such a joint, and its entry in
            // m_Remap would stay -1, which later code uses as an index without testing.
            if (!m_Reached[n]) Fail(place + "joint " + std::to_string(i) + " is not in the scene");
            m_JointOfNode[n] = static_cast<int>(i);
        }
        // Joints keep the identity when the skin gives no inverse bind matrices.
        std::vector<Mat4> inverseBind(skin.joints.size(), Mat4(1));
        if (skin.inverseBindMatrices >= 0) {
            const std::vector<float> f = Floats(skin.inverseBindMatrices, 16, false, place, "inverse bind matrices");
            if (f.size() / 16 != skin.joints.size())
                Fail(place + std::to_string(f.size() / 16) + " inverse bind matrices for " +
                     std::to_string(skin.joints.size()) + " joints");
            for (size_t j = 0; j < skin.joints.size(); ++j) {
                Mat4 r;
                for (int k = 0; k < 16; ++k)
                    r[k / 4][k % 4] = f[j * 16 + k];
                inverseBind[j] = Mirror(r);
            }
        }
        // Parents first: the order nodes were reached in.
        m_Remap.assign(skin.joints.size(), -1);
        // Renumbers the joints: j is the file's number, and the position in skeleton.joints is
        // ours. If the file lists a child as joint 0 and its parent as joint 1, m_Remap becomes
        // {1, 0}. A joint's parent thus always has a lower number than the joint itself.
        for (int n : m_Order) {
            const int j = m_JointOfNode[n];
            if (j < 0) continue;
            anim::Joint joint;
            joint.name = g.nodes[n].name.empty() ? "joint " + std::to_string(j) : g.nodes[n].name;
            // Joints are looked up by name, so a name must mean one joint. A made-up name such as
            // "joint 3" counts too if another node really has it.
            if (m.skeleton.Find(joint.name) >= 0) Fail(place + "two joints are named '" + joint.name + "'");
            joint.inverseBind = inverseBind[j];
            joint.rest = LocalPose(n);
            // Gathers the nodes between this joint and the next joint above it, or the root, which
            // are no joints but still move it. Climbing up, each one multiplies from the left:
            // with P the joint above, then B, then A, then this joint, offset is B * A. Only
            // reached nodes come here, so the climb meets no loop.
            Mat4 offset(1);
            int p = m_Parent[n];
            while (p >= 0 && m_JointOfNode[p] < 0) {
                offset = Local(p) * offset;
                p = m_Parent[p];
            }
            // The joint above was reached earlier, so its entry in m_Remap is already set.
            joint.parent = p >= 0 ? m_Remap[m_JointOfNode[p]] : -1;
            joint.parentOffset = offset;
            m_Remap[j] = static_cast<int>(m.skeleton.joints.size());
            m.skeleton.joints.push_back(std::move(joint));
        }
    }

    // The joint (ours) a node hangs from, itself included; -1 for none.
    int JointAbove(int n) const {
        // Ends only for reached nodes, since loops of parents are possible among the others;
        // Primitive passes nodes from m_Order.
        for (; n >= 0; n = m_Parent[n])
            if (m_JointOfNode[n] >= 0) return m_Remap[m_JointOfNode[n]];
        return -1;
    }

    // ---- Materials ------------------------------------------------------------------------------

    int Picture(int texture, const std::string& place) {
        // Gives the place of a texture's picture in the model's images, or -1 for no texture. Only
        // pictures some material uses are checked and copied.
        if (texture < 0) return -1;
        if (size_t(texture) >= g.textures.size())
            Fail(place + "names texture " + std::to_string(texture) + " and the file has " +
                 std::to_string(g.textures.size()));
        const int source = g.textures[texture].source;
        if (source < 0 || size_t(source) >= g.images.size())
            Fail("texture " + std::to_string(texture) + ": names picture " + std::to_string(source) +
                 " and the file has " + std::to_string(g.images.size()));
        const tinygltf::Image& image = g.images[source];
        // The library is built without loading pictures from other files, so one stored elsewhere
        // arrives with no bytes.
        if (image.image.empty())
            Fail("picture " + std::to_string(source) + ": not stored in the file" +
                 (image.uri.empty() ? "" : " (it names '" + image.uri + "')"));
        static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        // The size comes first, so that memcmp never reads past a shorter picture.
        if (image.image.size() < 8 || std::memcmp(image.image.data(), kPng, 8) != 0)
            Fail("picture " + std::to_string(source) + ": not a PNG");
        if (const std::string problem =
                PngSizeProblem(image.image.data(), image.image.size(), "picture " + std::to_string(source));
            !problem.empty())
            Fail(problem);
        // Maps the file's picture numbers to ours and is made at the first picture used. Two
        // materials that share a picture get the same number, and its bytes are copied once.
        if (m_ImageOf.empty()) m_ImageOf.assign(g.images.size(), -1);
        if (m_ImageOf[source] < 0) {
            m_ImageOf[source] = static_cast<int>(m.images.size());
            m.images.push_back(image.image);
        }
        return m_ImageOf[source];
    }

    void Materials() {
        // Materials keep the file's order and none is dropped, so a primitive's material number
        // can be used unchanged.
        for (size_t i = 0; i < g.materials.size(); ++i) {
            const tinygltf::Material& src = g.materials[i];
            const std::string place = "material '" + src.name + "': ";
            ModelMaterial mat;
            mat.name = src.name;
            const auto& pbr = src.pbrMetallicRoughness;
            if (pbr.baseColorFactor.size() != 4 || !Finite(pbr.baseColorFactor.data(), 4))
                Fail(place + "base colour is not 4 finite numbers");
            // The file's colours are linear; a material's colour here is sRGB as an artist picks it.
            for (int k = 0; k < 3; ++k)
                mat.color[k] = static_cast<float>(std::pow(std::clamp(pbr.baseColorFactor[k], 0.0, 1.0), 1 / 2.2));
            // Alpha is no colour and takes no curve: 0.5 stays 0.5, while a colour channel of 0.5
            // becomes about 0.73.
            mat.color.w = static_cast<float>(std::clamp(pbr.baseColorFactor[3], 0.0, 1.0));
            if (src.emissiveFactor.size() != 3 || !Finite(src.emissiveFactor.data(), 3))
                Fail(place + "emissive colour is not 3 finite numbers");
            for (int k = 0; k < 3; ++k)
                mat.emission[k] = static_cast<float>(std::pow(std::clamp(src.emissiveFactor[k], 0.0, 1.0), 1 / 2.2));
            // Checked ahead of the clamps because clamp lets a NaN through.
            if (!std::isfinite(pbr.roughnessFactor) || !std::isfinite(pbr.metallicFactor))
                Fail(place + "roughness or metalness is not a finite number");
            mat.roughness = static_cast<float>(std::clamp(pbr.roughnessFactor, 0.0, 1.0));
            mat.metalness = static_cast<float>(std::clamp(pbr.metallicFactor, 0.0, 1.0));
            mat.texture = Picture(pbr.baseColorTexture.index, place + "base colour ");
            mat.normalTexture = Picture(src.normalTexture.index, place + "normal map ");
            m.materials.push_back(std::move(mat));
        }
    }

    // ---- Meshes ---------------------------------------------------------------------------------

    void Meshes() {
        // Only nodes the scene reaches add triangles. A mesh used by two nodes is added twice,
        // each copy placed by its own node.
        for (int n : m_Order) {
            const tinygltf::Node& node = g.nodes[n];
            if (node.mesh < 0) continue;
            const tinygltf::Mesh& mesh = g.meshes[node.mesh];
            if (node.skin >= 0) {
                m_Skinned = true;
            }
            for (size_t p = 0; p < mesh.primitives.size(); ++p)
                Primitive(n, mesh, p);
        }
        if (!m.skeleton.joints.empty()) {
            // Every vertex follows a joint, so the skinning shader may draw the whole model.
            m.mesh.skin.resize(m.mesh.vertices.size());
        }
    }

    static int Attribute(const tinygltf::Primitive& p, const char* name) {
        auto it = p.attributes.find(name);
        return it == p.attributes.end() ? -1 : it->second;
    }

    // Appends one primitive to the model's shared vertices, indices, skin weights and parts. n
    // must be a reached node, for its world matrix and for JointAbove. Some checks come after
    // vertices are already added; that is harmless because a refusal empties the whole model.
    void Primitive(int n, const tinygltf::Mesh& mesh, size_t index) {
        const tinygltf::Primitive& prim = mesh.primitives[index];
        const tinygltf::Node& node = g.nodes[n];
        const std::string place = "mesh '" + mesh.name + "' primitive " + std::to_string(index) + ": ";
        if (prim.mode != TINYGLTF_MODE_TRIANGLES) Fail(place + "not a list of triangles (mode " + std::to_string(prim.mode) + ")");
        if (!prim.targets.empty()) Fail(place + "morph targets are not read");
        const int position = Attribute(prim, "POSITION");
        if (position < 0) Fail(place + "no POSITION");
        const std::vector<float> pos = Floats(position, 3, false, place, "POSITION");
        const size_t count = pos.size() / 3;
        std::vector<float> nrm, uv;
        if (const int a = Attribute(prim, "NORMAL"); a >= 0) {
            nrm = Floats(a, 3, false, place, "NORMAL");
            if (nrm.size() / 3 != count) Fail(place + "NORMAL has " + std::to_string(nrm.size() / 3) + " elements for " + std::to_string(count) + " vertices");
        }
        if (const int a = Attribute(prim, "TEXCOORD_0"); a >= 0) {
            // Texture coordinates may be normalized whole numbers, unlike positions and normals,
            // which must be floats.
            uv = Floats(a, 2, true, place, "TEXCOORD_0");
            if (uv.size() / 2 != count) Fail(place + "TEXCOORD_0 has " + std::to_string(uv.size() / 2) + " elements for " + std::to_string(count) + " vertices");
        }
        std::vector<uint32_t> indices;
        if (prim.indices >= 0) {
            indices = Whole(prim.indices, 1, place, "indices");
            // Compared with this primitive's own vertex count, before base is added: once shifted,
            // a bad index could land on another primitive's vertex.
            for (size_t i = 0; i < indices.size(); ++i)
                if (indices[i] >= count)
                    Fail(place + "index " + std::to_string(i) + " is " + std::to_string(indices[i]) + " and there are " +
                         std::to_string(count) + " vertices");
        } else {
            // Without indices the vertices are taken as they come: 0, 1, 2 make the first
            // triangle, 3, 4, 5 the second.
            indices.resize(count);
            for (size_t i = 0; i < count; ++i)
                indices[i] = static_cast<uint32_t>(i);
        }
        // The triangle loop at the end reads three indices at a time and relies on this.
        if (indices.size() % 3 != 0) Fail(place + std::to_string(indices.size()) + " indices, not whole triangles");

        // Skinning: the file's own weights, or, for a rigid mesh under a joint, that joint alone.
        std::vector<SkinWeights> skin;
        const int joints = Attribute(prim, "JOINTS_0"), weights = Attribute(prim, "WEIGHTS_0");
        if ((joints >= 0) != (weights >= 0)) Fail(place + "JOINTS_0 without WEIGHTS_0, or the other way");
        const bool ownWeights = joints >= 0 && node.skin >= 0;
        if (joints >= 0 && node.skin < 0) Fail(place + "has joints and weights but its node " + std::to_string(n) + " has no skin");
        if (node.skin >= 0 && joints < 0) Fail(place + "its node has a skin and the mesh has no JOINTS_0");
        // After the checks above, ownWeights is true exactly when the node has a skin.
        if (ownWeights) {
            // Four joints a vertex is the limit here. A second set is accepted only while all its
            // weights are 0, because dropping it then changes nothing.
            for (const char* more : {"JOINTS_1", "WEIGHTS_1"})
                if (const int a = Attribute(prim, more); a >= 0) {
                    if (std::string(more) == "WEIGHTS_1") {
                        const std::vector<float> w = Floats(a, 4, true, place, more);
                        for (size_t v = 0; v < w.size(); ++v)
                            if (w[v] != 0)
                                Fail(place + "vertex " + std::to_string(v / 4) + " has more than 4 weights");
                    }
                }
            const std::vector<uint32_t> j = Whole(joints, 4, place, "JOINTS_0");
            const std::vector<float> w = Floats(weights, 4, true, place, "WEIGHTS_0");
            if (j.size() / 4 != count || w.size() / 4 != count)
                Fail(place + "JOINTS_0 or WEIGHTS_0 has not one element a vertex");
            const size_t skinJoints = g.skins[node.skin].joints.size();
            skin.resize(count);
            for (size_t v = 0; v < count; ++v) {
                float sum = 0;
                for (int k = 0; k < 4; ++k) {
                    if (w[v * 4 + k] < 0) Fail(place + "vertex " + std::to_string(v) + " has a weight below 0");
                    sum += w[v * 4 + k];
                }
                // Allows for rounding in the file, and the weights are then divided by the sum to
                // make exactly one: 0.6 and 0.405 sum to 1.005 and become about 0.597 and 0.403.
                // It also keeps a sum of 0 from reaching that division.
                if (std::abs(sum - 1) > 0.01f)
                    Fail(place + "vertex " + std::to_string(v) + ": weights sum to " + std::to_string(sum) + ", not 1");
                for (int k = 0; k < 4; ++k) {
                    const uint32_t joint = j[v * 4 + k];
                    // Checked even where the weight is 0, since the number is looked up in m_Remap
                    // either way. It is the file's numbering here and ours once stored.
                    if (joint >= skinJoints)
                        Fail(place + "vertex " + std::to_string(v) + " names joint " + std::to_string(joint) +
                             " and the skin has " + std::to_string(skinJoints));
                    skin[v].joints[k] = static_cast<uint8_t>(m_Remap[joint]);
                    skin[v].weights[k] = w[v * 4 + k] / sum;
                }
            }
        } else if (!m.skeleton.joints.empty()) {
            // A mesh under no joint gets joint 0, the first one reached, so that it too has a
            // joint to follow.
            const int joint = std::max(JointAbove(n), 0);
            skin.assign(count, SkinWeights{{uint8_t(joint), 0, 0, 0}, {1, 0, 0, 0}});
        }

        // A skinned mesh is in the skin's space; any other in the space its node puts it in.
        const Mat4 place4 = ownWeights ? Mat4(1) : m_World[n];
        // The inverse transpose keeps normals square to their surface under uneven scale: with x
        // doubled, (1, 1, 0) turns into (0.5, 1, 0) before it is made length 1 again. A scale of 0
        // has no inverse; the length check in the loop catches what comes of it.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(place4)));
        // Vertices already in the model. The primitive counts its own from 0, so each index is
        // raised by this.
        const uint32_t base = static_cast<uint32_t>(m.mesh.vertices.size());
        for (size_t v = 0; v < count; ++v) {
            MeshVertex out{};
            const Vec3 p = Vec3(place4 * Vec4(Mirror(Vec3(pos[v * 3], pos[v * 3 + 1], pos[v * 3 + 2])), 1));
            // Finite positions can still overflow when the node's matrix multiplies them.
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                Fail(place + "vertex " + std::to_string(v) + " lies beyond the float range");
            Vec3 nv(0, 1, 0);
            if (!nrm.empty()) {
                nv = normalMatrix * Mirror(Vec3(nrm[v * 3], nrm[v * 3 + 1], nrm[v * 3 + 2]));
                const float len = glm::length(nv);
                // A normal of no length, or one that is infinite or NaN, becomes straight up
                // instead of spreading NaN into the vertex.
                nv = len > 1e-12f && std::isfinite(len) ? nv / len : Vec3(0, 1, 0);
            }
            for (int k = 0; k < 3; ++k) {
                out.position[k] = p[k];
                out.normal[k] = nv[k];
            }
            if (!uv.empty()) {
                out.uv[0] = uv[v * 2];
                out.uv[1] = 1 - uv[v * 2 + 1]; // the file's pictures start at the top; ours at the bottom
            }
            m.mesh.vertices.push_back(out);
        }
        if (!skin.empty()) {
            // Entry i of skin belongs to vertex i, so the array is first brought to the length of
            // the vertices ahead of this primitive.
            m.mesh.skin.resize(base);
            m.mesh.skin.insert(m.mesh.skin.end(), skin.begin(), skin.end());
        }
        const bool computeNormals = nrm.empty();
        ModelPart part;
        part.first = static_cast<uint32_t>(m.mesh.indices.size());
        part.count = static_cast<uint32_t>(indices.size());
        // With no material (-1) the part keeps the default that ModelPart gives it.
        if (prim.material >= 0) {
            if (size_t(prim.material) >= m.materials.size())
                Fail(place + "names material " + std::to_string(prim.material) + " and the file has " +
                     std::to_string(m.materials.size()));
            part.material = prim.material;
        } else if (prim.material < -1) {
            Fail(place + "a negative material");
        }
        // The file's corners 0, 1, 2 are stored as 0, 2, 1.
        for (size_t i = 0; i < indices.size(); i += 3) {
            // Mirroring one axis turns the winding inside out; put it back.
            const uint32_t a = base + indices[i], b = base + indices[i + 2], c = base + indices[i + 1];
            m.mesh.indices.insert(m.mesh.indices.end(), {a, b, c});
            if (computeNormals) {
                auto at = [&](uint32_t k) { return Vec3(m.mesh.vertices[k].position[0], m.mesh.vertices[k].position[1], m.mesh.vertices[k].position[2]); };
                Vec3 nv = glm::cross(at(c) - at(a), at(b) - at(a));
                // A triangle without area has a cross product of 0; dividing by its length would
                // give NaN, so up is used in its place.
                const float sq = glm::dot(nv, nv);
                nv = sq > 0 && std::isfinite(sq) ? nv / std::sqrt(sq) : Vec3(0, 1, 0);
                for (uint32_t k : {a, b, c})
                    for (int d = 0; d < 3; ++d)
                        m.mesh.vertices[k].normal[d] = nv[d];
            }
        }
        // Joins this primitive to the part before it when both have the same material and their
        // indices adjoin: a part at 0 of 300 indices and one at 300 of 150 become a single part of
        // 450.
        if (!m.parts.empty() && m.parts.back().material == part.material &&
            m.parts.back().first + m.parts.back().count == part.first)
            m.parts.back().count += part.count;
        else
            m.parts.push_back(part);
    }

    // ---- Animations -----------------------------------------------------------------------------

    void Animations() {
        for (size_t a = 0; a < g.animations.size(); ++a) {
            const tinygltf::Animation& src = g.animations[a];
            anim::Clip clip;
            clip.name = src.name.empty() ? "clip " + std::to_string(a) : src.name;
            const std::string place = "animation '" + clip.name + "': ";
            // Clips are found by name, so two of one name could not be told apart. An unnamed
            // animation counts under its made-up name, such as "clip 0".
            if (m.FindClip(clip.name) >= 0) Fail(place + "two animations have this name");
            for (size_t c = 0; c < src.channels.size(); ++c) {
                const tinygltf::AnimationChannel& ch = src.channels[c];
                const std::string where = place + "channel " + std::to_string(c) + ": ";
                if (ch.target_node < 0 || size_t(ch.target_node) >= g.nodes.size())
                    Fail(where + "names node " + std::to_string(ch.target_node) + " and the file has " +
                         std::to_string(g.nodes.size()));
                if (ch.sampler < 0 || size_t(ch.sampler) >= src.samplers.size())
                    Fail(where + "names sampler " + std::to_string(ch.sampler) + " and the animation has " +
                         std::to_string(src.samplers.size()));
                anim::ClipChannel out;
                int width = 3;
                if (ch.target_path == "translation")
                    out.path = anim::ClipPath::Translation;
                else if (ch.target_path == "rotation")
                    out.path = anim::ClipPath::Rotation, width = 4;
                else if (ch.target_path == "scale")
                    out.path = anim::ClipPath::Scale;
                else if (ch.target_path == "weights")
                    continue; // morph weights: no morph targets are read
                else
                    Fail(where + "'" + ch.target_path + "' is not a path of a node");
                const int joint = m_JointOfNode[ch.target_node];
                if (joint < 0) continue; // only joints move; other nodes keep their place
                // m_JointOfNode gives the file's joint number and m_Remap turns it into the
                // skeleton's; the clip holds only the latter.
                out.joint = m_Remap[joint];
                const tinygltf::AnimationSampler& s = src.samplers[ch.sampler];
                const bool cubic = s.interpolation == "CUBICSPLINE";
                out.step = s.interpolation == "STEP";
                if (!cubic && !out.step && s.interpolation != "LINEAR")
                    Fail(where + "'" + s.interpolation + "' is not an interpolation");
                out.times = Floats(s.input, 1, false, where, "key times");
                // Times may repeat but not go back. Being in order is also what makes the last one
                // the largest, as the duration below needs.
                for (size_t k = 0; k < out.times.size(); ++k)
                    if (out.times[k] < 0 || (k > 0 && out.times[k] < out.times[k - 1]))
                        Fail(where + "key " + std::to_string(k) + " at " + std::to_string(out.times[k]) +
                             " s comes before the one ahead of it or below 0");
                // Rotations may be stored as normalized whole numbers; translations and scales
                // must be floats.
                const std::vector<float> v = Floats(s.output, width, out.path == anim::ClipPath::Rotation, where, "key values");
                const size_t per = cubic ? 3 : 1; // a cubic key is in-tangent, value, out-tangent
                // A cubic channel of 5 keys needs 15 values, any other needs 5. With the counts
                // equal, the reads in the loop below stay inside v.
                if (v.size() / width != out.times.size() * per)
                    Fail(where + std::to_string(v.size() / width) + " key values for " + std::to_string(out.times.size()) +
                         " key times");
                out.values.resize(out.times.size());
                for (size_t k = 0; k < out.times.size(); ++k) {
                    // Of a cubic key only the middle value is kept and the tangents are dropped.
                    // For key 2 of width 3 it starts at (2 * 3 + 1) * 3 = 21.
                    const float* e = &v[(k * per + (cubic ? 1 : 0)) * width];
                    if (out.path == anim::ClipPath::Rotation) {
                        Quat q(e[3], e[0], e[1], e[2]);
                        if (!(glm::length(q) > 1e-6f)) Fail(where + "key " + std::to_string(k) + " is a quaternion of length 0");
                        q = Mirror(glm::normalize(q));
                        // Stored x, y, z, w, although the Quat constructor above takes w first.
                        out.values[k] = Vec4(q.x, q.y, q.z, q.w);
                    } else {
                        Vec3 t(e[0], e[1], e[2]);
                        // Scale stays as it is, for the same reason as in LocalPose.
                        if (out.path == anim::ClipPath::Translation) t = Mirror(t);
                        out.values[k] = Vec4(t, 0);
                    }
                }
                // back() needs at least one key, which holds because Access refuses an accessor
                // without elements. The clip lasts until the latest key of its channels, counted
                // from 0.
                clip.duration = std::max(clip.duration, out.times.back());
                clip.channels.push_back(std::move(out));
            }
            // A clip is added even when all its channels were passed over, so its name can still
            // be found.
            m.clips.push_back(std::move(clip));
        }
    }

    const tinygltf::Model& g;
    Model& m;
    // m_Parent and m_JointOfNode are indexed by node, m_Remap by the file's joint number and
    // m_ImageOf by the file's picture number; in each, -1 means none. m_Order holds the reached
    // nodes, each after its parent.
    std::vector<int> m_Parent, m_Order, m_JointOfNode, m_Remap, m_ImageOf;
    // Right only for reached nodes; the others keep the identity.
    std::vector<Mat4> m_World;
    std::vector<bool> m_Reached;
    bool m_Skinned = false;
};

} // namespace

// On success out holds the model and error is left alone. On failure out is empty, error says why,
// and neither a refusal nor a standard exception leaves the function. Whatever out held before is
// lost in both cases.
bool ModelLibrary::ReadGlb(const uint8_t* bytes, size_t size, Model& out, std::string& error) {
    out = Model{};
    try {
        // Must run before the library, which reads pictures through the buffer views while it
        // parses.
        CheckContainer(bytes, size);
        tinygltf::TinyGLTF loader;
        // The library's own picture decoder is compiled out, so it has to be given this function
        // for the pictures it meets.
        loader.SetImageLoader(&KeepPicture, nullptr);
        tinygltf::Model gltf;
        std::string err, warn;
        if (!loader.LoadBinaryFromMemory(&gltf, &err, &warn, bytes, static_cast<unsigned>(size), "",
                                         tinygltf::REQUIRE_VERSION)) {
            // The library ends its messages with a line break, which would otherwise stand inside
            // the brackets.
            while (!err.empty() && (err.back() == '\n' || err.back() == ' '))
                err.pop_back();
            Fail("not a readable glTF model (" + err + ")");
        }
        Reader(gltf, out).Read();
        return true;
    } catch (const Refusal& r) {
        error = r.message;
    } catch (const std::exception& e) {
        // Catches what the libraries or the containers throw, running out of memory included.
        error = std::string("not a readable glTF model (") + e.what() + ")";
    }
    // Drops what the Reader had filled in before it failed, so a caller never sees part of a
    // model.
    out = Model{};
    return false;
}

} // namespace engine::render
