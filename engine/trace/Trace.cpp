/*
 * Writes a run's events to a stream, one JSON object per line. Begin opens the object with the
 * type and, once a Time is bound, the frame and time; the event's method adds its members and the
 * closing brace and passes the text to Write. Write mends bytes that aren't UTF-8, then flushes.
 * The first failure stays in m_Failure, and from then on Write drops lines.
 */
#include "engine/trace/Trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/time/Time.h"

namespace engine {

size_t ValidUtf8Prefix(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
        size_t len;
        unsigned char lo = 0x80, hi = 0xBF;
        // Lead bytes C0 and C1 are left out because they could only start overlong forms.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;
            // ED A0 80 would encode the surrogate U+D800; A0 is above 9F, so the valid prefix ends
            // before the ED.
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return i;
        }
        // The length test comes first, so a sequence cut short by the end of the text is refused
        // without reading past it.
        if (i + len > n || p[i + 1] < lo || p[i + 1] > hi) return i;
        for (size_t k = 2; k < len; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) return i;
        i += len;
    }
    return n;
}

// Copies up to a bad byte, replaces it and starts again just after it. ED A0 80 becomes three
// U+FFFD, as neither A0 nor 80 can start a sequence.
void AppendUtf8(std::string& out, std::string_view text) {
    while (!text.empty()) {
        const size_t good = ValidUtf8Prefix(text);
        out.append(text.data(), good);
        text.remove_prefix(good);
        if (text.empty()) break;
        out += "\xEF\xBF\xBD";
        // One replacement per bad byte: the reader sees how much was lost.
        text.remove_prefix(1);
    }
}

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

// Leaves the object open and without a trailing comma, so callers put a comma before each member
// they add and close the brace themselves.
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
    if (!m_Failure.empty()) return;
    const std::string* text = &line;
    if (ValidUtf8Prefix(line) != line.size()) {
        m_Repaired.clear();
        AppendUtf8(m_Repaired, line);
        text = &m_Repaired;
    }
    // Cleared so that an error left by some earlier call isn't reported as the reason for this
    // one.
    errno = 0;
    m_Out << *text << '\n';
    // Flushed line by line: a reader following the trace sees each event as it happens.
    m_Out.flush();
    if (!m_Out) m_Failure = errno ? std::strerror(errno) : "the stream refused the write";
}

bool Trace::Finish() {
    if (m_Failure.empty()) {
        errno = 0;
        m_Out.flush();
        if (!m_Out) m_Failure = errno ? std::strerror(errno) : "the stream refused the write";
    }
    return m_Failure.empty();
}

void Trace::Message(std::string_view id, std::string_view sender, std::string_view payloadJson) {
    std::string line;
    Begin(line, "message");
    line += ",\"id\":" + Quote(id) + ",\"sender\":" + Quote(sender) + ",\"payload\":";
    // The payload goes in unescaped, so it must be JSON without raw line breaks; an empty one
    // becomes null, since the member needs a value.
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
    // A line without a level is an info line.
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

void Trace::Error(std::string_view text) {
    std::string line;
    Begin(line, "error");
    line += ",\"text\":" + Quote(text) + "}";
    Write(line);
}

void Trace::End(std::string_view body) {
    Line("end", body);
}

} // namespace engine
