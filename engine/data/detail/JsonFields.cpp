/*
 * Parses JSON text into documents, fills reflected fields from them and writes fields back out as
 * JSON. Text passes through ReadWholeFile and ParseJson, where StrictBuilder assembles the
 * document from the parser's events. JsonReader answers a field call by looking its key up in the
 * innermost frame of a stack, and JsonWriter keeps a matching stack of open containers; in both, a
 * null name stands for the current list element. Reading and parsing text report failure by
 * returning false with a message, while JsonReader throws DataError with the field's path.
 * CheckAllUsed belongs after the fields have been reflected, because the used keys are known only
 * then.
 */
#include "engine/data/detail/JsonFields.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/data/Asset.h"
#include "engine/data/Record.h"

namespace engine {

using nlohmann::json;

namespace {
// Integers and floats get different words so that a message can tell them apart: 2.5 in an Int
// field gives "expected an integer, found a number".
const char* KindOf(const json& j) {
    switch (j.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return "a boolean";
    case json::value_t::string:
        return "a string";
    case json::value_t::array:
        return "a list";
    case json::value_t::object:
        return "an object";
    case json::value_t::number_float:
        return "a number";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
        return "an integer";
    default:
        return "a value";
    }
}

} // namespace

// The bottom frame keeps a pointer to object, so the document must outlive the reader. An empty
// path marks the top level, where messages show the bare field name.
JsonReader::JsonReader(const json& object, RefResolver refs, AssetSource* assets)
    : m_Refs(std::move(refs)), m_Assets(assets) {
    if (!object.is_object()) throw DataError(std::string("expected an object, found ") + KindOf(object));
    m_Stack.push_back({&object, nullptr, "", {}});
}

// Ignored keys count only in CheckAllUsed. Record does its own check without them, so a "type" key
// inside a nested record is still an unknown field unless the record reads it.
void JsonReader::Ignore(std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        m_Ignored.emplace_back(k);
}

// Looks at the innermost frame, which is the top object once every List and Record call has
// returned. A key passes if it is ignored or if Take was asked for it.
void JsonReader::CheckAllUsed() const {
    const Frame& f = m_Stack.back();
    for (auto it = f.object->begin(); it != f.object->end(); ++it) {
        const std::string& key = it.key();
        if (std::find(m_Ignored.begin(), m_Ignored.end(), key) != m_Ignored.end()) continue;
        if (std::find(f.used.begin(), f.used.end(), key) == f.used.end())
            throw DataError("field '" + (f.path.empty() ? key : f.path + "." + key) + "': unknown field");
    }
}

// A list element's path already ends in its index, so m_Field is added only for named fields. With
// path "items[2]" and field "size" inside a record the result is "items[2].size", while a plain
// number in that list is just "items[2]".
std::string JsonReader::Place() const {
    const Frame& f = m_Stack.back();
    if (f.element) return f.path;
    return f.path.empty() ? m_Field : f.path + "." + m_Field;
}

// Nothing pops the frames when this exception passes through List or Record, so a reader that
// threw from inside one must not be used again.
void JsonReader::Fail(const std::string& what) const {
    throw DataError("field '" + Place() + "': " + what);
}

// Finds the JSON value for a field, or null when the key is missing; the callers then return at
// once, which is how a missing key keeps the field's present value. The name is marked as used
// even when absent. A null name returns the list element and leaves m_Field alone, since Place
// does not need it there.
const json* JsonReader::Take(const char* name) {
    Frame& f = m_Stack.back();
    if (!name) return f.element;
    m_Field = name;
    f.used.emplace_back(name);
    auto it = f.object->find(name);
    return it == f.object->end() ? nullptr : &*it;
}

void JsonReader::Int(const char* name, int& v) {
    const json* j = Take(name);
    if (!j) return;
    // The library counts both signed and unsigned values as integers here, but not 3.0, which is
    // stored as a float and refused.
    if (!j->is_number_integer()) Fail(std::string("expected an integer, found ") + KindOf(*j));
    if (!FitsInt(*j, v)) Fail(j->dump() + " is out of the integer range");
}

void JsonReader::Float(const char* name, float& v) {
    const json* j = Take(name);
    if (!j) return;
    if (!j->is_number()) Fail(std::string("expected a number, found ") + KindOf(*j));
    if (!FitsFloat(*j, v)) Fail(j->dump() + " is out of the float range");
}

void JsonReader::Bool(const char* name, bool& v) {
    const json* j = Take(name);
    if (!j) return;
    if (!j->is_boolean()) Fail(std::string("expected true or false, found ") + KindOf(*j));
    v = j->get<bool>();
}

void JsonReader::String(const char* name, std::string& v) {
    const json* j = Take(name);
    if (!j) return;
    // Null is accepted as an empty string, unlike a missing key, which leaves the old text in
    // place.
    if (j->is_null()) {
        v.clear();
        return;
    }
    if (!j->is_string()) Fail(std::string("expected a string, found ") + KindOf(*j));
    v = j->get<std::string>();
}

void JsonReader::Enum(const char* name, int& v, const EnumInfo& info) {
    const json* j = Take(name);
    if (!j) return;
    if (!j->is_string())
        Fail(std::string("expected a name of ") + std::string(info.typeName) + ", found " + KindOf(*j));
    const std::string s = j->get<std::string>();
    if (!info.ValueOf(s, v)) Fail("'" + s + "' is not a value of " + std::string(info.typeName));
}

// n numbers in a list; a number beyond the float range says so in range.
static bool ReadNumbers(const json& j, float* out, size_t n, std::string* range = nullptr) {
    // The length must match exactly. On failure out may be partly filled, so callers read into a
    // local array and assign the field only after success.
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!FitsFloat(j[i], out[i])) {
            // Only a number that does not fit sets range. For an element of another kind it stays
            // empty, and the caller falls back to its own "expected ..." message.
            if (range && j[i].is_number()) *range = j[i].dump() + " is out of the float range";
            return false;
        }
    return true;
}

void JsonReader::Vector2(const char* name, Vec2& v) {
    const json* j = Take(name);
    if (!j) return;
    float f[2];
    std::string range;
    if (!ReadNumbers(*j, f, 2, &range))
        Fail(range.empty() ? std::string("expected [x, y], found ") + KindOf(*j) : range);
    v = {f[0], f[1]};
}

void JsonReader::Vector3(const char* name, Vec3& v) {
    const json* j = Take(name);
    if (!j) return;
    float f[3];
    std::string range;
    if (!ReadNumbers(*j, f, 3, &range))
        Fail(range.empty() ? std::string("expected [x, y, z], found ") + KindOf(*j) : range);
    v = {f[0], f[1], f[2]};
}

// Takes either a quaternion as [x, y, z, w] or an object whose single key is "euler". An object
// with further keys falls through to the four-number form and fails there.
void JsonReader::Rotation(const char* name, Quat& v) {
    const json* j = Take(name);
    if (!j) return;
    float f[4];
    std::string range;
    if (j->is_object() && j->size() == 1 && j->contains("euler")) {
        if (!ReadNumbers((*j)["euler"], f, 3, &range))
            Fail(range.empty() ? "expected {\"euler\": [x, y, z]} in degrees" : range);
        v = math::FromEuler({f[0], f[1], f[2]});
        return;
    }
    if (!ReadNumbers(*j, f, 4, &range))
        Fail(range.empty()
                 ? std::string("expected [x, y, z, w] or {\"euler\": [x, y, z]}, found ") + KindOf(*j)
                 : range);
    // The file puts w last but the constructor takes it first. [0, 0, 0, 2] becomes w = 2 with
    // length 2, and after the division below the identity rotation.
    const Quat q(f[3], f[0], f[1], f[2]);
    const float len = glm::length(q);
    // Both checks must come before the division. A length near 0 has no direction to keep, and
    // components such as 1e30 fit a float but their squares do not, which makes the length
    // infinite.
    if (len < 1e-6f) Fail("a rotation of length 0");
    if (!std::isfinite(len)) Fail("a rotation too long to normalise");
    v = q / len;
}

void JsonReader::Colour(const char* name, Color& v) {
    const json* j = Take(name);
    if (!j) return;
    float f[4] = {1, 1, 1, 1};
    std::string range;
    // Three numbers mean an opaque colour. If one is out of range, range is set, the four-number
    // attempt below is skipped and the last check reports it; three values of the wrong kind reach
    // the general message instead.
    if (j->is_array() && j->size() == 3 && ReadNumbers(*j, f, 3, &range)) {
        v = {f[0], f[1], f[2], 1};
        return;
    }
    if (range.empty() && !ReadNumbers(*j, f, 4, &range))
        Fail(range.empty() ? std::string("expected a colour [r, g, b] or [r, g, b, a], found ") + KindOf(*j)
                           : range);
    if (!range.empty()) Fail(range);
    v = {f[0], f[1], f[2], f[3]};
}

// Null clears the reference. Anything else has to resolve through m_Refs, and type.pick then turns
// the found object into the one whose id is stored, failing if it yields none. Without a resolver,
// any value but null is an error.
void JsonReader::Reference(const char* name, ObjectId& id, const RefType& type) {
    const json* j = Take(name);
    if (!j) return;
    if (j->is_null()) {
        id = {};
        return;
    }
    std::string error;
    Object* target = m_Refs ? m_Refs(*j, error) : nullptr;
    if (!target) Fail(error.empty() ? "reference " + j->dump() + " resolves to nothing" : error);
    Object* picked = type.pick(target);
    if (!picked) Fail("reference " + j->dump() + " has no component of the field's type");
    id = picked->GetId();
}

void JsonReader::AssetPath(const char* name, AssetSlot slot) {
    const json* j = Take(name);
    if (!j) return;
    if (j->is_null()) {
        slot.path->clear();
        slot.asset->reset();
        return;
    }
    if (!j->is_string()) Fail(std::string("expected an asset path, found ") + KindOf(*j));
    *slot.path = j->get<std::string>();
    // Without an asset source only the path is stored, and the asset slot stays as it was.
    if (!m_Assets) return;
    std::string error;
    *slot.asset = m_Assets->Load(slot.kind, *slot.path, error);
    if (!*slot.asset) Fail(error);
    // Collects the loaded asset for a caller that asked through CollectAssets; the vector belongs
    // to that caller and must live as long as the reading does.
    if (m_Loaded) m_Loaded->push_back(*slot.asset);
}

void JsonReader::List(const char* name, ListAccess& list) {
    const json* j = Take(name);
    if (!j) return;
    if (!j->is_array()) Fail(std::string("expected a list, found ") + KindOf(*j));
    // Taken before the loop because records inside the elements overwrite m_Field, which would
    // give later elements a wrong path.
    const std::string base = Place();
    // The list gets the JSON list's length, so an empty list empties the field instead of keeping
    // old elements.
    list.Resize(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
        // The element frame makes Take(nullptr) return this item. An element that is a record
        // pushes its own frame on top, and its named fields are looked up there.
        m_Stack.push_back({m_Stack.back().object, &(*j)[i], base + "[" + std::to_string(i) + "]", {}});
        list.Element(*this, i);
        m_Stack.pop_back();
    }
}

void JsonReader::Record(const char* name, void* record, void (*reflect)(void*, Fields&)) {
    const json* j = Take(name);
    if (!j) return;
    if (!j->is_object()) Fail(std::string("expected an object, found ") + KindOf(*j));
    // Place() is called while the enclosing frame is still innermost, so the record's path
    // includes the list index or field name that led to it.
    m_Stack.push_back({j, nullptr, Place(), {}});
    // The frame is fetched again after this call, not held across it: nested lists and records
    // push onto m_Stack, which can move its frames in memory.
    reflect(record, *this);
    // Unknown keys inside a record are as wrong as at the top.
    const Frame& f = m_Stack.back();
    for (auto it = j->begin(); it != j->end(); ++it)
        if (std::find(f.used.begin(), f.used.end(), it.key()) == f.used.end())
            throw DataError("field '" + f.path + "." + it.key() + "': unknown field");
    m_Stack.pop_back();
}

// ---------------------------------------------------------------------------------------------

JsonWriter::JsonWriter(json& out, RefWriter refs) : m_Refs(std::move(refs)) {
    // An existing object is kept and its keys are added to or overwritten; any other value is
    // replaced by an empty object. The writer holds a pointer to out, so out must outlive it.
    if (!out.is_object()) out = json::object();
    m_Stack.push_back(&out);
}

// A null name appends, which needs the innermost container to be an array; List makes sure of that
// by pushing one before it visits the elements.
void JsonWriter::Put(const char* name, json value) {
    json& top = *m_Stack.back();
    if (name)
        top[name] = std::move(value);
    else
        top.push_back(std::move(value));
}

// A value that info has no name for is written as its number.
void JsonWriter::Enum(const char* name, int& v, const EnumInfo& info) {
    const std::string_view n = info.NameOf(v);
    if (n.empty())
        Put(name, v);
    else
        Put(name, std::string(n));
}

// Without a reference writer, references come out as null.
void JsonWriter::Reference(const char* name, ObjectId& id, const RefType&) {
    Put(name, m_Refs ? m_Refs(id) : json(nullptr));
}

void JsonWriter::AssetPath(const char* name, AssetSlot slot) {
    if (slot.path->empty())
        Put(name, nullptr);
    else
        Put(name, *slot.path);
}

void JsonWriter::List(const char* name, ListAccess& list) {
    json arr = json::array();
    // Elements go into the local array because it is innermost while they are written. It must be
    // popped before Put, which then stores the finished array in the enclosing container.
    m_Stack.push_back(&arr);
    for (size_t i = 0; i < list.Size(); ++i)
        list.Element(*this, i);
    m_Stack.pop_back();
    Put(name, std::move(arr));
}

void JsonWriter::Record(const char* name, void* record, void (*reflect)(void*, Fields&)) {
    json obj = json::object();
    // Same order as in List: push, fill, pop, then Put into the parent.
    m_Stack.push_back(&obj);
    reflect(record, *this);
    m_Stack.pop_back();
    Put(name, std::move(obj));
}

// The missing text is used only when the file cannot be opened; a failure while reading gets its
// own message.
bool ReadWholeFile(const std::filesystem::path& file, std::string& text, std::string& error,
                   const char* missing) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": " + missing;
        return false;
    }
    // Read in pieces: the size a file claims up front is not to be trusted (a folder opens too).
    text.clear();
    char piece[16384];
    // The last read usually comes up short and sets the fail state, yet its bytes still count,
    // hence the gcount test. A file of 20000 bytes gives pieces of 16384 and 3616, and the next
    // read gives 0 and ends the loop.
    while (in.read(piece, sizeof piece) || in.gcount() > 0)
        text.append(piece, static_cast<size_t>(in.gcount()));
    // Reaching the end sets only the eof and fail bits, so bad() singles out a real read error.
    // Some platforms open a folder without complaint and fail here.
    if (in.bad()) {
        std::error_code ec;
        error = file.string() +
                (std::filesystem::is_directory(file, ec) ? ": is a folder, not a file" : ": cannot be read");
        return false;
    }
    return true;
}

namespace {

// "line 3, column 7" of a byte offset, for messages about a place in a text.
std::string LineAndColumn(const std::string& text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The library quotes the bytes it stopped at; a message must stay text, so bytes that are not
// UTF-8 (or are control characters) become U+FFFD, as the trace writes them.
std::string Printable(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the sequence, and 0 marks a byte that cannot start
        // one. 0xE2 shifted right by 4 is 0xE, so it starts three bytes.
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // A sequence cut off by the end of the string is bad, which also covers a token shortened
        // in the middle of a character. Lead bytes 0xC0 and 0xC1 could only encode ASCII in two
        // bytes, so they are refused too.
        bool ok = n > 0 && i + n <= s.size() && !(n == 2 && c < 0xC2);
        for (size_t k = 1; ok && k < n; ++k)
            ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (ok && n == 1 && c < 0x20 && c != '\t') ok = false;
        if (ok) {
            out.append(s, i, n);
            i += n;
        } else {
            out += "\xEF\xBF\xBD";
            // Skips one byte only, so a good character after a bad one survives: 0xC3 followed by
            // 'A' becomes U+FFFD and then 'A'.
            ++i;
        }
    }
    return out;
}

// Builds the document as the library's own builder does, but refuses a repeated key and
// nesting beyond kMaxJsonDepth as soon as it meets them, and never throws.
class StrictBuilder {
public:
    StrictBuilder(json& root, const std::string& text) : m_Root(root), m_Text(text) {}

    // The parser calls these as it meets each value. Returning true lets it go on, and false stops
    // it with the reason left in m_Error.
    bool null() { return Value(nullptr); }
    bool boolean(bool v) { return Value(v); }
    bool number_integer(json::number_integer_t v) { return Value(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Value(v); }
    bool number_float(json::number_float_t v, const std::string&) { return Value(v); }
    bool string(std::string& v) { return Value(std::move(v)); }
    bool binary(json::binary_t&) {
        m_Error = "binary values are not JSON text";
        return false;
    }
    bool start_object(std::size_t) { return Open(json::value_t::object); }
    bool start_array(std::size_t) { return Open(json::value_t::array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(std::string& k) {
        Frame& f = m_Stack.back();
        // Inserts the key with a null value, which Place overwrites when the value arrives. If the
        // key exists, nothing is inserted and it points to the first entry; the message uses
        // it->first because k may already have been moved from.
        auto [it, added] = f.node->get_ref<json::object_t&>().emplace(std::move(k), nullptr);
        if (!added) {
            m_Error = "key '" + it->first + "' appears twice in " +
                      (m_Stack.size() == 1 ? "the top object" : Path());
            return false;
        }
        // These pointers stay valid while more keys are added, because the library's default
        // object is a std::map, whose entries do not move.
        f.key = &it->first;
        f.slot = &it->second;
        return true;
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        // The library's own messages give the line and column; its number overflow does not.
        if (e.id == 406)
            m_Error = LineAndColumn(m_Text, position) + ": a number out of range ('" +
                      Printable(token.substr(0, 40)) + "')";
        else
            m_Error = "not valid JSON (" + Printable(e.what()) + ")";
        return false;
    }

    const std::string& error() const { return m_Error; }

private:
    struct Frame {
        json* node;
        const std::string* key = nullptr; // in an object, the key being read
        json* slot = nullptr;             // and the value it stands for
    };

    // Stores a value where the parser now stands and returns its final address: the root when
    // nothing is open, a new last element in an array, or the slot that key() prepared in an
    // object.
    json* Place(json v) {
        if (m_Stack.empty()) {
            m_Root = std::move(v);
            return &m_Root;
        }
        Frame& f = m_Stack.back();
        if (f.node->is_array()) {
            f.node->push_back(std::move(v));
            return &f.node->back();
        }
        *f.slot = std::move(v);
        return f.slot;
    }
    bool Value(json v) {
        Place(std::move(v));
        return true;
    }
    bool Open(json::value_t type) {
        // Tested before the push, so 512 open containers are allowed and the 513th is refused. The
        // path names the container that would have held it.
        if (m_Stack.size() >= static_cast<size_t>(kMaxJsonDepth)) {
            std::string where = Path();
            // A path this deep can run to hundreds of parts, so the message keeps its first 60
            // bytes.
            if (where.size() > 60) where = where.substr(0, 60) + "...";
            m_Error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels (at " + where + ")";
            return false;
        }
        // Only the innermost container grows, so the pointers held for the outer ones stay valid.
        m_Stack.push_back({Place(json(type))});
        return true;
    }
    bool Close() {
        m_Stack.pop_back();
        return true;
    }
    // Where the innermost open container sits: "objects[2].children[0]".
    std::string Path() const {
        std::string path;
        // A container's name is held by its parent, so the walk starts at 1 and looks one frame
        // back. In an array the open child is the last element, hence size() - 1.
        for (size_t i = 1; i < m_Stack.size(); ++i) {
            const Frame& parent = m_Stack[i - 1];
            if (parent.node->is_array())
                path += "[" + std::to_string(parent.node->size() - 1) + "]";
            else
                path += (path.empty() ? "" : ".") + *parent.key;
        }
        return path;
    }

    json& m_Root;
    const std::string& m_Text;
    std::vector<Frame> m_Stack;
    std::string m_Error;
};

} // namespace

bool ParseJson(const std::string& text, const std::string& fileName, json& out, std::string& error) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        error = fileName + ": the file is empty";
        return false;
    }
    // The parser would stop at a NUL and take the rest of the file as read.
    if (const size_t nul = text.find('\0'); nul != std::string::npos) {
        error = fileName + ": " + LineAndColumn(text, nul) + ": a NUL byte in a text file";
        return false;
    }
    // Parsing fills a local document, so out keeps its old value on any failure.
    json doc;
    StrictBuilder builder(doc, text);
    bool ok = false;
    try {
        // By default the library also demands that the text ends after the document, so anything
        // but whitespace behind it is an error.
        ok = json::sax_parse(text, &builder);
    } catch (const std::exception& e) {
        // Nothing in the builder throws on purpose; this keeps the promise if the library does.
        error = fileName + ": not valid JSON (" + e.what() + ")";
        return false;
    }
    if (!ok) {
        error = fileName + ": " + (builder.error().empty() ? "not valid JSON" : builder.error());
        return false;
    }
    out = std::move(doc);
    return true;
}

bool ReadJsonFile(const std::filesystem::path& file, json& out, std::string& error, const char* missing) {
    std::string text;
    return ReadWholeFile(file, text, error, missing) && ParseJson(text, file.string(), out, error);
}

bool FitsInt(const json& j, int& out) {
    // Unsigned values must be tested first, since is_number_integer() is true for them as well.
    // Read as signed, 18446744073709551615 would turn into -1 and pass the range check.
    if (j.is_number_unsigned()) {
        const auto u = j.get<json::number_unsigned_t>();
        if (u > static_cast<json::number_unsigned_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (!j.is_number_integer()) return false;
    const auto i = j.get<json::number_integer_t>();
    // The comparison runs in the library's wider integer type before narrowing: -2147483648 passes
    // and -2147483649 does not. On failure out is untouched.
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(i);
    return true;
}

// Integers are accepted as well. 1e39 is a valid double but above the largest float, about 3.4e38,
// so it is refused, while a tiny value such as 1e-50 passes and becomes 0.
bool FitsFloat(const json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // Converting a double beyond the float range is undefined, so the range is checked first.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(d);
    return true;
}

std::string RecordToJson(void* record, void (*reflect)(void*, Fields&)) {
    json out = json::object();
    // An id that resolves to nothing is written as null. A component is written as the path of its
    // game object, so the text does not say which component was meant; other objects give their
    // name.
    JsonWriter w(out, [](ObjectId id) -> json {
        Object* o = Object::Resolve(id);
        if (!o) return nullptr;
        if (auto* go = dynamic_cast<GameObject*>(o)) return go->GetPath();
        if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject().GetPath();
        return o->GetName();
    });
    reflect(record, w);
    // dump() without arguments writes compact text on one line, and it throws if a string in the
    // record is not valid UTF-8.
    return out.dump();
}

} // namespace engine

namespace engine {
// The signature uses no JSON library type, so it can be declared where that library is not
// included.
std::string RecordToJsonText(void* record, void (*reflect)(void*, Fields&)) {
    return RecordToJson(record, reflect);
}
} // namespace engine
