#pragma once
// Meshes read from model files (content/Models/<name>.obj), each read once and kept; a file that
// is missing or broken gives one warning naming it and stands in as a box drawn magenta. A broken
// one is bad content as well, reported with the file and the line.
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Meshes.h"

namespace engine {
class Trace;
}

namespace engine::render {

struct Model {
    MeshData mesh;
    float radius = 0; // of the sphere about the origin that holds it, before scaling
    bool broken = false;
};

class ModelLibrary {
public:
    using BadContent = std::function<void(const std::string& message)>;
    explicit ModelLibrary(std::filesystem::path contentDir, Trace* trace = nullptr,
                          BadContent badContent = {});
    // The model of that name ("Models/table"), read now if it was not yet.
    int Find(const std::string& name);
    const Model& at(int index) const { return m_Models[index]; }

    // A Wavefront OBJ text as our mesh: faces split into triangles, flipped from the files'
    // right-handed axes (-Z forward) into ours (+Z forward). False with the reason when broken:
    // "line N: ..." for a line that is not a vertex of three numbers, a face of three or more
    // corners whose every index is in the file, or a statement the reader knows.
    static bool ReadObj(const std::string& text, Model& out, std::string& error);

private:
    std::filesystem::path m_ContentDir;
    Trace* m_Trace;
    BadContent m_BadContent;
    std::vector<Model> m_Models;
    std::unordered_map<std::string, int> m_ByName;
};

} // namespace engine::render
