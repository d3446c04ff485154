#pragma once
// The trace of a run: JSON lines, one per event, in the order they happen. It holds no
// addresses and no wall-clock times, so one build, seed and input give the same bytes.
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
    void End(std::string_view body);

    static void AppendEscaped(std::string& out, std::string_view text);
    static std::string Quote(std::string_view text);

private:
    void Begin(std::string& line, std::string_view type) const;
    void Write(const std::string& line);

    std::ostream& m_Out;
    const Time* m_Time = nullptr;
};

} // namespace engine
