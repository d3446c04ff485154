#include "engine/prefs/Preferences.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine::prefs {

using ValueMap = std::map<std::string, std::variant<int, float, std::string>, std::less<>>;

int Preferences::GetInt(std::string_view key, int fallback) const {
    auto it = m_Values.find(key);
    if (it == m_Values.end()) return fallback;
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
    auto it = m_Values.find(key);
    if (it == m_Values.end()) return fallback;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return fallback;
}

std::string Preferences::GetString(std::string_view key, const std::string& fallback) const {
    auto it = m_Values.find(key);
    if (it == m_Values.end()) return fallback;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return fallback;
}

void Preferences::Put(std::string_view key, Value value) {
    auto it = m_Values.find(key);
    if (it != m_Values.end()) {
        if (it->second == value) return;
        it->second = std::move(value);
    } else {
        m_Values.emplace(std::string(key), std::move(value));
    }
    m_Dirty = true;
}

void Preferences::SetInt(std::string_view key, int value) {
    Put(key, value);
}

void Preferences::SetFloat(std::string_view key, float value) {
    // JSON has no NaN or infinity; storing one would spoil the whole file.
    if (!std::isfinite(value)) {
        log::Warning(m_Trace, "preferences: refused a non-finite value for \"" + std::string(key) + "\"");
        return;
    }
    Put(key, value);
}

void Preferences::SetString(std::string_view key, std::string value) {
    Put(key, std::move(value));
}

void Preferences::DeleteKey(std::string_view key) {
    auto it = m_Values.find(key);
    if (it == m_Values.end()) return;
    m_Values.erase(it);
    m_Dirty = true;
}

void Preferences::DeleteAll() {
    if (m_Values.empty()) return;
    m_Values.clear();
    m_Dirty = true;
}

// ---- file format -------------------------------------------------------------------------------
// {"version": 1, "ints": {..}, "floats": {..}, "strings": {..}}: the type of each value is
// kept, so an int and a float of the same number stay apart.

std::string Serialize(const ValueMap& values) {
    nlohmann::json ints = nlohmann::json::object(), floats = nlohmann::json::object(),
                   strings = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (auto* i = std::get_if<int>(&value))
            ints[key] = *i;
        else if (auto* f = std::get_if<float>(&value))
            floats[key] = static_cast<double>(*f);
        else
            strings[key] = std::get<std::string>(value);
    }
    nlohmann::json doc = {{"version", 1}, {"ints", ints}, {"floats", floats}, {"strings", strings}};
    return doc.dump(2) + "\n";
}

bool Parse(const std::string& text, ValueMap& values, std::string& error) {
    values.clear();
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        error = "the top level is not an object";
        return false;
    }
    auto fail = [&](const std::string& why) {
        values.clear();
        error = why;
        return false;
    };
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& section = it.key();
        const nlohmann::json& body = it.value();
        if (section == "version") {
            if (!body.is_number_integer() || body.get<long long>() != 1)
                return fail("\"version\": expected 1");
            continue;
        }
        if (section != "ints" && section != "floats" && section != "strings")
            return fail("unknown section \"" + section + "\"");
        if (!body.is_object()) return fail("\"" + section + "\": expected an object");
        for (auto v = body.begin(); v != body.end(); ++v) {
            const std::string where = "\"" + section + "\".\"" + v.key() + "\"";
            if (values.count(v.key())) return fail(where + ": key given twice");
            const nlohmann::json& j = v.value();
            if (section == "ints") {
                if (!j.is_number_integer()) return fail(where + ": expected an integer");
                const long long i = j.get<long long>();
                if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
                    return fail(where + ": integer out of range");
                values.emplace(v.key(), static_cast<int>(i));
            } else if (section == "floats") {
                if (!j.is_number()) return fail(where + ": expected a number");
                const double d = j.get<double>();
                if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
                    return fail(where + ": number out of range");
                values.emplace(v.key(), static_cast<float>(d));
            } else {
                if (!j.is_string()) return fail(where + ": expected a string");
                values.emplace(v.key(), j.get<std::string>());
            }
        }
    }
    return true;
}

// ---- file store --------------------------------------------------------------------------------

std::filesystem::path DefaultFile(std::string_view game) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are to be ignored, so a stray variable cannot point saves elsewhere.
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / game / "prefs.json";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::filesystem::path(home) / ".local" / "share" / game / "prefs.json";
    return {};
}

FileStore::FileStore(std::filesystem::path file, Trace* trace) : m_File(std::move(file)) {
    m_Trace = trace;
    Load();
}

FileStore::~FileStore() {
    Save();
}

void FileStore::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(m_File, ec)) return; // a fresh install
    std::string text, error;
    std::ifstream in(m_File, std::ios::binary);
    if (!in) {
        error = std::string("cannot be read (") + std::strerror(errno) + ")";
    } else {
        std::ostringstream buffer;
        buffer << in.rdbuf();
        if (in.bad())
            error = "cannot be read";
        else
            text = buffer.str();
    }
    ValueMap values;
    if (error.empty() && Parse(text, values, error)) {
        m_Values = std::move(values);
        m_Written = text;
        return;
    }
    // Keep the bad file for whoever wants to look at it; never overwrite an earlier one.
    std::filesystem::path aside = m_File;
    aside += ".bad";
    for (int n = 2; std::filesystem::exists(aside, ec) && n < 1000; ++n) {
        aside = m_File;
        aside += ".bad." + std::to_string(n);
    }
    std::filesystem::rename(m_File, aside, ec);
    std::string message = "preferences file " + m_File.string() + ": " + error + "; starting with defaults";
    if (ec) {
        message += " (could not move it aside: " + ec.message() + ")";
    } else {
        m_MovedAside = aside;
        message += ", the bad file is kept as " + aside.string();
    }
    log::Warning(m_Trace, message);
}

void FileStore::EndFrame(double realTime) {
    if (!m_Dirty || realTime - m_LastSave < kSaveInterval) return;
    m_LastSave = realTime;
    Save();
}

void FileStore::Save() {
    if (!m_Dirty) return;
    std::string text = Serialize(m_Values);
    if (text == m_Written) { // changed and changed back
        m_Dirty = false;
        return;
    }
    std::string error;
    if (!Write(text, error)) {
        if (!m_WarnedWrite) log::Warning(m_Trace, "preferences file " + m_File.string() + ": " + error);
        m_WarnedWrite = true;
        return;
    }
    m_WarnedWrite = false;
    m_Written = std::move(text);
    m_Dirty = false;
    ++m_Writes;
}

bool FileStore::Write(const std::string& text, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = m_File.has_parent_path() ? m_File.parent_path() : fs::path(".");
    fs::create_directories(folder, ec);
    fs::path temp = m_File;
    temp += ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + temp.string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = "cannot write " + temp.string() + " (" + std::strerror(errno) + ")";
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    // The data must be on disk before the rename makes it the file, or a crash could leave an
    // empty file under the real name.
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        error = "cannot flush " + temp.string() + " (" + std::strerror(errno) + ")";
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), m_File.c_str()) != 0) {
        error = "cannot replace " + m_File.string() + " (" + std::strerror(errno) + ")";
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace engine::prefs
