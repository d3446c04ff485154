// glTF models: a skinned column read into our axes with its joints and clips, damaged copies
// refused naming the place, and a damaged one in a scene being bad content naming the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/anim/Skeleton.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/Models.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/world/World.h"

using namespace engine;
using namespace engine::render;
namespace fs = std::filesystem;

namespace {

// A missing fixture gives an empty string, which the reader then refuses as 0 bytes.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Read(const std::string& bytes, Model& m, std::string& error) {
    return ModelLibrary::ReadGlb(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), m, error);
}

const fs::path kFixtures = fs::path(HORROR_FIXTURES_DIR) / "gltf";

// Samples the clip into one local pose per joint, chains these down the skeleton into model space,
// and takes column 3 of the joint's matrix, which holds its translation. Both names must exist in
// the model, because the lookup results are used directly as indices.
Vec3 JointAt(const Model& m, const char* clip, float time, const char* joint) {
    std::vector<anim::JointPose> pose;
    std::vector<Mat4> space;
    anim::SampleClip(m.skeleton, m.clips[m.FindClip(clip)], time, pose);
    anim::ModelSpace(m.skeleton, pose, space);
    return Vec3(space[m.skeleton.Find(joint)][3]);
}

} // namespace

TEST(Gltf, ASkinnedColumnComesWithItsJointsClipsAndWeights) {
    Model m;
    std::string error;
    ASSERT_TRUE(Read(Bytes(kFixtures / "column.glb"), m, error)) << error;
    ASSERT_EQ(m.skeleton.joints.size(), 3u);
    EXPECT_EQ(m.skeleton.joints[m.skeleton.Find("Head")].parent, m.skeleton.Find("Spine"));
    EXPECT_EQ(m.skeleton.joints[m.skeleton.Find("Hips")].parent, -1);
    // Four corners for each of six faces: a box has only 8 corners, but each face needs its own
    // normals.
    EXPECT_EQ(m.mesh.vertices.size(), 72u); // three boxes of 24
    // The skin array runs parallel to the vertices: entry i holds the weights of vertex i.
    ASSERT_EQ(m.mesh.skin.size(), m.mesh.vertices.size());
    for (const SkinWeights& w : m.mesh.skin)
        EXPECT_NEAR(w.weights[0] + w.weights[1] + w.weights[2] + w.weights[3], 1, 1e-6);
    ASSERT_EQ(m.parts.size(), 1u);
    EXPECT_EQ(m.parts[0].count, m.mesh.indices.size());
    // Its one material's picture is stored in the file, kept as the PNG it is.
    ASSERT_EQ(m.materials.size(), 1u);
    ASSERT_EQ(m.images.size(), 1u);
    EXPECT_EQ(m.materials[0].texture, 0);
    // A PNG file starts with a signature whose second byte is 'P', so this tells stored file bytes
    // from decoded pixels.
    EXPECT_EQ(m.images[0][1], 'P');

    // The bind pose skins every vertex to where it is.
    std::vector<anim::JointPose> rest;
    std::vector<Mat4> space, skin;
    anim::RestPose(m.skeleton, rest);
    anim::ModelSpace(m.skeleton, rest, space);
    // A skin matrix undoes the bind pose and then applies the current one. With the skeleton at
    // rest the two cancel, so each matrix must come out as the identity.
    anim::SkinMatrices(m.skeleton, space, skin);
    for (const Mat4& s : skin)
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_NEAR(s[c][r], c == r ? 1.f : 0.f, 1e-5f);

    // "walk" carries the hips 2 m forward and turns the spine a quarter about the file's Z, which
    // leans the head towards the file's -X: our +X.
    EXPECT_NEAR(glm::distance(JointAt(m, "walk", 1, "Head"), Vec3(0.5f, 0.5f, 2)), 0, 1e-4f);
    // Halfway through the one-second clip the hips are halfway along their 2 m, so these keys are
    // blended, unlike the held ones of "idle".
    EXPECT_NEAR(glm::distance(JointAt(m, "walk", 0.5f, "Hips"), Vec3(0, 0, 1)), 0, 1e-4f);
    // "idle" holds each key until the next.
    EXPECT_NEAR(JointAt(m, "idle", 0.49f, "Head").y, 1.0f, 1e-5f);
    // A key counts from its exact time on: at 0.49 s the head is still at 1.0, and at 0.5 s it has
    // jumped the whole way to 1.5.
    EXPECT_NEAR(JointAt(m, "idle", 0.5f, "Head").y, 1.5f, 1e-5f);
    // Sampling at the full duration gives the last key and does not wrap to the start, as the head
    // position at time 1 shows above.
    EXPECT_FLOAT_EQ(m.clips[m.FindClip("walk")].duration, 1);
}

TEST(Gltf, DamagedFilesAreRefusedNamingThePlace) {
    const std::string good = Bytes(kFixtures / "column.glb");
    struct Case {
        // A string with its own length, because the bytes contain zeros.
        std::string bytes;
        const char* says;
    };
    auto bad = [](const char* name) { return Bytes(kFixtures / "bad" / name); };
    std::string wrongVersion = good;
    // The version is a little-endian 32-bit number at byte 4, after the magic, so its lowest byte
    // alone turns 2 into 1.
    wrongVersion[4] = 1;
    // Four bytes more than the length in the header; a file that is too long is refused like one
    // that is too short.
    std::string longer = good + std::string(4, '\0');
    // A complete container with nothing useful in it: a 12-byte header, an 8-byte chunk header and
    // 8 spaces, 28 bytes or 0x1c in all. The lengths agree, so the reader gets as far as the JSON
    // itself.
    const char emptyJson[] = "glTF\x02\0\0\0\x1c\0\0\0\x08\0\0\0JSON        ";
    const Case cases[] = {
        {"", "truncated: 0 bytes"},
        {bad("truncated.glb"), "truncated: the header says"},
        {longer, "the header says"},
        {wrongVersion, "glTF version 1, not 2"},
        {std::string(emptyJson, sizeof emptyJson - 1), "the JSON chunk is not a JSON object"},
        {bad("view_past_buffer.glb"), "buffer view 0: bytes 0 to"},
        {bad("buffer_past_end.glb"), "buffer 0: "},
        {bad("weights_not_one.glb"), "mesh 'Body' primitive 0: vertex 0: weights sum to 0.5"},
        {bad("five_weights.glb"), "mesh 'Body' primitive 0: vertex 0 has more than 4 weights"},
        {bad("joint_past_skin.glb"), "mesh 'Body' primitive 0: vertex 0 names joint 9 and the skin has 3"},
        {bad("nan_key.glb"), "animation 'walk': channel 0: key values (accessor"},
        {bad("animation_missing_node.glb"), "animation 'walk': channel 0: names node 99 and the file has"},
        {bad("no_vertices.glb"), "no triangles to draw (0 vertices)"},
        {bad("index_past_vertices.glb"), "mesh 'Body' primitive 0: index 0 is 60000 and there are 72 vertices"},
        {bad("picture_outside.glb"), "picture 0: not stored in the file (it names 'skin.png')"},
    };
    for (const Case& c : cases) {
        Model m;
        std::string error;
        EXPECT_FALSE(Read(c.bytes, m, error)) << c.says;
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with the place.
        EXPECT_EQ(error.rfind(c.says, 0), 0u) << "expected: " << c.says << "\n  gives: " << error;
        // A refused read leaves no half-filled mesh behind.
        EXPECT_TRUE(m.mesh.vertices.empty());
    }
    // Every cut of a good file is refused, never read past.
    for (size_t n = 0; n < good.size(); n += 97) {
        Model m;
        std::string error;
        EXPECT_FALSE(Read(good.substr(0, n), m, error)) << n;
    }
}

TEST(Gltf, ADamagedSkinnedModelIsBadContentNamingTheFile) {
    const fs::path dir = fs::temp_directory_path() / ("horror_gltf_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Models");
    fs::copy(fs::path(HORROR_CONTENT_DIR) / "Project", dir / "Project", fs::copy_options::recursive);
    fs::copy_file(kFixtures / "bad/nan_key.glb", dir / "Models/broken.glb");
    fs::copy_file(kFixtures / "column.glb", dir / "Models/column.glb");
    {
        // The world gets its own content folder, with the real project data and just two models.
        // The inner scope destroys it before the folder is deleted.
        World world({.contentDir = dir});
        GameObject* ok = world.CreateObject("Column");
        ok->AddComponent<SkinnedMeshRenderer>()->model = "Models/column";
        world.CreateObject("Eye")->AddComponent<Camera>();
        // Five metres along +Z, our forward axis, puts the column in front of the camera at the
        // origin.
        ok->transform().SetLocalPosition(Vec3(0, 0, 5));
        EXPECT_EQ(world.contentError(), "");
        // Drawn skinned, in the shadow pass as in the camera's.
        RecordingGpu gpu;
        FrameBuilder frame;
        frame.Render(world.render(), 0, 640, 360, gpu);
        EXPECT_EQ(gpu.skinnedDraws, 1u);
        EXPECT_EQ(gpu.last.boneCount, 3);

        GameObject* bad = world.CreateObject("Zombie");
        bad->AddComponent<SkinnedMeshRenderer>()->model = "Models/broken";
        // Drawing a broken model does not stop the frame; the fault is collected from contentError
        // afterwards.
        frame.Render(world.render(), 0, 640, 360, gpu);
        const std::string error = world.contentError();
        // The message needs both parts: the path says which file is damaged, and the reader's text
        // says where in it.
        EXPECT_NE(error.find((dir / "Models/broken.glb").string()), std::string::npos) << error;
        EXPECT_NE(error.find("animation 'walk': channel 0"), std::string::npos) << error;
    }
    fs::remove_all(dir);
}
