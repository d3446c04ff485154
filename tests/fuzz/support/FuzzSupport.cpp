#include "fuzz/support/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <unistd.h>

#include "engine/RegisterTypes.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "game/RegisterTypes.h"

#ifndef HORROR_CONTENT_DIR
#error "HORROR_CONTENT_DIR must name the game's content folder"
#endif

namespace fuzz {

namespace {
bool s_Log = false;

void DropLine(void*, std::string_view, std::string_view) {}

std::filesystem::path s_Scratch;

void RemoveScratch() {
    std::error_code ec;
    if (!s_Scratch.empty()) std::filesystem::remove_all(s_Scratch, ec);
}
} // namespace

void Init() {
    static const bool once = [] {
        s_Log = std::getenv("HORROR_FUZZ_LOG") != nullptr;
        if (!s_Log) engine::log::SetSink(&DropLine, nullptr);
        // The program's types, as the program registers them at start.
        engine::RegisterEngineTypes(engine::ComponentRegistry::Program(),
                                    engine::anim::StateBehaviourRegistry::Program());
        game::RegisterGameTypes(engine::ComponentRegistry::Program(),
                                engine::anim::StateBehaviourRegistry::Program());
        return true;
    }();
    (void)once;
}

const std::filesystem::path& GameContent() {
    static const std::filesystem::path dir = HORROR_CONTENT_DIR;
    return dir;
}

const std::filesystem::path& Scratch() {
    if (s_Scratch.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "horror-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) Fail("cannot make a scratch folder");
        s_Scratch = pattern;
        std::atexit(&RemoveScratch);
    }
    return s_Scratch;
}

std::filesystem::path WriteScratch(std::string_view relative, const uint8_t* data, size_t size) {
    const std::filesystem::path file = Scratch() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.flush()) Fail("cannot write " + file.string());
    return file;
}

void Refused(const std::string& error) {
    if (error.empty()) Fail("refused without a message");
    if (s_Log) std::fprintf(stderr, "refused: %s\n", error.c_str());
}

void Fail(std::string_view what) {
    std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

} // namespace fuzz
