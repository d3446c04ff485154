#pragma once
// What every fuzz target shares: the program's types, a quiet log and the project's own content
// (read only).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::render {
struct MeshData;
}

namespace fuzz {

// Called from each target's every input; the first call registers the program's types. Log lines
// are dropped unless HORROR_FUZZ_LOG is set: at thousands of inputs a second, printing them is
// most of the work.
void Init();

// The game's content folder, for worlds that need the project's input mapping and layers.
const std::filesystem::path& GameContent();

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A loader's refusal is a normal result, but it must say why (shown when HORROR_FUZZ_LOG is set).
void Refused(const std::string& error);

// A broken invariant that no sanitizer sees: reported as a crash so the input is kept.
[[noreturn]] void Fail(std::string_view what);

// Whether n floats are all finite.
bool Finite(const float* v, int n);
// What drawing trusts of an accepted model's mesh: whole triangles, every index on a vertex,
// every number finite; a Fail otherwise.
void ExpectDrawable(const engine::render::MeshData& mesh);

} // namespace fuzz
