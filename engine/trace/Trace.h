#pragma once
// The trace of a run: JSON lines, one per event, in the order they happen. It holds no
// addresses and no wall-clock times, so one build, seed and input give the same bytes. Every
// line is valid UTF-8: bytes that are not (a file's raw text quoted in a message) become U+FFFD.
#include <ostream>
#include <string>
#include <string_view>

namespace engine {

struct Time;

class Trace {
public:
    explicit Trace(std::ostream& out) : m_Out(out) {}

    void Bind(const Time* time) { m_Time = time; }

    // {"frame":F,"t":T,"type":"message","id":..,"sender":..,"payload":<payloadJson>}
    void Message(std::string_view id, std::string_view sender, std::string_view payloadJson);
    // {"frame":F,"t":T,"type":"scene","event":..,"name":..}
    void SceneEvent(std::string_view event, std::string_view name);
    void Log(std::string_view level, std::string_view text);
    // A line of any type; body is the rest of the object's members, already JSON ("\"k\":1").
    void Line(std::string_view type, std::string_view body);
    // {"frame":F,"t":T,"type":"error","text":..}: why a run stopped, before its end line.
    void Error(std::string_view text);
    void End(std::string_view body);

    // A write that failed (a full disk, a closed pipe) is kept: the first reason, empty while
    // every line got out. Later lines are dropped.
    const std::string& failure() const { return m_Failure; }
    // Flushes what is buffered; false (and failure() says why) when anything was lost.
    bool Finish();

    static void AppendEscaped(std::string& out, std::string_view text);
    static std::string Quote(std::string_view text);

private:
    void Begin(std::string& line, std::string_view type) const;
    void Write(const std::string& line);

    std::ostream& m_Out;
    const Time* m_Time = nullptr;
    std::string m_Failure;
    std::string m_Repaired; // reused for lines that need their bytes mended
};

// Appends text with every byte sequence that is not UTF-8 replaced by U+FFFD.
void AppendUtf8(std::string& out, std::string_view text);
// Length of the valid UTF-8 prefix of text.
size_t ValidUtf8Prefix(std::string_view text);

} // namespace engine
