#include "engine/prefs/Preferences.h"

namespace engine::prefs {

int Preferences::GetInt(const std::string& key, int fallback) const {
    auto it = m_Values.find(key);
    if (it == m_Values.end()) return fallback;
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return fallback;
}

float Preferences::GetFloat(const std::string& key, float fallback) const {
    auto it = m_Values.find(key);
    if (it == m_Values.end()) return fallback;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return fallback;
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) const {
    auto it = m_Values.find(key);
    if (it == m_Values.end()) return fallback;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return fallback;
}

void Preferences::SetInt(const std::string& key, int value) {
    auto it = m_Values.find(key);
    if (it != m_Values.end() && it->second == Value(value)) return;
    m_Values[key] = value;
    m_Dirty = true;
}

void Preferences::SetFloat(const std::string& key, float value) {
    auto it = m_Values.find(key);
    if (it != m_Values.end() && it->second == Value(value)) return;
    m_Values[key] = value;
    m_Dirty = true;
}

void Preferences::SetString(const std::string& key, std::string value) {
    auto it = m_Values.find(key);
    if (it != m_Values.end() && it->second == Value(value)) return;
    m_Values[key] = std::move(value);
    m_Dirty = true;
}

void Preferences::DeleteKey(const std::string& key) {
    if (m_Values.erase(key)) m_Dirty = true;
}

} // namespace engine::prefs
