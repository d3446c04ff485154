#pragma once
// Runs the program as a child process, as a user would from a shell, and keeps its exit code and
// what it wrote to each of its two streams.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace horror_test {

struct ProcessResult {
    int code = -1; // -1 when the program could not be started or did not exit by itself
    std::string out, err;
};

inline ProcessResult RunHorror(const std::string& args) {
    static int n = 0;
    const auto errFile = std::filesystem::temp_directory_path() /
                         ("horror_err_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
    ProcessResult r;
    FILE* p = popen((std::string(HORROR_BIN) + " " + args + " 2>" + errFile.string()).c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    for (size_t got; (got = fread(buf.data(), 1, buf.size(), p)) > 0;)
        r.out.append(buf.data(), got);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    r.err.assign(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(errFile);
    return r;
}

} // namespace horror_test
