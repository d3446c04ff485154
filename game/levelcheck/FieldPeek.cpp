/*
 * Pulls a single field out of a component by letting the component describe itself to a visitor
 * that ignores whatever does not match the wanted name. Each call builds a fresh visitor, runs
 * Reflect once and returns what was kept, or nothing if no field matched.
 */
#include "game/levelcheck/FieldPeek.h"

#include "engine/core/Component.h"
#include "engine/data/Fields.h"

namespace game {

namespace levelcheck {

namespace {

// Visits the fields and keeps what the one wanted holds; every other field is passed by.
class Peek final : public engine::Fields {
public:
    explicit Peek(const std::string& wanted) : m_Wanted(wanted) {}

    void Int(const char* name, int& v) override { Keep(name, v); }
    void Float(const char*, float&) override {}
    void Bool(const char*, bool&) override {}
    void String(const char*, std::string&) override {}
    void Enum(const char* name, int& v, const engine::EnumInfo&) override { Keep(name, v); }
    void Vector2(const char*, engine::Vec2&) override {}
    void Vector3(const char*, engine::Vec3&) override {}
    void Rotation(const char*, engine::Quat&) override {}
    void Colour(const char*, engine::Color&) override {}
    // List elements arrive here without a name, so a null name while the wanted list is being
    // walked marks an element. A named reference field is passed by.
    void Reference(const char* name, engine::ObjectId& id, const engine::RefType&) override {
        if (!name && m_InList) m_References->push_back(id);
    }
    void AssetPath(const char*, engine::AssetSlot) override {}
    void List(const char* name, engine::ListAccess& list) override {
        if (!name || name != m_Wanted || m_InList) return;
        // Set before the walk, so a matching list that is empty gives an empty vector rather than
        // none; callers tell the two apart.
        m_References.emplace();
        m_InList = true;
        for (size_t i = 0; i < list.Size(); ++i)
            list.Element(*this, i);
        m_InList = false;
    }
    void Record(const char*, void*, void (*)(void*, engine::Fields&)) override {}

    std::optional<std::vector<engine::ObjectId>> m_References;
    std::optional<int> m_Int;

private:
    // The comparison is by content, since m_Wanted is a string; the list guard keeps numbers
    // inside list elements out.
    void Keep(const char* name, int v) {
        if (name && name == m_Wanted && !m_InList) m_Int = v;
    }
    // A reference, so the caller's string has to outlive the visitor.
    const std::string& m_Wanted;
    bool m_InList = false;
};

} // namespace

std::optional<std::vector<engine::ObjectId>> PeekReferences(engine::Component& component,
                                                            const std::string& name) {
    Peek peek(name);
    component.Reflect(peek);
    return peek.m_References;
}

std::optional<int> PeekInt(engine::Component& component, const std::string& name) {
    Peek peek(name);
    component.Reflect(peek);
    return peek.m_Int;
}

} // namespace levelcheck

} // namespace game
