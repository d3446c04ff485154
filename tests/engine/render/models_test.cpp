// Model files: read into our axes with faces that face out, refused with a reason when broken,
// and drawn as a magenta box when they cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Models.h"
#include "engine/render/RenderWorld.h"
#include "engine/world/World.h"

using namespace engine;
using namespace engine::render;

namespace {

Vec3 At(const float* p) {
    return Vec3(p[0], p[1], p[2]);
}
// The direction a triangle faces by our winding, as the renderer culls it.
Vec3 Facing(const MeshData& m, size_t triangle) {
    // Indices come in threes, so corner k of triangle t is at 3 * t + k.
    const Vec3 a = At(m.vertices[m.indices[3 * triangle]].position);
    const Vec3 b = At(m.vertices[m.indices[3 * triangle + 1]].position);
    const Vec3 c = At(m.vertices[m.indices[3 * triangle + 2]].position);
    // The sign depends on the order of the corners: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1), and
    // swapping the last two gives (0,0,-1). A triangle without area has no direction to normalize.
    return glm::normalize(glm::cross(b - a, c - a));
}

} // namespace

TEST(Models, ObjFacesComeIntoOurAxesFacingOut) {
    // A square facing the file's +Z (towards a viewer in front of it), with and without normals.
    struct Case {
        const char* what;
        const char* text;
    };
    // The same unit square three times. In the last one negative indices count back from the
    // latest entry, so with four vertices -4 is the first and -1 the fourth. That text also mixes
    // texture coordinates of two and three numbers and ends some lines with \r\n.
    const Case cases[] = {
        {"with normals", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1 4//1\n"},
        {"without normals", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n"},
        {"counted back, with texture coordinates", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0 0\nvn "
                                                   "0 0 1\r\nf -4/1/1 -3/2/-1 -2/1/1 -1/-1/-1\r\n"},
    };
    for (const Case& c : cases) {
        Model m;
        std::string error;
        ASSERT_TRUE(ModelLibrary::ReadObj(c.text, m, error)) << c.what << ": " << error;
        // Fatal on failure, because the loop below indexes six entries.
        ASSERT_EQ(m.mesh.indices.size(), 6u) << "the quad splits in two";
        for (size_t t = 0; t < 2; ++t) {
            // The file's +Z is our -Z: the face now looks back along our forward axis.
            EXPECT_NEAR(Facing(m.mesh, t).z, -1, 1e-5) << c.what;
            // The second text has no normals, so there this one has to be worked out from the face
            // itself.
            EXPECT_NEAR(m.mesh.vertices[m.mesh.indices[3 * t]].normal[2], -1, 1e-5) << c.what;
        }
        // The radius is measured from the model's origin, not from the middle of its shape: the
        // far corner (1, 1, 0) is √2 away, while from the square's centre it would be about 0.71.
        EXPECT_NEAR(m.radius, std::sqrt(2.f), 1e-5);
    }
}

TEST(Models, BrokenFilesAreRefusedWithAReason) {
    // An empty file, vertices without a face, and a face that names vertices 2 and 3 when there is
    // only one.
    for (const char* text : {"", "v 0 0 0\nv 1 0 0\n", "v 0 0 0\nf 1 2 3\n"}) {
        Model m;
        std::string error;
        EXPECT_FALSE(ModelLibrary::ReadObj(text, m, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

TEST(Models, ALineTheReaderCannotUseIsRefusedWithItsNumber) {
    const std::string tri = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    auto fixture = [](const char* name) {
        // Opened as binary so that the line ends reach the reader as they are stored.
        std::ifstream in(std::filesystem::path(HORROR_FIXTURES_DIR) / "models" / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    struct Case {
        std::string text;
        const char* says; // the start of the error: the line, then what is wrong with it
    };
    // Comments and blank lines count towards the line number, as the "# a table" case shows. A
    // positive index is checked against the whole file, so a face may come before its vertices; a
    // negative one counts back only over the vertices above it. With one vertex above the face, -1
    // is good and -2 is the first to fail. Numbers are quoted as written, which lets an index too
    // long for an integer appear in full. 1e39 is refused because a float ends at about 3.4e38.
    const Case cases[] = {
        {fixture("obj-texcoord-index-unchecked.obj"),
         "line 4: a face refers to texture coordinate 1 and there are 0"},
        {fixture("obj-normal-index-unchecked.obj"), "line 5: a face refers to normal 7 and there are 0"},
        {"v 0 0\n", "line 1: a vertex of 2 numbers, not 3"},
        {"v 0 0 0 1\n", "line 1: a vertex of 4 numbers"},
        {"# a table\n\nv 0 zero 0\n", "line 3: a vertex with \"zero\", which is not a number"},
        {"v 0 0 1e39\n", "line 1: a vertex with \"1e39\""},
        {"v nan 0 0\n", "line 1: a vertex with \"nan\""},
        {"v +-1 0 0\n", "line 1: a vertex with \"+-1\""},
        // A number we read as zero that the model library reads as not finite.
        {"v 0 0 0\nv 1 0 0\nv -0.e555 1 0\nf 1 2 3\n", "line 3: a number the model reader cannot hold"},
        {tri + "vt 0\n", "line 4: a texture coordinate of 1 numbers, not 2 to 3"},
        {tri + "vn 0 1\n", "line 4: a normal of 2 numbers"},
        {tri + "f 1 2\n", "line 4: a face of 2 corners, fewer than three"},
        {tri + "f\n", "line 4: a face of 0 corners"},
        {tri + "f 0 1 2\n", "line 4: a face corner with vertex index 0"},
        {tri + "f 1 2 4\n", "line 4: a face refers to vertex 4 and there are 3 in the file"},
        {tri + "f 1 2 99999999999999999999\n", "line 4: a face refers to vertex 99999999999999999999"},
        {"v 0 0 0\nf -1 -2 -3\nv 1 0 0\nv 0 1 0\n",
         "line 2: a face refers to vertex -2 and there is 1 before it"},
        {tri + "vt 0 0\nf 1/1 2/2 3/1\n", "line 5: a face refers to texture coordinate 2 and there is 1"},
        {tri + "vn 0 0 1\nf 1//1 2//1 3//0\n", "line 5: a face corner with normal index 0"},
        {tri + "f 1/ 2 3\n", "line 4: a face corner \"1/\" with an empty index"},
        {tri + "f 1 2 3/1/1/1\n", "line 4: a face corner \"3/1/1/1\" of more than three indices"},
        {tri + "f 1 2 3x\n", "line 4: a face corner with vertex index \"3x\", which is not a whole number"},
        {tri + "l 1 2\n", "line 4: \"l\" is not a statement"},
        // Lines end at \r\n, \n or a lone \r, as the files are written on any system.
        {"v 0 0 0\r\nv 1 0 0\rv 0 1 0\nf 1 2 5\r\n", "line 4: a face refers to vertex 5"},
    };
    for (const Case& c : cases) {
        Model m;
        std::string error;
        EXPECT_FALSE(ModelLibrary::ReadObj(c.text, m, error)) << c.text;
        // A match at position 0 only, so the error must open with the line number; the text after
        // the expected part is left free.
        EXPECT_EQ(error.rfind(c.says, 0), 0u) << c.text << "\n  gives: " << error;
    }
}

TEST(Models, ADamagedModelIsBadContentNamingTheFileAndTheLine) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("horror_models_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Models");
    // The world reads its project data from the same content folder as the models, so the
    // temporary folder needs a copy.
    fs::copy(fs::path(HORROR_CONTENT_DIR) / "Project", dir / "Project", fs::copy_options::recursive);
    fs::copy_file(fs::path(HORROR_CONTENT_DIR) / "Models/table.obj", dir / "Models/table.obj");
    fs::copy_file(fs::path(HORROR_FIXTURES_DIR) / "models/obj-normal-index-unchecked.obj",
                  dir / "Models/bad.obj");
    {
        World world({.contentDir = dir});
        // Checked before any model is named, so that an error found later can only come from the
        // models.
        ASSERT_EQ(world.contentError(), "");
        world.CreateObject("Eye")->AddComponent<Camera>();
        GameObject* table = world.CreateObject("Table");
        // The two models stand a metre to either side and five metres ahead, so that neither is
        // behind the camera.
        table->transform().SetLocalPosition(Vec3(-1, 0, 5));
        table->AddComponent<MeshRenderer>()->model = "Models/table";
        RecordingGpu gpu;
        FrameBuilder frame;
        frame.Render(world.render(), 0, 640, 360, gpu);
        // The good model is drawn alone first, which shows that the error below comes from the
        // second one.
        EXPECT_EQ(world.contentError(), "") << "a good model is no fault";
        const Model& good = world.render().models().at(table->GetComponent<MeshRenderer>()->modelIndex);
        EXPECT_FALSE(good.broken);
        // A quad becomes two triangles of three indices, so 30 quads give 180.
        EXPECT_EQ(good.mesh.indices.size(), 30u * 6) << "thirty quads, two triangles each";

        GameObject* bad = world.CreateObject("Bad");
        bad->transform().SetLocalPosition(Vec3(1, 0, 5));
        bad->AddComponent<MeshRenderer>()->model = "Models/bad";
        frame.Render(world.render(), 0, 640, 360, gpu);
        const std::string file = (dir / "Models/bad.obj").string();
        // The world puts the path in front of the reader's own message, so file, line and reason
        // arrive in one string.
        EXPECT_EQ(world.contentError().rfind(file + ": line 5: a face refers to normal 7", 0), 0u)
            << world.contentError();
        EXPECT_TRUE(world.render().models().at(bad->GetComponent<MeshRenderer>()->modelIndex).broken)
            << "the frame is drawn to its end with the box in its place";
    }
    // Deleted only after the inner scope has destroyed the world that uses the folder.
    fs::remove_all(dir);
}

TEST(Models, AModelThatCannotBeReadIsAMagentaBoxAndWarnedAboutOnce) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    world.CreateObject("Eye")->AddComponent<Camera>();
    std::vector<std::string> warnings;
    // Keeps the texts and not just a count, because the test also checks which file the warning
    // names.
    engine::log::SetSink(
        [](void* user, std::string_view level, std::string_view text) {
            if (level == "warning") static_cast<std::vector<std::string>*>(user)->emplace_back(text);
        },
        &warnings);
    // Two renderers share one missing model; a warning for each renderer would give two.
    for (int i = 0; i < 2; ++i) {
        GameObject* go = world.CreateObject("Lost");
        go->transform().SetLocalPosition(Vec3(float(i), 0, 5));
        go->AddComponent<MeshRenderer>()->model = "Models/nowhere";
    }
    GameObject* table = world.CreateObject("Table");
    // Out of view, yet its model is still expected to be read, as the radius check at the end
    // shows.
    table->transform().SetLocalPosition(Vec3(0, 0, -5)); // behind the camera
    table->AddComponent<MeshRenderer>()->model = "Models/table";
    RecordingGpu gpu;
    FrameBuilder frame;
    frame.Render(world.render(), 0, 640, 360, gpu);
    // The second frame would repeat the warning and the upload if the failed read were not
    // remembered.
    frame.Render(world.render(), 0, 640, 360, gpu);
    // Reset before the first ASSERT, which can leave the test early with the sink still pointing
    // at the local vector.
    engine::log::SetSink(nullptr, nullptr);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Models/nowhere.obj"), std::string::npos) << warnings[0];
    // The two boxes of a single frame; the count does not add up over the two frames drawn.
    EXPECT_EQ(gpu.draws, 2u) << "the table is behind the camera";
    EXPECT_EQ(gpu.lastTexture, RecordingGpu::kPlaceholder);
    // The table is never drawn, so its mesh is not among the uploads; the one counted is the box.
    EXPECT_EQ(gpu.meshes, 1) << "one upload per model, broken or not, shared by its renderers on this GPU";
    // The table's bounds come from its file: about 0.9 m from its origin to the tabletop corners.
    const Model& m = world.render().models().at(table->GetComponent<MeshRenderer>()->modelIndex);
    EXPECT_FALSE(m.broken);
    // The farthest point is a tabletop corner, at √(0.36 + 0.5929 + 0.16), about 1.055 from the
    // origin.
    EXPECT_NEAR(m.radius, glm::length(Vec3(0.6f, 0.77f, 0.4f)), 1e-3);
}
