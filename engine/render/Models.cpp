/*
 * Turns model files into triangle meshes, reading a name on its first request and answering later
 * ones from a map. Find takes a .glb before an .obj, and stores a box marked broken for whatever
 * fails, so a caller still gets a usable index. OBJ text goes through ObjChecker, which walks the
 * lines twice, then through tinyobjloader, whose numbers and indices are checked again before they
 * are copied. Each triangle is mirrored in Z, rewound and given three vertices of its own, while
 * the bounding radius grows to hold them.
 */
#include "engine/render/Models.h"

#include <tiny_obj_loader.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace engine::render {

// badContent may be empty; Find tests it before calling and logs a warning instead. The trace is
// kept as a bare pointer and not owned.
ModelLibrary::ModelLibrary(std::filesystem::path contentDir, Trace* trace, BadContent badContent)
    : m_ContentDir(std::move(contentDir)), m_Trace(trace), m_BadContent(std::move(badContent)) {}

// The first of several clips with the same name wins; -1 when none has it.
int Model::FindClip(std::string_view name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

// The name is the key exactly as written. Failures are entered in the map too, so a missing or
// damaged file is tried and reported once, and a file repaired later is not picked up by the same
// library.
int ModelLibrary::Find(const std::string& name) {
    if (auto it = m_ByName.find(name); it != m_ByName.end()) return it->second;
    std::filesystem::path file = m_ContentDir / (name + ".glb");
    // With an error code exists does not throw; a query that fails counts as no .glb, and the .obj
    // is tried.
    std::error_code ec;
    const bool glb = std::filesystem::exists(file, ec);
    if (!glb) file = m_ContentDir / (name + ".obj");
    Model model;
    std::string error;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log::Warning(m_Trace, file.string() + ": cannot be read; drawn as a magenta box");
        error = "cannot be read";
    } else {
        std::ostringstream text;
        text << in.rdbuf();
        const std::string bytes = text.str();
        const bool read = glb ? ReadGlb(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), model, error)
                              : ReadObj(bytes, model, error);
        if (!read) {
            // A file that is there but damaged is bad content: the run stops naming it.
            if (m_BadContent)
                m_BadContent(file.string() + ": " + error);
            else
                log::Warning(m_Trace, file.string() + ": " + error + "; drawn as a magenta box");
        }
    }
    if (!error.empty()) {
        // A reader may have filled part of the model before it failed, so the box starts from a
        // fresh one.
        model = Model{};
        model.mesh = BuildMesh(MeshShape::Box);
        model.radius = BoundingRadius(MeshShape::Box);
        model.broken = true;
    }
    // Set only now, because the reset above and the one inside ReadObj would both clear it.
    model.file = file.string();
    m_Models.push_back(std::move(model));
    // Models are only ever appended, so an index handed out keeps naming the same model.
    const int index = static_cast<int>(m_Models.size() - 1);
    m_ByName.emplace(name, index);
    return index;
}

namespace {

// The statements read before the OBJ library sees the text, so that every line it would skip,
// zero-fill or index past the end of is refused with its number instead. Lines end at \n, \r or
// \r\n, as the library counts them.
class ObjChecker {
public:
    // With 8 vertices in the file, "f 1 2 8" passes even on the first line, while "f -1 -2 -3"
    // there fails, since no vertex comes before it.
    bool Check(std::string_view text, std::string& error) {
        // Positive indices may name any element of the file; negative ones count back from the
        // line they are on, so the totals come first.
        Walk(text, true, error);
        return Walk(text, false, error);
    }

private:
    struct Counts {
        long vertices = 0, texcoords = 0, normals = 0;
    };

    bool Walk(std::string_view text, bool counting, std::string& error) {
        // The second pass counts from zero again, so that m_SoFar holds just what precedes the
        // current line.
        m_SoFar = Counts{};
        long line = 0;
        size_t at = 0;
        while (at < text.size()) {
            // For "a\r\nb" the first line ends at 1 and the next starts at 3, while "\n\n" makes
            // two empty lines.
            size_t end = text.find_first_of("\r\n", at);
            if (end == std::string_view::npos) end = text.size();
            ++line;
            const std::string_view body = text.substr(at, end - at);
            at = end;
            if (at < text.size())
                at += (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1;
            std::string problem;
            // The counting pass ignores problems; the second pass stops at the first one.
            if (!Line(body, counting, problem) && !counting) {
                error = "line " + std::to_string(line) + ": " + problem;
                return false;
            }
        }
        // Corner reads m_Total in the second pass, so the counting pass has to come first.
        if (counting) m_Total = m_SoFar;
        return true;
    }

    // The words are views into the text and are valid only as long as it is.
    static std::vector<std::string_view> Words(std::string_view s) {
        std::vector<std::string_view> words;
        size_t i = 0;
        while (i < s.size()) {
            while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
                ++i;
            const size_t start = i;
            while (i < s.size() && s[i] != ' ' && s[i] != '\t')
                ++i;
            if (i > start) words.push_back(s.substr(start, i - start));
        }
        return words;
    }

    // A decimal number as the files write them ([+-], digits, a point, an exponent) that a float
    // holds.
    static bool Number(std::string_view w) {
        // from_chars takes no leading plus, so it is removed here; without the sign test "+-1"
        // would then pass as -1.
        if (!w.empty() && w[0] == '+') {
            w.remove_prefix(1);
            if (!w.empty() && w[0] == '-') return false; // one sign only
        }
        double value = 0;
        const auto [end, ec] =
            std::from_chars(w.data(), w.data() + w.size(), value, std::chars_format::general);
        // Text left over after the number refuses the word: "1.5x" stops at the x.
        if (ec != std::errc() || end != w.data() + w.size()) return false;
        for (char c : w)
            if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == 'e' ||
                  c == 'E' || c == '+'))
                return false; // no "inf", "nan" or hexadecimal
        // Parsing as double lets "1e39" be read and then refused, as a float ends near 3.4e38.
        return std::abs(value) <= std::numeric_limits<float>::max();
    }

    static bool Numbers(const std::vector<std::string_view>& words, size_t least, size_t most,
                        const char* what, std::string& problem) {
        // words[0] is the keyword, so words must not be empty; "v 1 2" gives n = 2. A word that is
        // no number is reported before a wrong count.
        const size_t n = words.size() - 1;
        for (size_t i = 1; i < words.size(); ++i)
            if (!Number(words[i])) {
                problem =
                    std::string(what) + " with \"" + std::string(words[i]) + "\", which is not a number";
                return false;
            }
        if (n < least || n > most) {
            problem = std::string(what) + " of " + std::to_string(n) + " numbers, not " +
                      (least == most ? std::to_string(least)
                                     : std::to_string(least) + " to " + std::to_string(most));
            return false;
        }
        return true;
    }

    // One index of a corner: 1 to the count of the whole file, or -1 back to the first before
    // this line.
    static bool Index(std::string_view w, long soFar, long total, const char* what, std::string& problem) {
        std::string_view digits = w;
        const bool back = !digits.empty() && digits[0] == '-';
        // Only one sign is removed, and an unsigned parse accepts none, so "--1" is refused as not
        // a whole number.
        if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
        unsigned long value = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || end != digits.data() + digits.size()) {
            problem = std::string("a face corner with ") + what + " index \"" + std::string(w) +
                      "\", which is not a whole number";
            return false;
        }
        // An overflowing index leaves value at 0 with ec set; testing ec keeps it from being
        // reported as index 0, and the range test below refuses it.
        if (ec == std::errc() && value == 0) {
            problem = std::string("a face corner with ") + what + " index 0 (they count from 1)";
            return false;
        }
        // After 4 vertices in a file of 10, -4 and 10 are accepted, -5 and 11 refused.
        const long reach = back ? soFar : total;
        if (ec != std::errc() || value > static_cast<unsigned long>(reach)) {
            problem = std::string("a face refers to ") + what + " " + std::string(w) + " and there " +
                      (reach == 1 ? "is " : "are ") + std::to_string(reach) +
                      (back ? " before it" : " in the file");
            return false;
        }
        return true;
    }

    // v, v/t, v//n or v/t/n.
    bool Corner(std::string_view w, std::string& problem) const {
        std::string_view parts[3];
        int n = 0;
        size_t start = 0;
        // The loop runs one step past the end, so the last part is closed just as a slash would
        // close it.
        for (size_t i = 0; i <= w.size(); ++i)
            if (i == w.size() || w[i] == '/') {
                // Tested before storing, as parts has room for three: "1/2/3/4" is refused when
                // its fourth part is due.
                if (n == 3) {
                    problem = "a face corner \"" + std::string(w) + "\" of more than three indices";
                    return false;
                }
                parts[n++] = w.substr(start, i - start);
                start = i + 1;
            }
        // "1//3" has three parts with the middle one empty: a normal and no texture coordinate.
        // "1/", "1//" and "1/2/" are refused below, and an empty vertex part is refused by Index.
        const bool texcoord = n >= 2 && !parts[1].empty();
        const bool normal = n == 3;
        if ((n >= 2 && !texcoord && !normal) || (normal && parts[2].empty())) {
            problem = "a face corner \"" + std::string(w) + "\" with an empty index";
            return false;
        }
        return Index(parts[0], m_SoFar.vertices, m_Total.vertices, "vertex", problem) &&
               (!texcoord ||
                Index(parts[1], m_SoFar.texcoords, m_Total.texcoords, "texture coordinate", problem)) &&
               (!normal || Index(parts[2], m_SoFar.normals, m_Total.normals, "normal", problem));
    }

    bool Line(std::string_view body, bool counting, std::string& problem) {
        const std::vector<std::string_view> words = Words(body);
        // Words yields no empty word, so words[0][0] exists.
        if (words.empty() || words[0][0] == '#') return true;
        const std::string_view key = words[0];
        if (key == "v") {
            // Counted before it is checked and in both passes, so totals and running counts follow
            // the same rule.
            ++m_SoFar.vertices;
            return counting || Numbers(words, 3, 3, "a vertex", problem);
        }
        if (key == "vt") {
            ++m_SoFar.texcoords;
            // A third number is allowed, but ReadObj takes only two.
            return counting || Numbers(words, 2, 3, "a texture coordinate", problem);
        }
        if (key == "vn") {
            ++m_SoFar.normals;
            return counting || Numbers(words, 3, 3, "a normal", problem);
        }
        if (counting) return true;
        if (key == "f") {
            // The keyword is among the words, so three corners make four words.
            if (words.size() < 4) {
                problem = "a face of " + std::to_string(words.size() - 1) + " corners, fewer than three";
                return false;
            }
            for (size_t i = 1; i < words.size(); ++i)
                if (!Corner(words[i], problem)) return false;
            return true;
        }
        // Names, groups and smoothing change nothing we draw; materials come from the scene.
        if (key == "o" || key == "g" || key == "s" || key == "usemtl" || key == "mtllib") return true;
        problem = "\"" + std::string(key) + "\" is not a statement of the model reader";
        return false;
    }

    Counts m_SoFar, m_Total;
};

// The 1-based line of the n-th (from 0) statement of that keyword, lines counted as the checker
// counts them; 0 when there is none.
size_t LineOfNth(std::string_view text, std::string_view keyword, size_t n) {
    size_t line = 1;
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view s = text.substr(at, end - at);
        const size_t first = s.find_first_not_of(" \t");
        if (first != std::string_view::npos) {
            s.remove_prefix(first);
            // The blank required after the keyword keeps "v" from matching "vt" or "vn". n drops
            // only on a match, so n = 2 returns the third one's line.
            if (s.size() > keyword.size() && s.substr(0, keyword.size()) == keyword &&
                (s[keyword.size()] == ' ' || s[keyword.size()] == '\t') && n-- == 0)
                return line;
        }
        if (end >= text.size()) break;
        at = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        ++line;
    }
    return 0;
}

} // namespace

bool ModelLibrary::ReadObj(const std::string& text, Model& out, std::string& error) {
    if (!ObjChecker().Check(text, error)) return false;
    tinyobj::ObjReaderConfig config;
    // Faces become triangles, which the loop below relies on when it takes indices three at a
    // time.
    config.triangulate = true;
    config.vertex_color = false;
    config.mtl_search_path = ""; // materials come from the scene, never from the file
    tinyobj::ObjReader reader;
    if (!reader.ParseFromString(text, "", config)) {
        error = "not a readable OBJ model (" + reader.Error() + ")";
        return false;
    }
    const tinyobj::attrib_t& a = reader.GetAttrib();
    // The library reads some numbers we take as finite (such as "0.e555") as not finite: name the
    // line of the first one it got wrong, so drawing never meets one.
    const struct {
        const std::vector<tinyobj::real_t>& values;
        size_t width;
        std::string_view keyword;
    } kinds[] = {{a.vertices, 3, "v"}, {a.texcoords, 2, "vt"}, {a.normals, 3, "vn"}};
    for (const auto& kind : kinds)
        for (size_t i = 0; i < kind.values.size(); ++i)
            if (!std::isfinite(kind.values[i])) {
                // Dividing by the width turns a number's position into its statement: vertex
                // number 7 gives 7 / 3 = 2, the third "v" line.
                error = "line " + std::to_string(LineOfNth(text, kind.keyword, i / kind.width)) +
                        ": a number the model reader cannot hold as a finite value";
                return false;
            }
    // Checked above line by line; checked again here because an index past the end reads memory.
    auto within = [](int index, size_t width, const std::vector<tinyobj::real_t>& values) {
        return index >= 0 && size_t(index) < values.size() / width;
    };
    // Errors before this point leave out untouched; a later one can leave it partly filled.
    out = Model{};
    for (const tinyobj::shape_t& shape : reader.GetShapes()) {
        const auto& idx = shape.mesh.indices;
        // Written as i + 2 < size because size - 2 would wrap around for an empty list.
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            MeshVertex v[3];
            for (int k = 0; k < 3; ++k) {
                const tinyobj::index_t& c = idx[i + k];
                if (!within(c.vertex_index, 3, a.vertices) ||
                    (c.texcoord_index >= 0 && !within(c.texcoord_index, 2, a.texcoords)) ||
                    (c.normal_index >= 0 && !within(c.normal_index, 3, a.normals))) {
                    error = "a face refers to a vertex, texture coordinate or normal the file does not have";
                    return false;
                }
                // The files' -Z forward is our +Z forward.
                v[k].position[0] = a.vertices[3 * c.vertex_index];
                v[k].position[1] = a.vertices[3 * c.vertex_index + 1];
                v[k].position[2] = -a.vertices[3 * c.vertex_index + 2];
                // A corner without a texture coordinate gets (0, 0).
                v[k].uv[0] = c.texcoord_index >= 0 ? a.texcoords[2 * c.texcoord_index] : 0.f;
                v[k].uv[1] = c.texcoord_index >= 0 ? a.texcoords[2 * c.texcoord_index + 1] : 0.f;
                if (c.normal_index >= 0) {
                    v[k].normal[0] = a.normals[3 * c.normal_index];
                    v[k].normal[1] = a.normals[3 * c.normal_index + 1];
                    v[k].normal[2] = -a.normals[3 * c.normal_index + 2];
                }
            }
            // One corner without a normal is enough to replace all three, so the face is shaded
            // evenly.
            if (idx[i].normal_index < 0 || idx[i + 1].normal_index < 0 || idx[i + 2].normal_index < 0) {
                // No normals in the file: the face's own, facing the side it is wound towards.
                const Vec3 p0(v[0].position[0], v[0].position[1], v[0].position[2]);
                const Vec3 p1(v[1].position[0], v[1].position[1], v[1].position[2]);
                const Vec3 p2(v[2].position[0], v[2].position[1], v[2].position[2]);
                // The points are already mirrored but not yet rewound, hence p2 before p1. File
                // corners (0,0,0), (1,0,0), (0,1,0) face +Z there; here the product is (0,0,-1),
                // the mirrored direction. Swapping the corners first would flip it.
                Vec3 n = glm::cross(p2 - p0, p1 - p0);
                const float square = glm::dot(n, n); // not finite for faces near the float range
                // A face without area has a zero product, which normalize would turn into NaN; it
                // gets straight up instead.
                n = square > 0 && std::isfinite(square) ? glm::normalize(n) : Vec3(0, 1, 0);
                for (MeshVertex& m : v)
                    m.normal[0] = n.x, m.normal[1] = n.y, m.normal[2] = n.z;
            }
            // Mirroring one axis turns the winding inside out; put it back.
            std::swap(v[1], v[2]);
            for (const MeshVertex& m : v) {
                // Measured from the origin, not the mesh's centre, so a mesh modelled off to one
                // side gets a larger radius.
                out.radius =
                    std::max(out.radius, glm::length(Vec3(m.position[0], m.position[1], m.position[2])));
                // The size before the push is the new vertex's own index. Corners are not shared:
                // a quad gives 6 vertices and indices 0 to 5.
                out.mesh.indices.push_back(static_cast<uint32_t>(out.mesh.vertices.size()));
                out.mesh.vertices.push_back(m);
            }
        }
    }
    // An empty file, or one with vertices and no faces, passes every check above and is refused
    // here.
    if (out.mesh.vertices.empty()) {
        error = "an OBJ model without faces";
        return false;
    }
    return true;
}

} // namespace engine::render
