// Searches in hierarchy order, copies of live trees and prefabs, objects kept across loads.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Behaviour.h"
#include "engine/world/World.h"
#include "engine/data/Assets.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Prefab.h"
#include "engine/data/SceneBuilder.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

using engine::GameObject;
using engine::Ref;
using engine::World;

namespace {

// Test component with a plain value and two kinds of reference, one to an object and one to a
// component, so that copies and prefab instances both have links to point at the right tree.
struct Marker : engine::Behaviour {
    int value = 0;
    Ref<GameObject> other;
    Ref<Marker> peer;
    // The names given here are the keys prefab JSON uses, as in "value":5 and "peer":"@inner".
    void Reflect(engine::Fields& f) override {
        Behaviour::Reflect(f);
        f.Field("value", value);
        f.Field("other", other);
        f.Field("peer", peer);
    }
};
// The type is added as a side effect of static initialisation, so "TestMarker" is known before a
// test reads it from a prefab.
const bool registered = engine::ComponentRegistry::Program().Add<Marker>("TestMarker");

Marker* Mark(GameObject& go, int v) {
    Marker* m = go.AddComponent<Marker>();
    m->value = v;
    return m;
}

// Reduces the found markers to their values, so one comparison checks both which were found and in
// what order.
std::vector<int> Values(const std::vector<Marker*>& found) {
    std::vector<int> out;
    for (Marker* m : found)
        out.push_back(m->value);
    return out;
}

} // namespace

TEST(Objects, SearchesWalkDepthFirstAndSkipInactiveWhenAsked) {
    World world;
    GameObject* root = world.CreateObject("root");
    GameObject* a = world.CreateObject("a", &root->transform());
    GameObject* a1 = world.CreateObject("a1", &a->transform());
    GameObject* b = world.CreateObject("b", &root->transform());
    Mark(*root, 0);
    Mark(*a, 1);
    Mark(*a, 2); // same object: in the order added
    Mark(*a1, 3);
    Mark(*b, 4);
    // Only a is switched off. a1 below it keeps its own flag but is skipped as well, since being
    // active depends on the parents too; that leaves root and b, hence {0, 4}.
    a->SetActive(false);

    std::vector<Marker*> found;
    root->GetComponentsInChildren<Marker>(found, true);
    EXPECT_EQ(Values(found), (std::vector<int>{0, 1, 2, 3, 4}));
    found.clear();
    root->GetComponentsInChildren<Marker>(found, false);
    EXPECT_EQ(Values(found), (std::vector<int>{0, 4}));
    EXPECT_EQ(a1->GetComponentInChildren<Marker>(false), nullptr);
    EXPECT_EQ(a1->GetComponentInChildren<Marker>(true)->value, 3);
    // The search upwards starts at the object itself, so b's own 4 is found before root's 0.
    EXPECT_EQ(b->GetComponentInParent<Marker>()->value, 4);
    EXPECT_EQ(world.Find("a1"), nullptr); // inactive objects are not found by name
    EXPECT_EQ(world.Find("b"), b);
    EXPECT_EQ(a1->GetPath(), "root/a/a1");
}

TEST(Objects, InstantiatePointsInnerReferencesIntoTheCopyAndKeepsOuterOnes) {
    World world;
    GameObject* outside = world.CreateObject("outside");
    GameObject* root = world.CreateObject("root");
    GameObject* child = world.CreateObject("child", &root->transform());
    child->transform().SetLocalPosition({1, 2, 3});
    Marker* rm = Mark(*root, 7);
    Marker* cm = Mark(*child, 8);
    // One link leaves the tree and two stay inside it, one down to a component and one up to the
    // root object. The copy has to share the first and remap the other two.
    rm->other = outside;
    rm->peer = cm;
    cm->other = root;
    child->SetActive(false);

    GameObject* copy = world.Instantiate(*root);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, root);
    Marker* crm = copy->GetComponent<Marker>();
    GameObject* cchild = &copy->transform().GetChild(0)->gameObject();
    EXPECT_EQ(crm->value, 7);
    EXPECT_EQ(crm->other.Get(), outside);
    EXPECT_EQ(crm->peer.Get(), cchild->GetComponent<Marker>());
    EXPECT_EQ(cchild->GetComponent<Marker>()->other.Get(), copy);
    EXPECT_FALSE(cchild->activeSelf());
    EXPECT_EQ(cchild->transform().localPosition(), engine::Vec3(1, 2, 3));
}

TEST(Objects, PrefabsInstantiateFreshTreesAndKeptObjectsSurviveLoads) {
    const auto dir = std::filesystem::temp_directory_path() / "horror_objects_test";
    std::filesystem::create_directories(dir / "Scenes");
    std::filesystem::create_directories(dir / "Prefabs");
    std::ofstream(dir / "Prefabs" / "Thing.json")
        << R"({"name":"Thing","components":[{"type":"TestMarker","value":5,"peer":"@inner"}],
              "children":[{"name":"Inner","id":"inner","components":[{"type":"TestMarker","value":6}]}]})";
    std::ofstream(dir / "Scenes" / "One.json") << R"({"objects":[{"name":"scene"}]})";
    std::ofstream(dir / "Scenes" / "Two.json") << R"({"objects":[{"name":"scene2"}]})";

    World world({.contentDir = dir});
    ASSERT_TRUE(world.scenes().LoadNow("One"));
    std::string error;
    auto prefab = world.assets().Load<engine::Prefab>("Prefabs/Thing", error);
    ASSERT_TRUE(prefab) << error;
    GameObject* a = world.Instantiate(*prefab);
    GameObject* b = world.Instantiate(*prefab);
    ASSERT_TRUE(a && b);
    // "@inner" must resolve to the Inner child of the same instance. Were the two instances to
    // share a link, one of these parents would be the wrong root.
    EXPECT_EQ(a->GetComponent<Marker>()->peer->gameObject().transform().parent(), &a->transform());
    EXPECT_EQ(b->GetComponent<Marker>()->peer->gameObject().transform().parent(), &b->transform());

    world.DontDestroyOnLoad(*a);
    // The refs are taken before the load because a raw pointer cannot be tested once its object is
    // gone, while a Ref turns false.
    Ref<GameObject> ra(a), rb(b);
    world.scenes().LoadScene("Two");
    world.Frame(0.02f);
    EXPECT_TRUE(ra);
    EXPECT_FALSE(rb);
    EXPECT_EQ(world.scenes().activeScene()->name(), "Two");
    // One has been unloaded, and the kept object adds no scene of its own to this list.
    EXPECT_EQ(world.scenes().loadedScenes().size(), 1u);
    std::filesystem::remove_all(dir);
}

TEST(Objects, SiblingOrderHoldsWhileSeveralSiblingsGoInOneFrame) {
    World world;
    GameObject* parent = world.CreateObject("parent");
    std::vector<GameObject*> kids, roots;
    for (int i = 0; i < 5; ++i) {
        kids.push_back(world.CreateObject("k" + std::to_string(i), &parent->transform()));
        roots.push_back(world.CreateObject("r" + std::to_string(i)));
    }
    // Generic because it is used both on a parent's children, which are transforms, and on scene
    // roots, which are objects.
    auto names = [](const auto& list) {
        std::string out;
        for (auto* item : list)
            out += item->GetName() + " ";
        return out;
    };
    // Removes the first sibling and two neighbours, among the children and among the scene roots
    // alike. k1 and k4 remain, so k4's index drops from 4 to 1.
    for (int i : {0, 2, 3}) {
        world.Destroy(kids[i]);
        world.Destroy(roots[i]);
    }
    world.Frame(0.02f);
    EXPECT_EQ(names(parent->transform().children()), "k1 k4 ");
    EXPECT_EQ(kids[4]->transform().GetSiblingIndex(), 1u);
    kids[4]->transform().SetSiblingIndex(0);
    EXPECT_EQ(names(parent->transform().children()), "k4 k1 ");
    EXPECT_EQ(parent->transform().GetChild(1), &kids[1]->transform());

    const auto& sceneRoots = world.scenes().activeScene()->rootObjects();
    EXPECT_EQ(names(sceneRoots), "parent r1 r4 ");
    // parent is a root too and was created first, so r1 and r4 sit at 1 and 2.
    EXPECT_EQ(roots[4]->transform().GetSiblingIndex(), 2u);
    // Reparenting takes r4 out of the scene's roots at once, with no Frame in between.
    roots[4]->transform().SetParent(&roots[1]->transform());
    EXPECT_EQ(names(world.scenes().activeScene()->rootObjects()), "parent r1 ");
    EXPECT_EQ(roots[1]->transform().childCount(), 1u);
}
