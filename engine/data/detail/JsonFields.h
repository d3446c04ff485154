#pragma once
// Reading and writing reflected fields as JSON. Engine-internal: only engine sources include
// the JSON library.
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/Fields.h"

namespace engine {

class AssetSource;

// Bad content: the message says what is wrong; the place is added by whoever catches it.
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Fills fields from a JSON object. Every key must be a field; missing keys keep their value.
class JsonReader final : public Fields {
public:
    using RefResolver = std::function<Object*(const nlohmann::json& value, std::string& error)>;

    JsonReader(const nlohmann::json& object, RefResolver refs, AssetSource* assets);
    // Keys the reader should not treat as fields (e.g. "type" and "id" of a component).
    void Ignore(std::initializer_list<const char*> keys);
    // Throws DataError for a key that no field took.
    void CheckAllUsed() const;
    // Every asset the reader loads is also added to loaded.
    void CollectAssets(std::vector<std::shared_ptr<Asset>>* loaded) { m_Loaded = loaded; }

    void Int(const char* name, int& v) override;
    void Float(const char* name, float& v) override;
    void Bool(const char* name, bool& v) override;
    void String(const char* name, std::string& v) override;
    void Enum(const char* name, int& v, const EnumInfo& info) override;
    void Vector2(const char* name, Vec2& v) override;
    void Vector3(const char* name, Vec3& v) override;
    void Rotation(const char* name, Quat& v) override;
    void Colour(const char* name, Color& v) override;
    void Reference(const char* name, ObjectId& id, const RefType& type) override;
    void AssetPath(const char* name, AssetSlot slot) override;
    void List(const char* name, ListAccess& list) override;
    void Record(const char* name, void* record, void (*reflect)(void*, Fields&)) override;

private:
    const nlohmann::json* Take(const char* name);
    [[noreturn]] void Fail(const std::string& what) const;
    std::string Place() const;

    struct Frame {
        const nlohmann::json* object;  // the object whose keys are fields, or null inside a list
        const nlohmann::json* element; // the list element being read
        std::string path;
        std::vector<std::string> used;
    };
    std::vector<Frame> m_Stack;
    std::vector<std::string> m_Ignored;
    std::string m_Field; // the field being read, for messages
    RefResolver m_Refs;
    AssetSource* m_Assets;
    std::vector<std::shared_ptr<Asset>>* m_Loaded = nullptr;
};

// Writes fields into a JSON object.
class JsonWriter final : public Fields {
public:
    using RefWriter = std::function<nlohmann::json(ObjectId id)>;
    explicit JsonWriter(nlohmann::json& out, RefWriter refs);

    void Int(const char* name, int& v) override { Put(name, v); }
    void Float(const char* name, float& v) override { Put(name, v); }
    void Bool(const char* name, bool& v) override { Put(name, v); }
    void String(const char* name, std::string& v) override { Put(name, v); }
    void Enum(const char* name, int& v, const EnumInfo& info) override;
    void Vector2(const char* name, Vec2& v) override { Put(name, nlohmann::json::array({v.x, v.y})); }
    void Vector3(const char* name, Vec3& v) override { Put(name, nlohmann::json::array({v.x, v.y, v.z})); }
    void Rotation(const char* name, Quat& v) override {
        Put(name, nlohmann::json::array({v.x, v.y, v.z, v.w}));
    }
    void Colour(const char* name, Color& v) override {
        Put(name, nlohmann::json::array({v.r, v.g, v.b, v.a}));
    }
    void Reference(const char* name, ObjectId& id, const RefType& type) override;
    void AssetPath(const char* name, AssetSlot slot) override;
    void List(const char* name, ListAccess& list) override;
    void Record(const char* name, void* record, void (*reflect)(void*, Fields&)) override;

private:
    void Put(const char* name, nlohmann::json value);
    std::vector<nlohmann::json*> m_Stack;
    RefWriter m_Refs;
};

// Nesting deeper than this is refused while parsing: far above any real file, and well below
// what the recursive walks over a document (copies, dumps, the scene builder) can take.
inline constexpr int kMaxJsonDepth = 512;

// Reads a whole file; false with "<file>: <missing>" when it cannot be read. Never throws.
bool ReadWholeFile(const std::filesystem::path& file, std::string& text, std::string& error,
                   const char* missing = "cannot be read");
// Parses a content file's text strictly: an empty or malformed text, a NUL byte, a number out
// of range, a key repeated in one object or nesting deeper than kMaxJsonDepth is an error
// naming the file (and the place, where known). Never throws.
bool ParseJson(const std::string& text, const std::string& fileName, nlohmann::json& out, std::string& error);
// Reads a file and parses it as ParseJson does.
bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error,
                  const char* missing = "cannot be read");

// The integer in j when it is one and fits an int.
bool FitsInt(const nlohmann::json& j, int& out);
// The number in j when it is one and stays finite as a float.
bool FitsFloat(const nlohmann::json& j, float& out);

// A record as JSON text, references written as object paths (for traces).
std::string RecordToJson(void* record, void (*reflect)(void*, Fields&));

} // namespace engine
