// Binary glTF models (Models/<name>.glb): the container, buffers and views, accessors, meshes,
// the skin and the clips.
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Models.h"
#include "fuzz/support/FuzzSupport.h"

// Parses the input bytes as a binary model and, if the reader accepts them, checks what it
// produced. A refusal is a normal outcome and ends the run with 0, while an accepted model that
// breaks a rule goes to fuzz::Fail. The index and order checks come first because the clips are
// then sampled over the same skeleton.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    using namespace engine::render;
    std::string error;
    Model model;
    if (!ModelLibrary::ReadGlb(data, size, model, error)) {
        fuzz::Refused(error);
        return 0;
    }
    // Drawing and skinning trust these.
    const MeshData& mesh = model.mesh;
    fuzz::ExpectDrawable(mesh);
    // Subtracting first only after it is known to fit keeps the unsigned range check from
    // wrapping: with 12 indices, first 9 and count 6 fails because 6 > 3.
    for (const ModelPart& p : model.parts)
        if (p.first > mesh.indices.size() || p.count > mesh.indices.size() - p.first ||
            p.material >= int(model.materials.size()))
            fuzz::Fail("a part past the model's indices or materials");
    const auto& joints = model.skeleton.joints;
    if (joints.size() > size_t(engine::anim::kMaxJoints)) fuzz::Fail("more joints than the shader holds");
    if (!mesh.skin.empty() && (mesh.skin.size() != mesh.vertices.size() || joints.empty()))
        fuzz::Fail("skin weights that do not match the vertices or a skeleton");
    for (const SkinWeights& w : mesh.skin) {
        float sum = 0;
        for (int k = 0; k < 4; ++k) {
            if (w.joints[k] >= joints.size()) fuzz::Fail("a vertex naming a joint past the skeleton");
            sum += w.weights[k];
        }
        // Negated so that a NaN sum, which compares false with everything, fails too.
        if (!(std::abs(sum - 1) < 1e-3f)) fuzz::Fail("weights that do not sum to 1");
    }
    // A negative parent passes, and joint 0 can have no other kind.
    for (size_t j = 0; j < joints.size(); ++j)
        if (joints[j].parent >= int(j)) fuzz::Fail("a joint whose parent does not come before it");
    std::vector<engine::anim::JointPose> pose;
    std::vector<engine::Mat4> space;
    for (const engine::anim::Clip& clip : model.clips) {
        for (const engine::anim::ClipChannel& c : clip.channels) {
            if (c.joint < 0 || size_t(c.joint) >= joints.size()) fuzz::Fail("a channel on no joint");
            if (c.times.empty() || c.times.size() != c.values.size()) fuzz::Fail("keys without values");
            // Equal neighbouring times are allowed; only a step backwards fails.
            for (size_t k = 0; k < c.times.size(); ++k)
                if (!std::isfinite(c.times[k]) || (k > 0 && c.times[k] < c.times[k - 1]) ||
                    !fuzz::Finite(&c.values[k].x, 4))
                    fuzz::Fail("a key that is not finite or out of order");
        }
        // The comma joins both calls into one loop body, so each sampled pose is also converted.
        for (float t : {0.f, clip.duration * 0.5f, clip.duration})
            engine::anim::SampleClip(model.skeleton, clip, t, pose),
                engine::anim::ModelSpace(model.skeleton, pose, space);
    }
    return 0;
}
