// Model files: read into our axes with faces that face out, refused with a reason when broken,
// and drawn as a magenta box when they cannot be read.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Models.h"
#include "engine/render/RenderWorld.h"

using namespace engine;
using namespace engine::render;

namespace {

Vec3 At(const float* p) {
    return Vec3(p[0], p[1], p[2]);
}
// The direction a triangle faces by our winding, as the renderer culls it.
Vec3 Facing(const MeshData& m, size_t triangle) {
    const Vec3 a = At(m.vertices[m.indices[3 * triangle]].position);
    const Vec3 b = At(m.vertices[m.indices[3 * triangle + 1]].position);
    const Vec3 c = At(m.vertices[m.indices[3 * triangle + 2]].position);
    return glm::normalize(glm::cross(b - a, c - a));
}

} // namespace

TEST(Models, ObjFacesComeIntoOurAxesFacingOut) {
    // A square facing the file's +Z (towards a viewer in front of it), with and without normals.
    struct Case {
        const char* what;
        const char* text;
    };
    const Case cases[] = {
        {"with normals", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1 4//1\n"},
        {"without normals", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n"},
    };
    for (const Case& c : cases) {
        Model m;
        std::string error;
        ASSERT_TRUE(ModelLibrary::ReadObj(c.text, m, error)) << c.what << ": " << error;
        ASSERT_EQ(m.mesh.indices.size(), 6u) << "the quad splits in two";
        for (size_t t = 0; t < 2; ++t) {
            // The file's +Z is our -Z: the face now looks back along our forward axis.
            EXPECT_NEAR(Facing(m.mesh, t).z, -1, 1e-5) << c.what;
            EXPECT_NEAR(m.mesh.vertices[m.mesh.indices[3 * t]].normal[2], -1, 1e-5) << c.what;
        }
        EXPECT_NEAR(m.radius, std::sqrt(2.f), 1e-5);
    }
}

TEST(Models, BrokenFilesAreRefusedWithAReason) {
    for (const char* text : {"", "v 0 0 0\nv 1 0 0\n", "v 0 0 0\nf 1 2 3\n"}) {
        Model m;
        std::string error;
        EXPECT_FALSE(ModelLibrary::ReadObj(text, m, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

TEST(Models, AModelThatCannotBeReadIsAMagentaBoxAndWarnedAboutOnce) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    world.CreateObject("Eye")->AddComponent<Camera>();
    std::vector<std::string> warnings;
    engine::log::SetSink(
        [](void* user, std::string_view level, std::string_view text) {
            if (level == "warning") static_cast<std::vector<std::string>*>(user)->emplace_back(text);
        },
        &warnings);
    for (int i = 0; i < 2; ++i) {
        GameObject* go = world.CreateObject("Lost");
        go->transform().SetLocalPosition(Vec3(float(i), 0, 5));
        go->AddComponent<MeshRenderer>()->model = "Models/nowhere";
    }
    GameObject* table = world.CreateObject("Table");
    table->transform().SetLocalPosition(Vec3(0, 0, -5)); // behind the camera
    table->AddComponent<MeshRenderer>()->model = "Models/table";
    RecordingGpu gpu;
    FrameBuilder frame;
    frame.Render(world.render(), 0, 640, 360, gpu);
    frame.Render(world.render(), 0, 640, 360, gpu);
    engine::log::SetSink(nullptr, nullptr);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Models/nowhere.obj"), std::string::npos) << warnings[0];
    EXPECT_EQ(gpu.draws, 2u) << "the table is behind the camera";
    EXPECT_EQ(gpu.lastTexture, RecordingGpu::kPlaceholder);
    EXPECT_EQ(gpu.meshes, 2) << "one upload per model, broken or not, on this GPU";
    // The table's bounds come from its file: about 0.9 m from its origin to the tabletop corners.
    const Model& m = world.render().models().at(table->GetComponent<MeshRenderer>()->modelIndex);
    EXPECT_FALSE(m.broken);
    EXPECT_NEAR(m.radius, glm::length(Vec3(0.6f, 0.77f, 0.4f)), 1e-3);
}
