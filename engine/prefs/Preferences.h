#pragma once
// A persistent key-value store of ints, floats and strings.
#include <map>
#include <string>
#include <variant>

namespace engine::prefs {

class Preferences {
public:
    virtual ~Preferences() = default;

    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = {}) const;
    bool HasKey(const std::string& key) const { return m_Values.count(key) != 0; }
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, std::string value);
    void DeleteKey(const std::string& key);

    // Called by the world at the end of each frame with the real time; a store may save here.
    virtual void EndFrame(double realTime) {}
    // Writes pending changes now (scene change, exit).
    virtual void Save() { m_Dirty = false; }
    bool dirty() const { return m_Dirty; }

protected:
    using Value = std::variant<int, float, std::string>;
    std::map<std::string, Value> m_Values;
    bool m_Dirty = false;
};

} // namespace engine::prefs
