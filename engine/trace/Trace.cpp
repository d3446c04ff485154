#include "engine/trace/Trace.h"

#include <cstdio>

#include "engine/time/Time.h"

namespace engine {

void Trace::AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += c;
            }
        }
    }
}

std::string Trace::Quote(std::string_view text) {
    std::string s = "\"";
    AppendEscaped(s, text);
    s += '"';
    return s;
}

void Trace::Begin(std::string& line, std::string_view type) const {
    char buf[64];
    if (m_Time)
        std::snprintf(buf, sizeof buf, "{\"frame\":%ld,\"t\":%.3f,", m_Time->frameCount, m_Time->time);
    else
        std::snprintf(buf, sizeof buf, "{");
    line += buf;
    line += "\"type\":";
    line += Quote(type);
}

void Trace::Write(const std::string& line) {
    m_Out << line << '\n';
    m_Out.flush();
}

void Trace::Message(std::string_view id, std::string_view sender, std::string_view payloadJson) {
    std::string line;
    Begin(line, "message");
    line += ",\"id\":" + Quote(id) + ",\"sender\":" + Quote(sender) + ",\"payload\":";
    line += payloadJson.empty() ? std::string_view("null") : payloadJson;
    line += '}';
    Write(line);
}

void Trace::SceneEvent(std::string_view event, std::string_view name) {
    std::string line;
    Begin(line, "scene");
    line += ",\"event\":" + Quote(event) + ",\"name\":" + Quote(name) + "}";
    Write(line);
}

void Trace::Log(std::string_view level, std::string_view text) {
    std::string line;
    Begin(line, "log");
    if (level != "info") line += ",\"level\":" + Quote(level);
    line += ",\"text\":" + Quote(text) + "}";
    Write(line);
}

void Trace::Line(std::string_view type, std::string_view body) {
    std::string line;
    Begin(line, type);
    if (!body.empty()) {
        line += ',';
        line += body;
    }
    line += '}';
    Write(line);
}

void Trace::End(std::string_view body) {
    Line("end", body);
}

} // namespace engine
