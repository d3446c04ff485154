/*
 * Keeps commands in a flat list in the order they were registered and runs one from a line of
 * text. Run splits the line at spaces and tabs, takes the first word as the name and hands the
 * rest to that command's handler, whose result it returns.
 */
#include "engine/console/Console.h"

#include <algorithm>

namespace engine::console {

void Console::Register(std::string name, std::string help, Handler handler) {
    for (Command& c : m_Commands)
        if (c.name == name) {
            c.help = std::move(help);
            c.handler = std::move(handler);
            return;
        }
    m_Commands.push_back({std::move(name), std::move(help), std::move(handler)});
}

bool Console::Has(std::string_view name) const {
    return std::any_of(m_Commands.begin(), m_Commands.end(),
                       [&](const Command& c) { return c.name == name; });
}

std::vector<std::string_view> Console::names() const {
    std::vector<std::string_view> out;
    for (const Command& c : m_Commands)
        out.push_back(c.name);
    return out;
}

bool Console::Run(std::string_view line, std::string& out) const {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        // The words are views into line, so a handler must copy what it keeps after the call.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    out.clear();
    if (words.empty()) return true;
    const std::string_view name = words.front();
    words.erase(words.begin());
    // Checked before the list, so a registered command called help would be listed here but not
    // run.
    if (name == "help") {
        if (m_Commands.empty()) out = "no commands yet";
        for (const Command& c : m_Commands)
            out += (out.empty() ? "" : "\n") + c.name + " - " + c.help;
        return true;
    }
    for (const Command& c : m_Commands)
        if (c.name == name) return c.handler(words, out);
    out = "unknown command '" + std::string(name) + "' (help lists the commands)";
    return false;
}

} // namespace engine::console
