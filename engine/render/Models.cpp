/*
 * Turns OBJ text into meshes and keeps them by name. The first request for a name reads the file,
 * has ReadObj convert it and stores the result; later requests get the same index. A failure is
 * stored too, as a box marked broken, so it is reported once and the file is not tried again.
 * Indices stay valid as the library grows, but a reference from at() may not survive a later Find.
 */
#include "engine/render/Models.h"

#include <tiny_obj_loader.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine::render {

ModelLibrary::ModelLibrary(std::filesystem::path contentDir, Trace* trace)
    : m_ContentDir(std::move(contentDir)), m_Trace(trace) {}

int ModelLibrary::Find(const std::string& name) {
    if (auto it = m_ByName.find(name); it != m_ByName.end()) return it->second;
    const std::filesystem::path file = m_ContentDir / (name + ".obj");
    Model model;
    std::string error;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
    } else {
        std::ostringstream text;
        text << in.rdbuf();
        ReadObj(text.str(), model, error);
    }
    // The message decides here, not ReadObj's result, so ReadObj must set error whenever it
    // returns false. A half-filled model from a failed read is replaced whole.
    if (!error.empty()) {
        log::Warning(m_Trace, file.string() + ": " + error + "; drawn as a magenta box");
        model = Model{BuildMesh(MeshShape::Box), BoundingRadius(MeshShape::Box), true};
    }
    m_Models.push_back(std::move(model));
    const int index = static_cast<int>(m_Models.size() - 1);
    m_ByName.emplace(name, index);
    return index;
}

bool ModelLibrary::ReadObj(const std::string& text, Model& out, std::string& error) {
    tinyobj::ObjReaderConfig config;
    config.triangulate = true;
    config.vertex_color = false;
    config.mtl_search_path = ""; // materials come from the scene, never from the file
    tinyobj::ObjReader reader;
    if (!reader.ParseFromString(text, "", config)) {
        error = "not a readable OBJ model (" + reader.Error() + ")";
        return false;
    }
    const tinyobj::attrib_t& a = reader.GetAttrib();
    out = Model{};
    for (const tinyobj::shape_t& shape : reader.GetShapes()) {
        const auto& idx = shape.mesh.indices;
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            MeshVertex v[3];
            for (int k = 0; k < 3; ++k) {
                const tinyobj::index_t& c = idx[i + k];
                if (c.vertex_index < 0 || size_t(3 * c.vertex_index + 2) >= a.vertices.size()) {
                    error = "a face refers to a vertex the file does not have";
                    return false;
                }
                // The files' -Z forward is our +Z forward.
                v[k].position[0] = a.vertices[3 * c.vertex_index];
                v[k].position[1] = a.vertices[3 * c.vertex_index + 1];
                v[k].position[2] = -a.vertices[3 * c.vertex_index + 2];
                // A negative index means the corner has no texture coordinate.
                v[k].uv[0] = c.texcoord_index >= 0 ? a.texcoords[2 * c.texcoord_index] : 0.f;
                v[k].uv[1] = c.texcoord_index >= 0 ? a.texcoords[2 * c.texcoord_index + 1] : 0.f;
                if (c.normal_index >= 0) {
                    v[k].normal[0] = a.normals[3 * c.normal_index];
                    v[k].normal[1] = a.normals[3 * c.normal_index + 1];
                    v[k].normal[2] = -a.normals[3 * c.normal_index + 2];
                }
            }
            // One corner without a normal is enough to give all three the face's normal.
            if (idx[i].normal_index < 0 || idx[i + 1].normal_index < 0 || idx[i + 2].normal_index < 0) {
                // No normals in the file: the face's own, facing the side it is wound towards.
                const Vec3 p0(v[0].position[0], v[0].position[1], v[0].position[2]);
                const Vec3 p1(v[1].position[0], v[1].position[1], v[1].position[2]);
                const Vec3 p2(v[2].position[0], v[2].position[1], v[2].position[2]);
                // The points are already mirrored, so the cross product takes its sides in
                // reverse. File corners (0, 0, 0), (1, 0, 0), (0, 1, 0) face +Z there; here (0, 1,
                // 0) x (1, 0, 0) gives (0, 0, -1), the mirror of that.
                Vec3 n = glm::cross(p2 - p0, p1 - p0);
                // A triangle without area has no direction, and normalizing a zero vector would
                // give NaN, so it gets straight up.
                n = glm::length(n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0);
                for (MeshVertex& m : v)
                    m.normal[0] = n.x, m.normal[1] = n.y, m.normal[2] = n.z;
            }
            // Mirroring one axis turns the winding inside out; put it back.
            std::swap(v[1], v[2]);
            for (const MeshVertex& m : v) {
                // Measured from the origin, not the mesh's own centre, so a model placed
                // off-centre in its file gets a larger radius.
                out.radius =
                    std::max(out.radius, glm::length(Vec3(m.position[0], m.position[1], m.position[2])));
                // Corners are not shared between triangles, so the indices just count up: a
                // four-sided face becomes 2 triangles with 6 vertices.
                out.mesh.indices.push_back(static_cast<uint32_t>(out.mesh.vertices.size()));
                out.mesh.vertices.push_back(m);
            }
        }
    }
    if (out.mesh.vertices.empty()) {
        error = "an OBJ model without faces";
        return false;
    }
    return true;
}

} // namespace engine::render
