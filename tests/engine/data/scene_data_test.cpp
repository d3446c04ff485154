// Scene files: every field kind reads, bad content fails with the file, object and field named,
// names that reach outside the content folder are refused, and background loads report progress.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/world/World.h"
#include "engine/data/Assets.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Prefab.h"
#include "engine/data/SceneBuilder.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

using engine::GameObject;
using engine::World;

namespace {

// The values leave a gap, so reading by position instead of by value would show: Scared is the
// second name but stands for 3.
enum class Mood { Calm = 0, Scared = 3 };
// The unnamed parameter only selects the overload for Mood. The info is returned by reference, so
// it is a static that outlives the call and is built once.
const engine::EnumInfo& DescribeEnum(Mood) {
    static const engine::EnumInfo info{"Mood", {{"Calm", 0}, {"Scared", 3}}};
    return info;
}

// A record nested in a component. It needs no base class, only a Reflect that lists its fields;
// errors inside it carry the path to the field, such as band.wide or bands[0].from.
struct Band {
    float from = 0, to = 0;
    std::vector<int> steps;
    void Reflect(engine::Fields& f) {
        f.Field("from", from);
        f.Field("to", to);
        f.Field("steps", steps);
    }
};

// Has a field for each kind of value the scene tests read, so what the JSON says can be compared
// with a member. turn and euler are both quaternions because a rotation can be written in two
// ways: as four numbers, or as an object with euler angles in degrees.
struct Everything : engine::Behaviour {
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    Mood mood = Mood::Calm;
    engine::Vec2 size{0};
    engine::Vec3 offset{0};
    engine::Quat turn{1, 0, 0, 0};
    engine::Quat euler{1, 0, 0, 0};
    engine::Color tint;
    engine::Ref<GameObject> target;
    engine::Ref<Everything> twin;
    Band band;
    std::vector<Band> bands;
    engine::AssetRef<engine::Prefab> prefab;

    // A key that is not listed here is refused as an unknown field, as "bogus" is below, so a new
    // member has to be added here before scene data can set it.
    void Reflect(engine::Fields& f) override {
        Behaviour::Reflect(f);
        f.Field("count", count);
        f.Field("speed", speed);
        f.Field("flag", flag);
        f.Field("label", label);
        f.Field("mood", mood);
        f.Field("size", size);
        f.Field("offset", offset);
        f.Field("turn", turn);
        f.Field("euler", euler);
        f.Field("tint", tint);
        f.Field("target", target);
        f.Field("twin", twin);
        f.Field("band", band);
        f.Field("bands", bands);
        f.Field("prefab", prefab);
    }
};
// Constants in one file are initialised from top to bottom, so "Everything" is registered first.
// That order matters: a component added in code gets the type's first name, which a later test
// checks.
const bool registered = engine::ComponentRegistry::Program().Add<Everything>("Everything");
// The same C++ type under a second data name, as two enemies share one state.
const bool alsoRegistered = engine::ComponentRegistry::Program().Add<Everything>("EverythingElse");

// A content folder on disk for one test, filled by the constructor and deleted by the destructor.
// Declare it before the World that reads from it, so that the world is destroyed first.
struct ContentDir {
    std::filesystem::path dir;
    ContentDir() {
        // The process id keeps test processes that run at the same time apart. Within one process
        // the name does not change, so two instances alive together would share the folder and the
        // first to go would delete it for both.
        dir = std::filesystem::temp_directory_path() / ("horror_scene_data_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Scenes");
        std::filesystem::create_directories(dir / "Prefabs");
        std::filesystem::create_directories(dir / "Resources");
        // A folder with a .json name, so that the asset name Prefabs/Folder leads to something
        // that exists but cannot be read as a file.
        std::filesystem::create_directories(dir / "Prefabs/Folder.json");
        Write("Prefabs/Box.json", R"({"name":"Box"})");
        // Valid JSON with nothing in it. The failure cases expect it to be refused wherever it is
        // placed or named by a field.
        Write("Prefabs/Empty.json", "{}");
        // Places the empty prefab one level down, so the error has to name Shelf.json, the file
        // doing the placing, and not the scene.
        Write("Prefabs/Shelf.json", R"({"name":"Shelf","children":[{"prefab":"Empty","name":"Jar"}]})");
        Write("Prefabs/Body.json", R"({"name":"Body","components":[{"type":"Rigidbody"}]})");
        // Lid has two rigid bodies on purpose. The fault only surfaces when a scene places Crate;
        // tests that leave it alone load normally with this file present.
        Write("Prefabs/Crate.json", R"({"name":"Crate","children":[{"name":"Lid",
          "components":[{"type":"Rigidbody"},{"type":"SphereCollider"},{"type":"Rigidbody"}]}]})");
        // Holds what placements are tested against: a rotation that must survive a placement
        // giving only a position, and a child whose id lets overrides and added components refer
        // to it as @bulb.
        Write("Prefabs/Lamp.json", R"({"name":"Lamp","transform":{"rotation":{"euler":[0,90,0]}},
          "children":[{"name":"Bulb","id":"bulb","components":[{"type":"Everything","count":1}]}]})");
    }
    ~ContentDir() { std::filesystem::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the next line runs. An existing file is replaced, and the folder in rel must already exist.
    void Write(const std::string& rel, const std::string& text) const { std::ofstream(dir / rel) << text; }
};

} // namespace

TEST(SceneData, EveryFieldKindReads) {
    ContentDir content;
    // a refers to b, by path and by id, before b appears in the text, so references cannot be
    // settled while a is being built. b is also inactive, which must not keep either link from
    // reaching it.
    content.Write("Scenes/All.json", R"({"objects":[
      {"name":"scene","children":[
        {"name":"a","id":"a","tag":"Player","layer":8,"transform":{"position":[1,2,3],"rotation":{"euler":[0,90,0]}},
         "components":[{"type":"Everything","id":"ea","count":4,"speed":2.5,"flag":true,"label":"hi","mood":"Scared",
           "size":[1,2],"offset":[3,4,5],"turn":[0,0,0,2],"euler":{"euler":[90,0,0]},"tint":[1,0,0],
           "target":"scene/b","twin":"@b","band":{"from":1,"to":2,"steps":[1,2,3]},
           "bands":[{"from":0},{"to":9}],"prefab":"Prefabs/Box"}]},
        {"name":"b","id":"b","active":false,"components":[{"type":"Everything","enabled":false}]}
      ]}]})");
    World world({.contentDir = content.dir});
    std::string error;
    ASSERT_TRUE(world.scenes().LoadNow("All", &error)) << error;
    GameObject* a = &world.scenes().activeScene()->rootObjects()[0]->transform().GetChild(0)->gameObject();
    auto* e = a->GetComponent<Everything>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(a->tag(), "Player");
    EXPECT_EQ(a->layer(), 8);
    // A quarter turn about y carries forward from +z to +x, so its x comes to 1 within rounding.
    EXPECT_NEAR(a->transform().forward().x, 1, 1e-5);
    EXPECT_EQ(e->count, 4);
    EXPECT_FLOAT_EQ(e->speed, 2.5f);
    EXPECT_TRUE(e->flag);
    EXPECT_EQ(e->label, "hi");
    EXPECT_EQ(e->mood, Mood::Scared);
    EXPECT_EQ(e->size, engine::Vec2(1, 2));
    EXPECT_EQ(e->offset, engine::Vec3(3, 4, 5));
    // The file writes w last, as [0,0,0,2], while the constructor takes it first. The length of 2
    // is scaled away, leaving w at 1.
    EXPECT_FLOAT_EQ(e->turn.w, 1); // normalized
    // Ninety degrees about x tips forward from +z to straight down, so y is -1.
    EXPECT_NEAR(engine::math::Forward(e->euler).y, -1, 1e-5);
    // The file gives three numbers; the missing alpha becomes 1.
    EXPECT_EQ(e->tint, (engine::Color{1, 0, 0, 1}));
    GameObject* b = &a->transform().parent()->GetChild(1)->gameObject();
    EXPECT_EQ(e->target.Get(), b);
    // The id "b" belongs to an object, but twin refers to a component, so the reference resolves
    // to the component of that type on the object.
    EXPECT_EQ(e->twin.Get(), b->GetComponent<Everything>());
    EXPECT_FALSE(b->GetComponent<Everything>()->enabled());
    EXPECT_EQ(e->band.steps, (std::vector<int>{1, 2, 3}));
    // Stops the test if the list is too short, before bands[1] is read past its end.
    ASSERT_EQ(e->bands.size(), 2u);
    EXPECT_FLOAT_EQ(e->bands[1].to, 9);
    ASSERT_TRUE(e->prefab);
    EXPECT_EQ(e->prefab->name, "Box");
}

TEST(SceneData, BadContentFailsWithFileObjectAndField) {
    // One bad scene: a label for the test output, the whole text of the file, and fragments that
    // must all occur in the error. Matching fragments leaves the wording around them free to
    // change.
    struct Case {
        const char* what;
        // A std::string, since one case has a NUL byte in the middle, where a C string would end.
        std::string text;
        std::vector<const char*> mentions;
    };
    // The numbers sit just past a limit. 1e39 fits a double but not a float, whose largest value
    // is about 3.4e38, and 1e400 does not even fit a double. 4294967296 is 2^32, which would wrap
    // to 0 in 32 bits, and the layer 4294967305 would wrap to 9 and pass as a valid small number.
    const Case cases[] = {
        {"unknown component type",
         R"({"objects":[{"name":"scene","children":[{"name":"x","components":[{"type":"Nope"}]}]}]})",
         {"Bad.json", "object 'scene/x'", "unknown component type 'Nope'"}},
        {"unknown field",
         R"({"objects":[{"name":"x","components":[{"type":"Everything","bogus":1}]}]})",
         {"Bad.json", "object 'x'", "component 'Everything'", "field 'bogus'", "unknown field"}},
        {"reference to nothing",
         R"({"objects":[{"name":"x","components":[{"type":"Everything","target":"@ghost"}]}]})",
         {"object 'x'", "field 'target'", "@ghost"}},
        {"path to nothing",
         R"({"objects":[{"name":"x","components":[{"type":"Everything","target":"x/none"}]}]})",
         {"field 'target'", "x/none"}},
        {"wrong kind",
         R"({"objects":[{"name":"x","components":[{"type":"Everything","count":"four"}]}]})",
         {"field 'count'", "expected an integer"}},
        {"wrong kind in a list",
         R"({"objects":[{"name":"x","components":[{"type":"Everything","bands":[{"from":"z"}]}]}]})",
         {"field 'bands[0].from'", "expected a number"}},
        {"unknown field in a record",
         R"({"objects":[{"name":"x","components":[{"type":"Everything","band":{"wide":1}}]}]})",
         {"field 'band.wide'", "unknown field"}},
        {"unknown enum name",
         R"({"objects":[{"name":"x","components":[{"type":"Everything","mood":"Angry"}]}]})",
         {"field 'mood'", "'Angry' is not a value of Mood"}},
        {"missing asset",
         R"({"objects":[{"name":"x","components":[{"type":"Everything","prefab":"Prefabs/None"}]}]})",
         {"field 'prefab'", "None.json"}},
        {"asset path outside content",
         R"({"objects":[{"name":"x","components":[{"type":"Everything","prefab":"../etc/x"}]}]})",
         {"field 'prefab'", "refused"}},
        {"unknown object key",
         R"({"objects":[{"name":"x","colour":1}]})",
         {"object 'x'", "unknown key 'colour'"}},
        {"bad transform",
         R"({"objects":[{"name":"x","transform":{"position":[1,2]}}]})",
         {"object 'x'", "position"}},
        {"truncated file", R"({"objects":[{"name":)", {"Bad.json", "not valid JSON"}},
        {"empty file", "", {"Bad.json", "empty"}},
        {"not a scene", R"([1,2,3])", {"Bad.json", "expected {\"objects\""}},
        {"null scene", "null", {"Bad.json", "expected {\"objects\""}},
        {"unknown top-level key", R"({"objects":[],"lights":[]})", {"Bad.json", "unknown key 'lights'"}},
        {"text after a NUL byte",
         std::string(R"({"objects":[]})") + '\0' + "{}",
         {"Bad.json", "line 1", "NUL"}},
        {"repeated key",
         R"({"objects":[{"name":"x","components":[{"type":"Everything","count":1,"count":2}]}]})",
         {"Bad.json", "key 'count' appears twice in objects[0].components[0]"}},
        {"number beyond a double",
         R"({"objects":[{"name":"x","transform":{"position":[1e400,0,0]}}]})",
         {"Bad.json", "line 1", "out of range", "1e400"}},
        {"number beyond a float",
         R"({"objects":[{"name":"x","components":[{"type":"Everything","speed":1e39}]}]})",
         {"field 'speed'", "out of the float range"}},
        {"number beyond a float in a vector",
         R"({"objects":[{"name":"x","components":[{"type":"Everything","tint":[1e39,0,0,1]}]}]})",
         {"field 'tint'", "out of the float range"}},
        {"integer beyond an int",
         R"({"objects":[{"name":"x","components":[{"type":"Everything","count":4294967296}]}]})",
         {"field 'count'", "4294967296", "out of the integer range"}},
        {"layer that would wrap",
         R"({"objects":[{"name":"x","layer":4294967305}]})",
         {"object 'x'", "key 'layer'", "4294967305"}},
        {"asset name too long for the file system",
         R"({"objects":[{"name":"x","components":[{"type":"Everything","prefab":"Prefabs/)" +
             std::string(300, 'a') + R"("}]}]})",
         {"field 'prefab'", "no such Prefab asset"}},
        {"asset that is a folder",
         R"({"objects":[{"name":"x","components":[{"type":"Everything","prefab":"Prefabs/Folder"}]}]})",
         {"field 'prefab'", "Folder.json: is a folder"}},
        // Placements of a prefab are checked key by key, like objects.
        {"misspelt placement key",
         R"({"objects":[{"prefab":"Box","overides":[]}]})",
         {"Bad.json", "object 'Box'", "unknown key 'overides'"}},
        // An empty prefab is refused where it is placed, in the placing file's name.
        {"empty prefab placed",
         R"({"objects":[{"prefab":"Empty","name":"Crate"}]})",
         {"Bad.json: object 'Crate'", "Empty.json is empty"}},
        {"empty prefab placed by a prefab",
         R"({"objects":[{"prefab":"Shelf"}]})",
         {"Shelf.json: object 'Shelf/Jar'", "Empty.json is empty"}},
        {"empty prefab named by a field",
         R"({"objects":[{"name":"x","components":[{"type":"Everything","prefab":"Prefabs/Empty"}]}]})",
         {"Bad.json: object 'x', component 'Everything'", "Empty.json is empty"}},
        {"placement id not a string",
         R"({"objects":[{"prefab":"Box","id":5}]})",
         {"object 'Box'", "key 'id': expected a string"}},
        {"placement name not a string",
         R"({"objects":[{"prefab":"Box","name":5}]})",
         {"object 'Box'", "key 'name': expected a string"}},
        {"placement transform not an object",
         R"({"objects":[{"prefab":"Box","transform":5}]})",
         {"Bad.json", "object 'Box'", "transform, expected an object"}},
        {"placement override not an object",
         R"({"objects":[{"prefab":"Box","overrides":[5]}]})",
         {"Bad.json", "object 'Box'", "overrides[0]: expected {"}},
        {"placement override to no component",
         R"({"objects":[{"prefab":"Lamp","overrides":[{"path":"Bulb","type":"Text","fields":{}}]}]})",
         {"object 'Lamp'", "overrides[0]: no component 'Text' at 'Bulb'"}},
        {"placement override that changes a type",
         R"({"objects":[{"prefab":"Lamp","overrides":[{"path":"Bulb","type":"Everything","fields":{"type":"X"}}]}]})",
         {"overrides[0]", "'type' cannot be overridden"}},
        {"placement adds a component of no type",
         R"({"objects":[{"prefab":"Box","name":"b","components":[{"type":"Nope"}]}]})",
         {"Bad.json", "object 'b'", "unknown component type 'Nope'"}},
        {"placement of no prefab",
         R"({"objects":[{"prefab":"Nothing"}]})",
         {"object 'Nothing'", "Nothing.json"}},
        // Types held once per object: a second shared the first's slot and crashed the unload.
        {"second rigid body",
         R"({"objects":[{"name":"scene","children":[{"name":"a","components":[{"type":"Rigidbody"},{"type":"BoxCollider"},{"type":"Rigidbody"}]}]}]})",
         {"Bad.json", "object 'scene/a'", "a second component 'Rigidbody'"}},
        {"second transform", R"({"objects":[{"name":"a","components":[{"type":"Transform"}]}]})",
         {"Bad.json", "object 'a'", "a second component 'Transform'"}},
        {"prefab repeating its body",
         R"({"objects":[{"prefab":"Crate","name":"c"}]})",
         {"Crate.json", "object 'c/Lid'", "a second component 'Rigidbody'"}},
        {"placement adding a second body",
         R"({"objects":[{"prefab":"Body","name":"b","components":[{"type":"Rigidbody"}]}]})",
         {"Bad.json", "object 'b'", "a second component 'Rigidbody'"}},
    };
    for (const Case& c : cases) {
        // A fresh folder and world for each case, so no loaded asset or earlier error can carry
        // over into the next.
        ContentDir content;
        content.Write("Scenes/Bad.json", c.text);
        World world({.contentDir = content.dir});
        std::string error;
        EXPECT_FALSE(world.scenes().LoadNow("Bad", &error)) << c.what;
        for (const char* m : c.mentions)
            EXPECT_NE(error.find(m), std::string::npos) << c.what << ": " << error;
        // The world keeps the same text that the call handed back, word for word.
        EXPECT_EQ(world.contentError(), error) << c.what;
        // Nothing of the failed build is left behind.
        EXPECT_TRUE(world.scenes().activeScene()->rootObjects().empty()) << c.what;
    }
}

TEST(SceneData, ATypeHeldOncePerObjectRefusesASecondMadeInCode) {
    const auto& registry = engine::ComponentRegistry::Program();
    // The limit belongs to the type's registry entry. Scene files and AddComponent both keep to it
    // and refuse with the same words, "a second component 'Rigidbody'".
    EXPECT_EQ(registry.Find("Rigidbody")->perObject, engine::PerObject::One);
    EXPECT_EQ(registry.Find("BoxCollider")->perObject, engine::PerObject::Many);
    std::vector<std::string> errors;
    // The lambda captures nothing and gets the list through the user pointer. That pointer leads
    // to a local, so the sink has to be taken down again before errors goes out of scope.
    engine::log::SetSink(
        [](void* user, std::string_view level, std::string_view text) {
            // Other levels are dropped, so that a warning or note cannot upset the count checked
            // at the end.
            if (level == "error") static_cast<std::vector<std::string>*>(user)->emplace_back(text);
        },
        &errors);
    {
        // The world has a block of its own so that it is unloaded while the sink is still in
        // place: an error logged during the unload would raise the count above two.
        World world;
        GameObject* go = world.CreateObject("crate");
        auto* body = go->AddComponent<engine::physics::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_NE(go->AddComponent<engine::physics::BoxCollider>(), nullptr);
        EXPECT_NE(go->AddComponent<engine::physics::BoxCollider>(), nullptr) << "colliders may be many";
        // A refusal returns null and leaves the first body where it is, as the next two checks
        // confirm.
        EXPECT_EQ(go->AddComponent<engine::physics::Rigidbody>(), nullptr);
        EXPECT_EQ(go->GetComponent<engine::physics::Rigidbody>(), body);
        EXPECT_EQ(go->components().size(), 4u) << "the transform, the body and two colliders";
        // A body still being destroyed keeps its slot until the frame ends.
        world.Destroy(body);
        EXPECT_EQ(go->AddComponent<engine::physics::Rigidbody>(), nullptr);
        world.Frame(1.0f / 60);
        // The frame has finished the destruction, so the slot is free and a new body is accepted.
        EXPECT_NE(go->AddComponent<engine::physics::Rigidbody>(), nullptr);
        world.Frame(1.0f / 60);
    } // unloading the world releases each body once
    engine::log::SetSink(nullptr, nullptr);
    // One error for each refused AddComponent: the second body, and the one asked for while the
    // first was still being destroyed.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("crate"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("a second component 'Rigidbody'"), std::string::npos) << errors[0];
}

TEST(SceneData, NestingBeyondTheLimitsIsRefusedWithoutExhaustingTheStack) {
    ContentDir content;
    // Trees deep enough to overflow the stack before the limits existed.
    auto tree = [](int levels) {
        std::string open, close;
        // Each level opens an object and its children list and adds the matching close, so two
        // levels give {"name":"n","children":[{"name":"n","children":[]}]} inside the scene's
        // list.
        for (int i = 0; i < levels; ++i) {
            open += R"({"name":"n","children":[)";
            close += "]}";
        }
        return R"({"objects":[)" + open + close + "]}";
    };
    // A null message means the load must succeed. There are two limits: 130 objects pass 128, yet
    // open only about 262 brackets, two for each level and two for the scene, which is below 512.
    // With 3000 levels the bracket limit is the one reported. The last case nests plain lists in a
    // string field, and depth is reported there, not the wrong kind.
    const std::pair<std::string, const char*> cases[] = {
        {tree(100), nullptr},
        {tree(130), "objects nested deeper than 128 levels"},
        {tree(3000), "nested deeper than 512 levels"},
        {R"({"objects":[{"name":"x","components":[{"type":"Everything","label":)" + std::string(6000, '[') +
             std::string(6000, ']') + "}]}]}",
         "nested deeper than 512 levels (at objects[0].components[0].label[0][0]"},
    };
    for (const auto& [text, message] : cases) {
        // Replaces the previous case's file under the same name; the new World below has loaded
        // nothing from it.
        content.Write("Scenes/Deep.json", text);
        World world({.contentDir = content.dir});
        std::string error;
        // Success is expected exactly when the case has no message.
        EXPECT_EQ(world.scenes().LoadNow("Deep", &error), message == nullptr) << error;
        if (message) {
            EXPECT_NE(error.find(message), std::string::npos) << error;
        }
    }
}

TEST(SceneData, APlacedPrefabTakesThePlacementsKeysOverridesAndAdditions) {
    ContentDir content;
    // Two sets of ids meet here. @bulb is declared inside Lamp.json and is used by the placement's
    // override and its added component, while @left is the placement's own id, by which the rest
    // of the scene finds the lamp.
    content.Write("Scenes/Placed.json", R"({"objects":[
      {"prefab":"Lamp","name":"Left","id":"left","tag":"Player","layer":8,"transform":{"position":[1,2,3]},
       "overrides":[{"path":"Bulb","type":"Everything","fields":{"count":7,"target":"@bulb"}}],
       "components":[{"type":"Everything","label":"added","twin":"@bulb"}],
       "children":[{"name":"Shade"}]},
      {"name":"Switch","components":[{"type":"Everything","target":"@left"}]}]})");
    World world({.contentDir = content.dir});
    std::string error;
    ASSERT_TRUE(world.scenes().LoadNow("Placed", &error)) << error;
    const auto& roots = world.scenes().activeScene()->rootObjects();
    ASSERT_EQ(roots.size(), 2u);
    GameObject* lamp = roots[0];
    EXPECT_EQ(lamp->GetName(), "Left");
    EXPECT_EQ(lamp->tag(), "Player");
    EXPECT_EQ(lamp->layer(), 8);
    EXPECT_EQ(lamp->transform().localPosition(), engine::Vec3(1, 2, 3));
    // The placement's transform has only a position. Its keys are laid over the prefab's one at a
    // time, so the 90 degree turn from Lamp.json still points forward along +x.
    EXPECT_NEAR(lamp->transform().forward().x, 1, 1e-5) << "the prefab's rotation stays";
    GameObject* bulb = &lamp->transform().GetChild(0)->gameObject();
    auto* inBulb = bulb->GetComponent<Everything>();
    // The override replaces the prefab's count of 1. Its path, Bulb, starts below the prefab's
    // root and does not include the placement's name.
    EXPECT_EQ(inBulb->count, 7);
    EXPECT_EQ(inBulb->target.Get(), bulb) << "overrides see the prefab's own ids";
    // Lamp.json puts no Everything on its root, so the one found here can only be the placement's
    // addition.
    auto* added = lamp->GetComponent<Everything>();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->label, "added");
    EXPECT_EQ(added->twin.Get(), inBulb);
    ASSERT_EQ(lamp->transform().childCount(), 2u);
    // The placement's own children follow the prefab's: Bulb stays at 0 and Shade comes after it
    // at 1.
    EXPECT_EQ(lamp->transform().GetChild(1)->gameObject().GetName(), "Shade");
    EXPECT_EQ(roots[1]->GetComponent<Everything>()->target.Get(), lamp);
}

TEST(SceneData, AComponentKeepsTheNameItWasMadeUnderThroughCopies) {
    ContentDir content;
    content.Write("Scenes/Names.json", R"({"objects":[
      {"name":"first","components":[{"type":"Everything","count":1}]},
      {"name":"second","components":[{"type":"EverythingElse","count":2}]}]})");
    World world({.contentDir = content.dir});
    std::string error;
    ASSERT_TRUE(world.scenes().LoadNow("Names", &error)) << error;
    const auto& roots = world.scenes().activeScene()->rootObjects();
    ASSERT_EQ(roots.size(), 2u);
    // Gives "?" when the component or its type is missing, so that shows up as a wrong name in the
    // comparison and not as a null dereference.
    auto nameOf = [](const GameObject& go) {
        const Everything* e = go.GetComponent<Everything>();
        return e && e->GetType() ? std::string(e->GetType()->name) : std::string("?");
    };
    EXPECT_EQ(nameOf(*roots[0]), "Everything");
    EXPECT_EQ(nameOf(*roots[1]), "EverythingElse");
    GameObject* copy = world.Instantiate(*roots[1]);
    ASSERT_NE(copy, nullptr);
    // Both data names share one C++ type, so the copy has to take its name from the source
    // component. Looking it up by C++ type would give "Everything".
    EXPECT_EQ(nameOf(*copy), "EverythingElse");
    EXPECT_EQ(copy->GetComponent<Everything>()->count, 2);
    GameObject* made = world.Instantiate(*roots[0]);
    ASSERT_NE(made, nullptr);
    made->AddComponent<Everything>(); // made in code: the type's first name
    std::vector<Everything*> all;
    made->GetComponents(all);
    // The copied component comes first and the one added in code second, so all[1] is the one to
    // look at.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1]->GetType()->name, "Everything");
}

TEST(SceneData, NamesThatLeaveTheContentFolderAreRefused) {
    ContentDir content;
    content.Write("Resources/ok.txt", "fine");
    World world({.contentDir = content.dir});
    // A scene name is a single name, with no folders: "a/b" is refused although it would stay
    // inside the content folder, and so is the form with a backslash.
    for (const char* name : {"../Scenes/x", "a/b", "..", "a\\b", ""}) {
        std::string error;
        EXPECT_FALSE(world.scenes().LoadNow(name, &error)) << name;
        EXPECT_NE(error.find("refused"), std::string::npos) << error;
        // The two deferred ways to load refuse a bad name at the call itself, so the caller need
        // not wait for a frame to learn of it.
        EXPECT_FALSE(world.scenes().LoadScene(name));
        EXPECT_EQ(world.scenes().LoadSceneAsync(name), nullptr);
    }
    std::string text, error;
    // Asset paths may have folders, but each part must be a plain name. Going up, starting at the
    // root, an empty part and a "." part are all refused, even though "./ok" would lead to a file
    // that exists.
    for (const char* path : {"../Scenes/x", "/etc/passwd", "a//b", "./ok"}) {
        EXPECT_FALSE(world.assets().LoadText(path, text, error)) << path;
        EXPECT_NE(error.find("refused"), std::string::npos) << error;
    }
    // The bare name finds Resources/ok.txt, so LoadText supplies both the folder and the
    // extension.
    EXPECT_TRUE(world.assets().LoadText("ok", text, error)) << error;
    EXPECT_EQ(text, "fine");
}

TEST(SceneData, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
    ContentDir content;
    content.Write("Scenes/Next.json", R"({"objects":[{"name":"scene"}]})");
    World world({.contentDir = content.dir});
    auto load = world.scenes().LoadSceneAsync("Next");
    ASSERT_TRUE(load);
    // Set before the first Frame, since the load could otherwise run on to activation.
    load->allowSceneActivation = false;
    EXPECT_EQ(load->progress(), 0);
    std::vector<float> seen;
    for (int i = 0; i < 5; ++i) {
        world.Frame(0.02f);
        seen.push_back(load->progress());
    }
    // The first frame takes the load to 0.5 and the second to 0.9, where it stays however many
    // frames pass while activation is withheld.
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.9f, 0.9f, 0.9f, 0.9f}));
    EXPECT_FALSE(load->isDone());
    // At 0.9 the scene is still out of reach: it does not count as loaded until it has been
    // activated.
    EXPECT_EQ(world.scenes().FindLoaded("Next"), nullptr);
    load->allowSceneActivation = true;
    // One frame after permission is given is enough to finish the load and bring the scene's
    // objects in.
    world.Frame(0.02f);
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(load->progress(), 1);
    ASSERT_NE(world.scenes().FindLoaded("Next"), nullptr);
    EXPECT_EQ(world.scenes().activeScene()->rootObjects()[0]->GetName(), "scene");
}
