// Layers and tags from the project files, colliders from scene data, refused values, and the
// static geometry handed to the navigation build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/data/SceneBuilder.h"
#include "engine/scene/SceneManager.h"
#include "physics_support.h"

using namespace test;
using engine::World;

namespace {

// Checks the layer and tag tables, the values physics components accept, and the triangles handed
// out for navigation, always through public calls and their results. Tests that need a world build
// their own from a content directory, make objects in code or from scene text, and run a few
// frames before reading counts, positions or captured errors. Refusals are judged by fragments of
// the message: enough to name the file or object and the bad value. Tests that write files work in
// the temp directory and remove their folder at the end.
TEST(PhysicsLayers, ProjectNamesResolveToIndicesAndMasks) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    const physics::Layers& layers = world.layers();
    EXPECT_EQ(layers.NameToLayer("Default"), 0);
    EXPECT_EQ(layers.NameToLayer("Interact"), 8);
    EXPECT_GE(layers.NameToLayer("Player"), 0);
    EXPECT_GE(layers.NameToLayer("AI Body Part"), 0);
    EXPECT_EQ(layers.NameToLayer("No Such Layer"), -1);
    EXPECT_EQ(layers.LayerToName(8), "Interact");
    EXPECT_EQ(uint32_t(layers.GetMask({"Interact"})), 256u);
    EXPECT_TRUE(world.tags().IsDefined("Player"));
    EXPECT_TRUE(world.tags().IsDefined("Untagged"));
    EXPECT_FALSE(world.tags().IsDefined("player"));
}

// A good table is loaded first and a bad one second into the same object. Interact still resolving
// to 8 afterwards shows that a failed load neither clears nor half replaces what was there.
TEST(PhysicsLayers, BadLayerFileIsRefusedWithItsNameAndKeepsTheTable) {
    std::string error;
    const std::filesystem::path file =
        std::filesystem::path(HORROR_FIXTURES_DIR) / "physics" / "layers_duplicate_index.json";
    // Load reads <dir>/layers.json; point it at a copy named so.
    const auto tmp = std::filesystem::temp_directory_path() / "physics_layers_test";
    // A failing ASSERT below returns before remove_all, so the folder may be left from an earlier
    // run. create_directories accepts that, and overwrite_existing lets the copy succeed over the
    // old file.
    std::filesystem::create_directories(tmp);
    std::filesystem::copy_file(file, tmp / "layers.json", std::filesystem::copy_options::overwrite_existing);
    physics::Layers layers;
    ASSERT_TRUE(layers.Load(std::filesystem::path(HORROR_CONTENT_DIR) / "Project", error)) << error;
    EXPECT_FALSE(layers.Load(tmp, error));
    EXPECT_NE(error.find("layers.json"), std::string::npos) << error;
    EXPECT_NE(error.find("Door"), std::string::npos) << error;
    EXPECT_EQ(layers.NameToLayer("Interact"), 8);
    std::filesystem::remove_all(tmp);
}

// Table texts go in through LoadText first, then a broken file goes in through a whole World,
// which must still construct and report the failure through contentError.
TEST(PhysicsLayers, BadProjectTablesAreRefusedAndStopTheWorld) {
    // 4294967305 is 2^32 + 9: cut to 32 bits it would pass as layer 9, so the range has to be
    // checked on the wide value. In the last text the byte 0xc0 can't occur in UTF-8; its escape
    // ends at the t, which is not a hex digit.
    const std::pair<const char*, const char*> layers[] = {
        {R"({"layers": {"Door": 4294967305}})",
         "layer 'Door': expected an index in [0, 31], found 4294967305"},
        {R"({"layers": {"Door": 3, "Door": 4}})", "key 'Door' appears twice in layers"},
        {R"({"layers": {"Wa\u00e0ter": 3}, "extra": 1})", "unknown key 'extra'"},
        {R"({"extra": 1})", "expected {\"layers\""},
        {R"({"layers": {"Water": 4}, "triggersMeetStatic": "Water"})", "triggersMeetStatic: expected a list"},
        {R"({"layers": {"Water": 4}, "triggersMeetStatic": ["Water", "Fire"]})",
         "triggersMeetStatic[1]: \"Fire\" is not a layer"},
        {"{\"layers\": {\"Wa\xc0ter\": 4}}", "not valid JSON"},
    };
    for (const auto& [text, message] : layers) {
        std::string error;
        EXPECT_FALSE(physics::Layers().LoadText(text, "layers.json", error)) << text;
        EXPECT_NE(error.find(std::string("layers.json: ")), std::string::npos) << error;
        EXPECT_NE(error.find(message), std::string::npos) << error;
        EXPECT_EQ(error.find('\xc0'), std::string::npos) << "messages stay text";
    }
    std::string error;
    // The repeated key is the table's own name here, not an entry in it. A reader that kept the
    // last value would silently drop Door.
    EXPECT_FALSE(physics::Tags().LoadText(R"({"tags": ["Door"], "tags": ["Key"]})", "tags.json", error));
    EXPECT_NE(error.find("tags.json: key 'tags' appears twice"), std::string::npos) << error;

    // A world over content with a broken table has it as its content error, not a log line.
    const auto dir =
        std::filesystem::temp_directory_path() / ("physics_tables_" + std::to_string(::getpid()));
    // The process id in the folder name keeps test processes running side by side from deleting
    // each other's files.
    std::filesystem::create_directories(dir / "Project");
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the world reads it.
    std::ofstream(dir / "Project" / "tags.json") << R"({"tags": ["Door", "Door"]})";
    {
        // The inner scope ends the world before its content folder is removed.
        World world({.contentDir = dir});
        EXPECT_NE(world.contentError().find("tags.json"), std::string::npos) << world.contentError();
    }
    std::filesystem::remove_all(dir);
}

// Each world reads its own project: a world without one knows only the built-in names.
TEST(PhysicsLayers, EachWorldHasItsOwnTables) {
    World project({.contentDir = HORROR_CONTENT_DIR});
    // Both worlds are alive at once, so a table shared between them would show up in the checks
    // below. This path is meant not to exist: a missing project leaves Default and Untagged, and
    // it is no reason to fail.
    World bare({.contentDir = std::filesystem::temp_directory_path() / "no-such-content"});
    EXPECT_EQ(project.layers().NameToLayer("Interact"), 8);
    EXPECT_EQ(bare.layers().NameToLayer("Interact"), -1);
    EXPECT_EQ(bare.layers().NameToLayer("Default"), 0);
    EXPECT_TRUE(bare.tags().IsDefined("Untagged"));
    EXPECT_FALSE(bare.tags().IsDefined("Player"));
    EXPECT_TRUE(project.tags().IsDefined("Player"));
}

// The scene goes through parse, build, placement and simulation, then a second text shows that a
// layer name missing from the project fails the build instead of falling back to Default.
TEST(PhysicsData, SceneFileBuildsCollidersBodiesAndNamedLayers) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    const std::string text = R"({"objects": [
      {"name": "floor", "layer": "Default", "transform": {"position": [0, -0.5, 0]},
       "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
      {"name": "ramp", "components": [{"type": "MeshCollider",
         "vertices": [[-1, 0, 2], [1, 0, 2], [0, 1, 3]], "indices": [0, 1, 2]}]},
      {"name": "key", "layer": "Interact", "transform": {"position": [0, 2, 0]},
       "components": [{"type": "Rigidbody", "mass": 0.5},
                      {"type": "SphereCollider", "radius": 0.1},
                      {"type": "CapsuleCollider", "isTrigger": true, "radius": 0.3, "height": 1}]}
    ]})";
    std::vector<GameObject*> roots;
    std::string error;
    ASSERT_TRUE(engine::SceneBuilder::BuildSceneText(world, text, "test.json", roots, error)) << error;
    // Building only fills roots; placing them puts the objects into the active scene before frames
    // are run.
    engine::SceneBuilder::Place(world, *world.scenes().activeScene(), roots);
    Frames(world, 60);
    // Roots come in file order, so index 2 is the key. Inserting an object before it in the text
    // means changing this index.
    GameObject* key = roots[2];
    EXPECT_EQ(key->layer(), 8);
    // The floor's top is at -0.5 + 1/2 = 0, so the sphere of radius 0.1 rests with its centre at
    // 0.1. Were the trigger capsule solid, its radius of 0.3 would hold the key higher.
    EXPECT_NEAR(key->transform().position().y, 0.1f, 0.03f) << "fell onto the floor";
    // Four colliders are the floor's box, the ramp's mesh, and the key's sphere and capsule. The
    // two on the key share its one body.
    EXPECT_EQ(world.physics().colliderCount(), 4);
    EXPECT_EQ(world.physics().bodyCount(), 1);

    const std::string unknown = R"({"objects": [{"name": "x", "layer": "Nowhere"}]})";
    roots.clear();
    EXPECT_FALSE(engine::SceneBuilder::BuildSceneText(world, unknown, "bad.json", roots, error));
    EXPECT_NE(error.find("bad.json"), std::string::npos);
    EXPECT_NE(error.find("Nowhere"), std::string::npos);
}

// In the table, name is also given to the object, so the first captured error can be searched for
// both the object and the word in says. The part after the loop covers what remains usable after a
// refusal.
TEST(PhysicsData, ImpossibleValuesAreRefusedNamingTheObject) {
    struct Case {
        const char* name;
        void (*make)(GameObject&);
        const char* says;
    };
    const Case cases[] = {
        {"sphere", [](GameObject& g) { g.AddComponent<physics::SphereCollider>()->SetRadius(-1); }, "radius"},
        {"box", [](GameObject& g) { g.AddComponent<physics::BoxCollider>()->SetSize(Vec3(1, 0, 1)); },
         "size"},
        {"nan",
         [](GameObject& g) {
             // The position is spoilt before the collider is added, so the collider meets the NaN
             // when it is created.
             g.transform().SetLocalPosition(Vec3(NAN, 0, 0));
             g.AddComponent<physics::BoxCollider>();
         },
         "finite"},
        {"capsule", [](GameObject& g) { g.AddComponent<physics::CapsuleCollider>()->SetDirection(5); },
         "direction"},
        {"mesh",
         [](GameObject& g) {
             // With one vertex the only valid index is 0, so the 3 is out of range.
             g.AddComponent<physics::MeshCollider>()->SetMesh({Vec3(0)}, {0, 0, 3});
         },
         "index"},
        {"mass", [](GameObject& g) { g.AddComponent<physics::Rigidbody>()->SetMass(0); }, "mass"},
        {"joint", [](GameObject& g) { g.AddComponent<physics::SpringJoint>(); }, "Rigidbody"},
        {"breaking",
         [](GameObject& g) {
             // The joint gets its body first; without one, the error could be the missing
             // Rigidbody that the case above expects, not the break force.
             g.AddComponent<physics::Rigidbody>();
             g.AddComponent<physics::CharacterJoint>()->SetBreakForce(-3);
         },
         "break force"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world({.contentDir = HORROR_CONTENT_DIR});
        ErrorCapture capture;
        GameObject* go = world.CreateObject(c.name);
        c.make(*go);
        Frames(world, 2);
        // Stops here when nothing was reported, since errors[0] below would read past an empty
        // list.
        ASSERT_FALSE(capture.errors.empty());
        EXPECT_NE(capture.errors[0].find(c.name), std::string::npos) << capture.errors[0];
        EXPECT_NE(capture.errors[0].find(c.says), std::string::npos) << capture.errors[0];
    }

    // A collider refused at creation stays out of the world; a bad value later keeps the old one.
    World world({.contentDir = HORROR_CONTENT_DIR});
    ErrorCapture capture;
    GameObject* go = world.CreateObject("late");
    go->transform().SetLocalPosition(Vec3(INFINITY, 0, 0));
    auto* box = go->AddComponent<physics::BoxCollider>();
    EXPECT_FALSE(box->inWorld());
    go->transform().SetLocalPosition(Vec3(0));
    // The refused collider is tried again by switching it off and on, now that its position is
    // finite.
    box->SetEnabled(false);
    box->SetEnabled(true);
    EXPECT_TRUE(box->inWorld());
    box->SetSize(Vec3(-1));
    // The refused size leaves the default of 1 in place, and the collider stays in the world, as
    // the count below confirms.
    EXPECT_EQ(box->size(), Vec3(1));
    EXPECT_EQ(world.physics().colliderCount(), 1);
}

// One object of each kind is placed: a static box, a trigger, a moving ball and a static mesh.
// Only the first and the last should yield triangles.
TEST(PhysicsData, StaticTrianglesListWorldSpaceGeometry) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    Box(world, "floor", Vec3(10, 0, 0), Vec3(2, 1, 2));
    Box(world, "zone", Vec3(0), Vec3(1), true);
    Ball(world, "ball", Vec3(0, 5, 0), 0.5f, false);
    GameObject* ramp = world.CreateObject("ramp");
    ramp->transform().SetPosition(Vec3(0, 0, 5));
    ramp->AddComponent<physics::MeshCollider>()->SetMesh({Vec3(0), Vec3(1, 0, 0), Vec3(0, 1, 0)}, {0, 1, 2});
    Frames(world, 1);

    std::vector<Vec3> vertices;
    std::vector<int> indices;
    world.physics().GetStaticTriangles(vertices, indices);
    // A box gives 12 triangles and the ramp 1, so 13 * 3 = 39 indices. The ASSERT guards the fixed
    // offsets used below.
    ASSERT_EQ(indices.size(), (12 + 1) * 3u) << "a box and a triangle; triggers and bodies left out";
    Vec3 lo(1e9f), hi(-1e9f);
    // The first 36 indices are taken as the box's because the floor was created before the ramp.
    // Its centre at x = 10 and width of 2 give 9 to 11, which local coordinates would not.
    for (int i = 0; i < 36; ++i) {
        lo = glm::min(lo, vertices[indices[i]]);
        hi = glm::max(hi, vertices[indices[i]]);
    }
    EXPECT_NEAR(lo.x, 9, 1e-4f);
    EXPECT_NEAR(hi.x, 11, 1e-4f);
    EXPECT_NEAR(hi.y, 0.5f, 1e-4f);
    // Index 38 is the last corner of the ramp's triangle, local (0, 1, 0), moved by the object to
    // z = 5.
    EXPECT_NEAR(vertices[indices[36 + 2]].z, 5, 1e-4f);

    vertices.clear();
    indices.clear();
    // No object here was put on the Interact layer, so this mask must filter out everything. The
    // lists were cleared so that leftovers can't hide or fake the result.
    world.physics().GetStaticTriangles(vertices, indices, world.layers().GetMask({"Interact"}));
    EXPECT_TRUE(indices.empty());
}

} // namespace

// Unlike the same mistakes made in code, which leave the object in the world, a bad value in a
// scene text fails the whole build and leaves no collider behind.
TEST(PhysicsData, ImpossibleValuesInAFileRefuseTheFile) {
    struct Case {
        const char* component;
        const char* says;
    };
    const Case cases[] = {
        {R"({"type":"SphereCollider","radius":-1})", "radius"},
        {R"({"type":"BoxCollider","size":[1,0,1]})", "size"},
        {R"({"type":"Rigidbody","mass":0})", "mass"},
        {R"({"type":"Rigidbody"},{"type":"SpringJoint","spring":-4})", "spring"},
    };
    for (const Case& c : cases) {
        World world({.contentDir = HORROR_CONTENT_DIR});
        // The case text lands between the list's brackets, so it may hold several components
        // separated by commas, as the spring case does to give its joint a body.
        const std::string text =
            std::string(R"({"objects":[{"name":"crate","components":[)") + c.component + "]}]}";
        std::vector<GameObject*> roots;
        std::string error;
        EXPECT_FALSE(engine::SceneBuilder::BuildSceneText(world, text, "crates.json", roots, error))
            << c.component;
        for (const char* part : {"crates.json", "object 'crate'", c.says})
            EXPECT_NE(error.find(part), std::string::npos) << error;
        EXPECT_EQ(world.physics().colliderCount(), 0);
    }
}
