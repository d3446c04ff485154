#pragma once
// The developer console: named commands with a handler each, run from a line of text by the
// overlay, input scripts and tests. The engine and the game register their commands.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::console {

// A command's words after its name, and where it writes what it has to say.
using Handler = std::function<bool(const std::vector<std::string_view>& args, std::string& out)>;

class Console {
public:
    // A second command of the same name replaces the first.
    void Register(std::string name, std::string help, Handler handler);
    bool Has(std::string_view name) const;
    // Runs a line ("tp 1 2 3"): false with a line that says why when the command is unknown or
    // fails. "help" lists the commands. An empty line does nothing.
    bool Run(std::string_view line, std::string& out) const;
    // Names of the registered commands, in the order they came.
    std::vector<std::string_view> names() const;

private:
    struct Command {
        std::string name, help;
        Handler handler;
    };
    std::vector<Command> m_Commands;
};

} // namespace engine::console
