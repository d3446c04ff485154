#pragma once
// Draws a model with a skeleton: its vertices follow the joints' matrices, which the animator on
// the object (or above it) writes every frame, headless as in play. The model is read when the
// renderer wakes, so a damaged one stops a headless run as it stops play.
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/MeshRenderer.h"

namespace engine::render {

struct Model;

class SkinnedMeshRenderer final : public MeshRenderer {
public:
    // The model read, null before waking or when it has no skeleton.
    const Model* skinned() const { return m_Model; }
    // The joints' matrices the next frame draws with; the bind pose until an animator writes them.
    std::vector<Mat4>& matrices() { return m_Matrices; }

    // Reads the model named, once: on waking, or earlier when an animator binds to it first, or
    // when the name changes.
    void Resolve();

    void Awake() override { Resolve(); }
    void ModelChanged() override { Resolve(); }
    void State(Fields& f) override;
    bool Validate(std::string& problem) const override;

private:
    const Model* m_Model = nullptr;
    bool m_Resolved = false;
    std::string m_Resolving; // the name resolved
    std::vector<Mat4> m_Matrices;
};

} // namespace engine::render
