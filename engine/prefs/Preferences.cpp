/*
 * Keeps typed settings in memory and mirrors them to one JSON file. Setters and deletions mark the
 * store dirty only on a real change; Save then turns the map into text and replaces the file if
 * that text differs from the last one read or written. A FileStore checks its path, takes a lock
 * and loads, in that order, and a run without the lock reads the file but does not write it.
 * Reading is all or nothing: one bad entry rejects the whole file.
 */
#include "engine/prefs/Preferences.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/FileWrite.h"

namespace engine::prefs {

// The stored type must match, here and in the other getters: a key holding the float 3 gives
// GetInt the fallback, not 3. Asking does not store the fallback.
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
        // Setting the same value again, even every frame, leaves the store clean and so causes no
        // save. The type is part of the comparison: int 1 replaced by float 1 is a change.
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
        // The value stored earlier under this key, if any, stays.
        return;
    }
    Put(key, value);
}

void Preferences::SetString(std::string_view key, std::string value) {
    Put(key, std::move(value));
}

void Preferences::Set(std::string_view key, Value value) {
    // A float takes the way through SetFloat, so the check for finite values cannot be passed by.
    if (auto* f = std::get_if<float>(&value)) return SetFloat(key, *f);
    Put(key, std::move(value));
}

void Preferences::DeleteKey(std::string_view key) {
    auto it = m_Values.find(key);
    // Deleting an absent key is no change and must not cause a save.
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
    // Made as empty objects, not left null: a section without values is then written as {}, which
    // ParseDoc accepts, while it would refuse a null. The library sorts the keys, so equal maps
    // give equal text, and Save's comparison counts on that.
    nlohmann::json ints = nlohmann::json::object(), floats = nlohmann::json::object(),
                   strings = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        // Widening a float to double is exact: 0.1f is written as 0.10000000149011612 and reads
        // back as the same float.
        if (auto* i = std::get_if<int>(&value))
            ints[key] = *i;
        else if (auto* f = std::get_if<float>(&value))
            floats[key] = static_cast<double>(*f);
        else
            strings[key] = std::get<std::string>(value);
    }
    // ParseDoc accepts no version but this one, so the two must change together.
    nlohmann::json doc = {{"version", 1}, {"ints", ints}, {"floats", floats}, {"strings", strings}};
    // A key or string that is not UTF-8 (set from the command line) is mended, not a crash.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

namespace {

using Doc = nlohmann::ordered_json;

// Thrown out of the parser's callback to stop the parse at once. It does not derive from
// std::exception, so Parse catches it separately and gives it a message of its own.
struct TooDeep {};

// Notes keys given twice in one object; the library itself keeps the last without a word.
class DuplicateFinder {
public:
    // Called by the parser at each step of the text. m_Open mirrors the nesting, with the
    // innermost object or array at its back, so a key is compared only with the keys of its own
    // object.
    bool operator()(int depth, Doc::parse_event_t event, Doc& parsed) {
        switch (event) {
        case Doc::parse_event_t::object_start:
        case Doc::parse_event_t::array_start:
            // A preferences file is two objects deep; anything deeper is not one.
            if (depth > 3) throw TooDeep{};
            // The new entry is named after the key last read in the one around it. A second
            // "volume" inside "floats" is thus reported as "floats"."volume", while a repeated
            // top-level key stands alone.
            m_Open.push_back({m_Open.empty() ? std::string() : m_Open.back().lastKey, {}, {}});
            break;
        case Doc::parse_event_t::object_end:
        case Doc::parse_event_t::array_end:
            if (!m_Open.empty()) m_Open.pop_back();
            break;
        case Doc::parse_event_t::key:
            if (!m_Open.empty()) {
                Object& o = m_Open.back();
                o.lastKey = parsed.get<std::string>();
                if (!o.keys.insert(o.lastKey).second) {
                    const std::string name =
                        (o.name.empty() ? "" : "\"" + o.name + "\".") + "\"" + o.lastKey + "\"";
                    Note(name);
                }
            }
            break;
        case Doc::parse_event_t::value:
            break;
        }
        // True keeps the element; false would make the library drop it from the document.
        return true;
    }
    // Lists a name once, however often its key is repeated.
    void Note(const std::string& name) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }

    std::vector<std::string> names;

private:
    struct Object {
        std::string name;
        std::string lastKey;
        std::set<std::string> keys;
    };
    std::vector<Object> m_Open;
};

// May leave values half filled when it fails; Parse clears them. Doc keeps the order of the file,
// which is what lets the later of two sections win.
bool ParseDoc(std::string_view text, ValueMap& values, std::string& error, DuplicateFinder& dups) {
    // Passed by reference because the library copies its callback, and the names would be lost
    // with the copy. The false asks for a discarded document instead of an exception on bad
    // syntax.
    Doc doc = Doc::parse(text.begin(), text.end(), std::ref(dups), false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        error = "the top level is not an object";
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& section = it.key();
        const Doc& body = it.value();
        if (section == "version") {
            // 1.0 counts as a floating-point number here and is refused, just as 2 is.
            if (!body.is_number_unsigned() || body.get<uint64_t>() != 1) {
                error = "\"version\": expected 1";
                return false;
            }
            continue;
        }
        if (section != "ints" && section != "floats" && section != "strings") {
            error = "unknown section \"" + section + "\"";
            return false;
        }
        if (!body.is_object()) {
            error = "\"" + section + "\": expected an object";
            return false;
        }
        for (auto v = body.begin(); v != body.end(); ++v) {
            const std::string where = "\"" + section + "\".\"" + v.key() + "\"";
            const Doc& j = v.value();
            Value value;
            if (section == "ints") {
                // True for signed and unsigned numbers alike, but not for 3.0. The range test
                // below then stops a number such as 4294967297, which a plain cast to a 32-bit int
                // would turn into 1.
                if (!j.is_number_integer()) {
                    error = where + ": expected an integer";
                    return false;
                }
                // Unsigned first: a huge one read as signed would wrap into range.
                const bool fits = j.is_number_unsigned()
                                      ? j.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())
                                      : j.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                            j.get<int64_t>() <= std::numeric_limits<int>::max();
                if (!fits) {
                    error = where + ": integer out of range";
                    return false;
                }
                value = j.is_number_unsigned() ? static_cast<int>(j.get<uint64_t>())
                                               : static_cast<int>(j.get<int64_t>());
            } else if (section == "floats") {
                // Whole numbers pass too: a 3 written by hand becomes 3.0f.
                if (!j.is_number()) {
                    error = where + ": expected a number";
                    return false;
                }
                // Checked after the conversion: beyond the float range is infinity.
                const float f = static_cast<float>(j.get<double>());
                // 1e39 is a valid double but lies above the largest float, about 3.4e38, so it is
                // refused here.
                if (!std::isfinite(f)) {
                    error = where + ": number out of range";
                    return false;
                }
                value = f;
            } else {
                if (!j.is_string()) {
                    error = where + ": expected a string";
                    return false;
                }
                value = j.get<std::string>();
            }
            // The same key in two sections: the later one in the file wins, as within one.
            auto [slot, added] = values.insert_or_assign(v.key(), std::move(value));
            // The parsed section holds each key once, so this reports only a key found in two
            // sections, and without a section name.
            if (!added) dups.Note("\"" + v.key() + "\"");
        }
    }
    return true;
}

} // namespace

// On failure values is empty, never partly filled, and error says why. Repeated keys do not fail
// the parse; they only fill warning, when the caller passes one.
bool Parse(std::string_view text, ValueMap& values, std::string& error, std::string* warning) {
    values.clear();
    if (warning) warning->clear();
    DuplicateFinder dups;
    bool ok = false;
    try {
        ok = ParseDoc(text, values, error, dups);
    } catch (const TooDeep&) {
        error = "nested deeper than a preferences file is";
    } catch (const std::exception& e) {
        error = std::string("cannot be read (") + e.what() + ")";
    }
    if (!ok) {
        values.clear();
        return false;
    }
    if (warning && !dups.names.empty()) {
        *warning = dups.names.size() == 1 ? "key " : "keys ";
        // At most five names are listed: with seven repeated keys the text ends its list with "and
        // 2 more".
        for (size_t i = 0; i < dups.names.size() && i < 5; ++i)
            *warning += (i ? ", " : "") + dups.names[i];
        if (dups.names.size() > 5) *warning += " and " + std::to_string(dups.names.size() - 5) + " more";
        *warning += " given twice; the last value is kept";
    }
    return true;
}

// ---- file store --------------------------------------------------------------------------------

namespace {
// An XDG base folder: the variable when it holds an absolute path (a relative value is to be
// ignored, so a stray variable cannot point saves elsewhere), else HOME's fallback.
std::filesystem::path XdgFolder(const char* variable, const char* underHome) {
    const char* xdg = std::getenv(variable);
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::filesystem::path(home) / underHome;
    return {};
}
} // namespace

// Empty when neither the variable nor HOME holds an absolute path; AdoptOldFile takes an empty
// path as nothing to do. The same holds for DefaultFile.
std::filesystem::path OldDefaultFile(std::string_view game) {
    const std::filesystem::path data = XdgFolder("XDG_DATA_HOME", ".local/share");
    return data.empty() ? data : data / game / "prefs.json";
}

std::filesystem::path DefaultFile(std::string_view game) {
    const std::filesystem::path config = XdgFolder("XDG_CONFIG_HOME", ".config");
    return config.empty() ? config : config / game / "prefs.json";
}

// Returns a sentence for the log, or nothing when there was nothing to move. A file already at the
// new place wins, and the old one is then left alone.
std::string AdoptOldFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (from.empty() || to.empty() || fs::exists(to, ec) || !fs::is_regular_file(from, ec)) return {};
    fs::create_directories(to.parent_path(), ec);
    // Overwrites the error of creating the folder; if the folder is missing, the rename and the
    // copy fail too and report it.
    fs::rename(from, to, ec);
    if (ec) { // another file system: copied, and the old one removed only once the copy is whole
        ec.clear();
        fs::copy_file(from, to, ec);
        if (ec)
            return "the preferences in " + from.string() + " stay there: " + to.string() + " (" +
                   ec.message() + ")";
        fs::remove(from, ec);
    }
    return "the preferences moved from " + from.string() + " to " + to.string();
}

namespace {
// What the path names, for messages; empty for a regular file or nothing at all.
std::string NotAFile(const std::filesystem::path& file) {
    // stat follows links, so a link to a regular file counts as one.
    struct stat st;
    if (::stat(file.c_str(), &st) != 0) return {};
    if (S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISFIFO(st.st_mode)) return "a pipe";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "not a regular file";
}
} // namespace

bool FileStore::CheckPath(const std::filesystem::path& file, std::string& error) {
    if (!file.has_filename()) {
        error = "preferences file '" + file.string() + "' names no file";
        return false;
    }
    if (const std::string what = NotAFile(file); !what.empty()) {
        error = "preferences file " + file.string() + " is " + what + ", not a file";
        return false;
    }
    // The nearest existing ancestor must be a folder, or the file can never be made.
    std::error_code ec;
    // Climbs until something exists: for /a/b/c/prefs.json with only /a present it tries /a/b/c
    // and /a/b, then checks that /a is a folder. A relative path ends the loop when its parent
    // becomes empty.
    for (std::filesystem::path up = file.parent_path(); !up.empty(); up = up.parent_path()) {
        if (std::filesystem::exists(up, ec)) {
            if (!std::filesystem::is_directory(up, ec)) {
                error = "preferences file " + file.string() + ": " + up.string() + " is not a folder";
                return false;
            }
            break;
        }
        // The root is its own parent, so without this the climb might not end.
        if (up == up.parent_path()) break;
    }
    return true;
}

FileStore::FileStore(std::filesystem::path file, Trace* trace) : m_File(std::move(file)) {
    // Set before anything else, since the warnings below go through it.
    m_Trace = trace;
    std::string error;
    if (!CheckPath(m_File, error)) {
        // Never moved or written: a folder or a device is not ours to replace.
        log::Warning(m_Trace, error + "; the preferences stay in memory");
        return;
    }
    // Locked before loading, because Load may move a bad file aside only as the owner. Without the
    // lock the values are still loaded.
    if (!Lock(error)) log::Warning(m_Trace, "preferences file " + error);
    Load();
}

FileStore::~FileStore() {
    // Saved while the lock is still held; once it is closed, another run may take the file over.
    Save();
    if (m_LockFd >= 0) ::close(m_LockFd); // releases the lock
}

bool FileStore::Lock(std::string& error) {
    std::error_code ec;
    const std::filesystem::path folder = m_File.has_parent_path() ? m_File.parent_path() : ".";
    std::filesystem::create_directories(folder, ec);
    // The lock sits on a file of its own because each save renames a new file over the store, and
    // a lock on the store would stay with the replaced one.
    std::filesystem::path lockFile = m_File;
    lockFile += ".lock";
    // The lock file stays: removing it would let two processes lock two different files.
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open the lock " + lockFile.string() + " (" + std::strerror(errno) +
                "); changes stay in memory";
        return false;
    }
    // Does not wait for the lock: EWOULDBLOCK means another holder has it. The system drops the
    // lock when its holder ends, even in a crash, so a leftover lock file blocks nobody.
    int r;
    do
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        // Kept because close may change errno.
        const int why = errno;
        ::close(fd);
        error = why == EWOULDBLOCK ? "in use by another run of the game; this run's changes stay in memory"
                                   : "cannot lock " + lockFile.string() + " (" + std::strerror(why) +
                                         "); changes stay in memory";
        return false;
    }
    m_LockFd = fd;
    // With the lock held, any temporary file left beside the store is from a run that died mid-save.
    const std::string prefix = m_File.filename().string() + ".tmp.";
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // Six is the length of the random ending that ReplaceWholeFile's temporary names get:
        // "prefs.json.tmp.a1B2c3" matches, "prefs.json.tmp.old" does not.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
            entry.is_regular_file(ec))
            std::filesystem::remove(entry.path(), ec);
    }
    return true;
}

void FileStore::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(m_File, ec)) return; // a fresh install
    std::string text, error, warning;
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
    // An empty file is not valid JSON either and is treated like a broken one. m_Values is touched
    // only once the whole text has parsed.
    if (error.empty() && Parse(text, values, error, &warning)) {
        m_Values = std::move(values);
        // The text as read, not as Serialize would write it: a file formatted by hand differs, so
        // the next save after a change rewrites it.
        m_Written = text;
        if (!warning.empty()) log::Warning(m_Trace, "preferences file " + m_File.string() + ": " + warning);
        return;
    }
    std::string message = "preferences file " + m_File.string() + ": " + error + "; starting with defaults";
    // Only the owner moves the file: another run may be about to replace it with a good one.
    if (!owner()) {
        log::Warning(m_Trace, message);
        return;
    }
    // Keep the bad file for whoever wants to look at it; never overwrite an earlier one.
    std::filesystem::path aside = m_File;
    aside += ".bad";
    // Tries prefs.json.bad first, then prefs.json.bad.2, prefs.json.bad.3 and so on.
    for (int n = 2; std::filesystem::exists(aside, ec) && n < 1000; ++n) {
        aside = m_File;
        aside += ".bad." + std::to_string(n);
    }
    // Checked again just before: only a regular file is ever renamed.
    if (NotAFile(m_File).empty())
        std::filesystem::rename(m_File, aside, ec);
    else
        ec = std::make_error_code(std::errc::operation_not_permitted);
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
    // Set before the attempt, so a failing write is tried again once per interval, not every
    // frame.
    m_LastSave = realTime;
    Save();
}

void FileStore::Save() {
    if (!m_Dirty || !owner()) return;
    std::string text = Serialize(m_Values);
    if (text == m_Written) { // changed and changed back
        m_Dirty = false;
        return;
    }
    std::string error;
    if (!Write(text, error)) {
        // One warning per row of failures; a successful write arms it again. m_Dirty stays set, so
        // the next save retries.
        if (!m_WarnedWrite) log::Warning(m_Trace, "preferences file " + error);
        m_WarnedWrite = true;
        return;
    }
    m_WarnedWrite = false;
    // Updated only after a successful write, so that it matches what this run last put on disk.
    m_Written = std::move(text);
    m_Dirty = false;
    ++m_Writes;
}

bool FileStore::Write(const std::string& text, std::string& error) {
    std::error_code ec;
    // The folder may have gone since Lock made it. An error here is not looked at, because
    // ReplaceWholeFile then fails to make its temporary file and gives the reason.
    if (m_File.has_parent_path()) std::filesystem::create_directories(m_File.parent_path(), ec);
    return ReplaceWholeFile(m_File, text.data(), text.size(), error);
}

} // namespace engine::prefs
