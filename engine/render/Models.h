#pragma once
// Meshes read from model files (content/Models/<name>.glb, else <name>.obj), each read once and
// kept; a file that is missing or broken gives one warning naming it and stands in as a box drawn
// magenta. A broken one is bad content as well, reported with the file and the place.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/Skeleton.h"
#include "engine/render/Meshes.h"

namespace engine {
class Trace;
}

namespace engine::render {

// A material of a model file, in our lit model: a base colour and its picture, and a glow.
struct ModelMaterial {
    std::string name;
    Vec4 color{1, 1, 1, 1}; // sRGB, as the file writes it, times the picture
    Vec3 emission{0, 0, 0};
    float roughness = 1, metalness = 0;
    int texture = -1;       // into Model::images
    int normalTexture = -1; // into Model::images
};

// The triangles of one material: a range of the mesh's indices.
struct ModelPart {
    uint32_t first = 0, count = 0;
    int material = -1; // into Model::materials; -1 for the renderer's own
};

struct Model {
    MeshData mesh;
    float radius = 0; // of the sphere about the origin that holds it, before scaling
    bool broken = false;
    std::vector<ModelPart> parts;          // empty: the whole mesh in the renderer's material
    std::vector<ModelMaterial> materials;
    std::vector<std::vector<uint8_t>> images; // PNG files as stored in the model
    anim::Skeleton skeleton;               // no joints for a model that is not skinned
    std::vector<anim::Clip> clips;
    std::string file;                      // as named in messages

    // The GPU's copies, made once per GPU (its serial) for every renderer of the model.
    mutable uint32_t gpuSerial = 0;
    mutable int gpuMesh = -1;
    mutable std::vector<int> gpuTextures; // by image
    mutable std::vector<int> gpuNormalMaps; // by image, read as linear values; -1 where unused

    int FindClip(std::string_view name) const;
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
    // A binary glTF 2.0 file as our model: meshes under the scene's nodes in the model's space,
    // turned from the file's axes (+X left) into ours (+X right); materials and their pictures;
    // one skin's joints and every animation on them. False with the reason and its place ("mesh
    // 'Body' primitive 0: ...") when anything is out of range, not finite or beyond what we draw.
    static bool ReadGlb(const uint8_t* bytes, size_t size, Model& out, std::string& error);

private:
    std::filesystem::path m_ContentDir;
    Trace* m_Trace;
    BadContent m_BadContent;
    std::deque<Model> m_Models; // a model stays where it is while others are read
    std::unordered_map<std::string, int> m_ByName;
};

} // namespace engine::render
