#pragma once
// A persistent key-value store of ints, floats and strings.
//
// The base class keeps the values in memory (tests, headless runs); FileStore adds the file.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine {
class Trace;
}

namespace engine::prefs {

using Value = std::variant<int, float, std::string>;
// In the order of Value's alternatives, so a type and a value's index compare directly.
enum class ValueType { Int, Float, String };
static_assert(
    std::is_same_v<std::variant_alternative_t<static_cast<size_t>(ValueType::Float), Value>, float>);
// Transparent comparison: a lookup by string_view or literal builds no string.
using ValueMap = std::map<std::string, Value, std::less<>>;

class Preferences {
public:
    virtual ~Preferences() = default;

    // A key holding another type reads as the fallback.
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;
    std::string GetString(std::string_view key, const std::string& fallback = {}) const;
    bool HasKey(std::string_view key) const { return m_Values.find(key) != m_Values.end(); }
    const ValueMap& values() const { return m_Values; }
    void SetInt(std::string_view key, int value);
    // A value that is not finite cannot be stored and is refused with a warning.
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string value);
    // Any of the three, as the matching setter would store it.
    void Set(std::string_view key, Value value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Called by the world at the end of each frame with the real time; a store may save here.
    virtual void EndFrame(double realTime) {}
    // Writes pending changes now (scene change, exit).
    virtual void Save() { m_Dirty = false; }
    bool dirty() const { return m_Dirty; }

    // The trace its warnings go to (its world's); null for none.
    void SetTrace(Trace* trace) { m_Trace = trace; }

protected:
    void Put(std::string_view key, Value value);

    ValueMap m_Values;
    bool m_Dirty = false;
    Trace* m_Trace = nullptr;
};

// The store kept in a JSON file, written atomically (a temporary file of its own in the same
// folder, flush, rename), saved by itself when values changed at most once a second of real
// time, and on Save.
//
// One process owns the file at a time: the store takes an advisory lock (flock on
// "<file>.lock") for its whole life. A store that cannot take it (the game runs twice) reads the
// file, warns once and keeps its changes in memory, so neither process undoes the other's saves.
class FileStore final : public Preferences {
public:
    // Loads the file. A missing file is an empty store; an unreadable or corrupt regular file is
    // moved aside (to "<file>.bad", or "<file>.bad.N" when that exists) by the store that holds
    // the lock, logged once, and the store starts empty. A path that names anything but a
    // regular file (a folder, a device) is never touched: the store warns and stays in memory.
    // Warnings go into trace when given.
    explicit FileStore(std::filesystem::path file, Trace* trace = nullptr);
    ~FileStore() override;
    FileStore(const FileStore&) = delete;
    FileStore& operator=(const FileStore&) = delete;

    // False with the reason when the path can never hold the store (it names a folder, a device,
    // or lies under something that is not a folder); a missing file is fine.
    static bool CheckPath(const std::filesystem::path& file, std::string& error);

    void EndFrame(double realTime) override;
    // Does not touch the disk when nothing changed since the last write. On a failed write the
    // changes stay pending and a later save retries. A store without the lock never writes.
    void Save() override;

    const std::filesystem::path& file() const { return m_File; }
    // Where the bad file went when loading moved it aside; empty otherwise.
    const std::filesystem::path& movedAside() const { return m_MovedAside; }
    // Whether this store holds the lock and so writes the file.
    bool owner() const { return m_LockFd >= 0; }
    // Number of times the file was written, for tests.
    int writeCount() const { return m_Writes; }

    // Seconds of real time between automatic saves.
    static constexpr double kSaveInterval = 1.0;

private:
    bool Lock(std::string& error);
    void Load();
    bool Write(const std::string& text, std::string& error);

    std::filesystem::path m_File;
    std::filesystem::path m_MovedAside;
    std::string m_Written; // the text last written or read, to skip saves that change nothing
    double m_LastSave = -1e300;
    int m_Writes = 0;
    int m_LockFd = -1;
    bool m_WarnedWrite = false;
};

// The user's preferences for a game, in the config folder: $XDG_CONFIG_HOME/<game>/prefs.json,
// falling back to ~/.config/<game>/prefs.json. Empty when neither variable gives an absolute path.
std::filesystem::path DefaultFile(std::string_view game = "horror");
// Where they were kept before, in the data folder ($XDG_DATA_HOME, ~/.local/share).
std::filesystem::path OldDefaultFile(std::string_view game = "horror");
// Moves from to to when to does not exist yet and from does, so an update keeps what the
// player set; what happened, for the log, or empty when there was nothing to move.
std::string AdoptOldFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Text form of a store's values, and back; for the file store, its tests and the fuzzer.
std::string Serialize(const ValueMap& values);
// False with the reason in error when the text is not a well-formed preferences file. A key
// given twice keeps its last value and is named in warning (empty when there was none). Never
// throws.
bool Parse(std::string_view text, ValueMap& values, std::string& error, std::string* warning = nullptr);

} // namespace engine::prefs
