#include "engine/data/detail/JsonFields.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/data/Assets.h"
#include "engine/data/Record.h"

namespace engine {

using nlohmann::json;

namespace {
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

float Number(const json& j, bool& ok) {
    ok = j.is_number();
    if (!ok) return 0;
    const double d = j.get<double>();
    ok = std::isfinite(d);
    return static_cast<float>(d);
}
} // namespace

JsonReader::JsonReader(const json& object, RefResolver refs, Assets* assets)
    : m_Refs(std::move(refs)), m_Assets(assets) {
    if (!object.is_object()) throw DataError(std::string("expected an object, found ") + KindOf(object));
    m_Stack.push_back({&object, nullptr, "", {}});
}

void JsonReader::Ignore(std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        m_Ignored.emplace_back(k);
}

void JsonReader::CheckAllUsed() const {
    const Frame& f = m_Stack.back();
    for (auto it = f.object->begin(); it != f.object->end(); ++it) {
        const std::string& key = it.key();
        if (std::find(m_Ignored.begin(), m_Ignored.end(), key) != m_Ignored.end()) continue;
        if (std::find(f.used.begin(), f.used.end(), key) == f.used.end())
            throw DataError("field '" + (f.path.empty() ? key : f.path + "." + key) + "': unknown field");
    }
}

std::string JsonReader::Place() const {
    const Frame& f = m_Stack.back();
    if (f.element) return f.path;
    return f.path.empty() ? m_Field : f.path + "." + m_Field;
}

void JsonReader::Fail(const std::string& what) const {
    throw DataError("field '" + Place() + "': " + what);
}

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
    if (!j->is_number_integer()) Fail(std::string("expected an integer, found ") + KindOf(*j));
    v = j->get<int>();
}

void JsonReader::Float(const char* name, float& v) {
    const json* j = Take(name);
    if (!j) return;
    bool ok;
    const float f = Number(*j, ok);
    if (!ok) Fail(std::string("expected a number, found ") + KindOf(*j));
    v = f;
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

static bool ReadNumbers(const json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        bool ok;
        out[i] = Number(j[i], ok);
        if (!ok) return false;
    }
    return true;
}

void JsonReader::Vector2(const char* name, Vec2& v) {
    const json* j = Take(name);
    if (!j) return;
    float f[2];
    if (!ReadNumbers(*j, f, 2)) Fail(std::string("expected [x, y], found ") + KindOf(*j));
    v = {f[0], f[1]};
}

void JsonReader::Vector3(const char* name, Vec3& v) {
    const json* j = Take(name);
    if (!j) return;
    float f[3];
    if (!ReadNumbers(*j, f, 3)) Fail(std::string("expected [x, y, z], found ") + KindOf(*j));
    v = {f[0], f[1], f[2]};
}

void JsonReader::Rotation(const char* name, Quat& v) {
    const json* j = Take(name);
    if (!j) return;
    float f[4];
    if (j->is_object() && j->size() == 1 && j->contains("euler")) {
        if (!ReadNumbers((*j)["euler"], f, 3)) Fail("expected {\"euler\": [x, y, z]} in degrees");
        v = math::FromEuler({f[0], f[1], f[2]});
        return;
    }
    if (!ReadNumbers(*j, f, 4))
        Fail(std::string("expected [x, y, z, w] or {\"euler\": [x, y, z]}, found ") + KindOf(*j));
    const Quat q(f[3], f[0], f[1], f[2]);
    const float len = glm::length(q);
    if (len < 1e-6f) Fail("a rotation of length 0");
    v = q / len;
}

void JsonReader::Colour(const char* name, Color& v) {
    const json* j = Take(name);
    if (!j) return;
    float f[4] = {1, 1, 1, 1};
    if (j->is_array() && j->size() == 3 && ReadNumbers(*j, f, 3)) {
        v = {f[0], f[1], f[2], 1};
        return;
    }
    if (!ReadNumbers(*j, f, 4))
        Fail(std::string("expected a colour [r, g, b] or [r, g, b, a], found ") + KindOf(*j));
    v = {f[0], f[1], f[2], f[3]};
}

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
    if (!m_Assets) return;
    std::string error;
    *slot.asset = m_Assets->Load(slot.kind, *slot.path, error);
    if (!*slot.asset) Fail(error);
}

void JsonReader::List(const char* name, ListAccess& list) {
    const json* j = Take(name);
    if (!j) return;
    if (!j->is_array()) Fail(std::string("expected a list, found ") + KindOf(*j));
    const std::string base = Place();
    list.Resize(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
        m_Stack.push_back({m_Stack.back().object, &(*j)[i], base + "[" + std::to_string(i) + "]", {}});
        list.Element(*this, i);
        m_Stack.pop_back();
    }
}

void JsonReader::Record(const char* name, void* record, void (*reflect)(void*, Fields&)) {
    const json* j = Take(name);
    if (!j) return;
    if (!j->is_object()) Fail(std::string("expected an object, found ") + KindOf(*j));
    m_Stack.push_back({j, nullptr, Place(), {}});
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
    if (!out.is_object()) out = json::object();
    m_Stack.push_back(&out);
}

void JsonWriter::Put(const char* name, json value) {
    json& top = *m_Stack.back();
    if (name)
        top[name] = std::move(value);
    else
        top.push_back(std::move(value));
}

void JsonWriter::Enum(const char* name, int& v, const EnumInfo& info) {
    const std::string_view n = info.NameOf(v);
    if (n.empty())
        Put(name, v);
    else
        Put(name, std::string(n));
}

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
    m_Stack.push_back(&arr);
    for (size_t i = 0; i < list.Size(); ++i)
        list.Element(*this, i);
    m_Stack.pop_back();
    Put(name, std::move(arr));
}

void JsonWriter::Record(const char* name, void* record, void (*reflect)(void*, Fields&)) {
    json obj = json::object();
    m_Stack.push_back(&obj);
    reflect(record, *this);
    m_Stack.pop_back();
    Put(name, std::move(obj));
}

bool ReadWholeFile(const std::filesystem::path& file, std::string& text, std::string& error,
                   const char* missing) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": " + missing;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

bool ParseJson(const std::string& text, const std::string& fileName, json& out, std::string& error) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        error = fileName + ": the file is empty";
        return false;
    }
    try {
        out = json::parse(text);
    } catch (const json::parse_error& e) {
        error = fileName + ": not valid JSON (" + e.what() + ")";
        return false;
    }
    return true;
}

std::string RecordToJson(void* record, void (*reflect)(void*, Fields&)) {
    json out = json::object();
    JsonWriter w(out, [](ObjectId id) -> json {
        Object* o = Object::Resolve(id);
        if (!o) return nullptr;
        if (auto* go = dynamic_cast<GameObject*>(o)) return go->GetPath();
        if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject().GetPath();
        return o->GetName();
    });
    reflect(record, w);
    return out.dump();
}

} // namespace engine

namespace engine {
std::string RecordToJsonText(void* record, void (*reflect)(void*, Fields&)) {
    return RecordToJson(record, reflect);
}
} // namespace engine
