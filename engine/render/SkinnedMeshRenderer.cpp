/*
 * Looks a named model up in the world's model library, refuses it with a content error if it is
 * broken or has no joints, and otherwise fills one skin matrix per joint from the rest pose.
 * Drawing reads those matrices through the pointer and count set here, and the state report reads
 * the same model and matrices.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/data/Fields.h"
#include "engine/render/Models.h"
#include "engine/render/RenderWorld.h"
#include "engine/world/World.h"

namespace engine::render {

void SkinnedMeshRenderer::Resolve() {
    // The name is remembered before the lookup, so a model that fails is reported once and not on
    // every later call.
    if (m_Resolved && m_Resolving == model) return;
    m_Resolved = true;
    m_Resolving = model;
    m_Model = nullptr;
    skinMatrices = nullptr;
    skinCount = 0;
    if (model.empty()) return; // refused by Validate where content names it
    ModelLibrary& library = world().render().models();
    modelLoaded = model;
    modelIndex = library.Find(model);
    gpuMesh = kUnresolved;
    const Model& m = library.at(modelIndex);
    if (m.broken) {
        // A character without its model is bad content, even where a missing prop is a magenta box.
        world().ReportContentError(gameObject().GetPath() + ": SkinnedMeshRenderer: model '" + model + "' (" +
                                   m.file + ") cannot be read");
        return;
    }
    if (m.skeleton.joints.empty()) {
        world().ReportContentError(gameObject().GetPath() + ": SkinnedMeshRenderer: model '" + model + "' (" +
                                   m.file + ") has no skin; a rigid model goes in a MeshRenderer");
        return;
    }
    m_Model = &m;
    std::vector<anim::JointPose> rest;
    std::vector<Mat4> space;
    anim::RestPose(m.skeleton, rest);
    anim::ModelSpace(m.skeleton, rest, space);
    anim::SkinMatrices(m.skeleton, space, m_Matrices);
    // This points into m_Matrices, so whoever fills matrices() must overwrite the elements in
    // place; growing the vector could move them and leave the pointer stale.
    skinMatrices = m_Matrices.data();
    skinCount = static_cast<int>(m_Matrices.size());
}

void SkinnedMeshRenderer::State(Fields& f) {
    MeshRenderer::State(f);
    int joints = m_Model ? static_cast<int>(m_Model->skeleton.joints.size()) : 0;
    int clips = m_Model ? static_cast<int>(m_Model->clips.size()) : 0;
    int vertices = m_Model ? static_cast<int>(m_Model->mesh.vertices.size()) : 0;
    f.Field("joints", joints);
    f.Field("clips", clips);
    f.Field("vertices", vertices);
    if (m_Model && !m_Matrices.empty()) {
        // The index binds before the product: column 3 of the inverted inverse bind is the joint's
        // bind position. Bound at (0, 1, 0) and moved by a matrix that lifts 0.5, it reports (0,
        // 1.5, 0).
        Vec3 root = Vec3(m_Matrices[0] * glm::inverse(m_Model->skeleton.joints[0].inverseBind)[3]);
        f.Field("rootJoint", root);
    }
}

bool SkinnedMeshRenderer::Validate(std::string& problem) const {
    if (!MeshRenderer::Validate(problem)) return false;
    if (model.empty()) problem = "model: a skinned renderer needs a model (\"Models/name\")";
    return problem.empty();
}

} // namespace engine::render
