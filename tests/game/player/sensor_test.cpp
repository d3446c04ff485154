// The interaction sensor's choices, the tutorial's pickup zone, and dragging a body.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/agents/NPC.h"
#include "game/player/InteractiveObjectSensor.h"
#include "game/agents/RigidbodyDragger.h"
#include "game/round/RoundManagers.h"
#include "game/world/AnimatedInteractiveObjects.h"
#include "game/world/CollectableInteractiveObject.h"
#include "support/TestLevel.h"

using namespace game;

using namespace test;

namespace {

// The player at the origin looking along +z from its camera, 1.65 m up.
struct View {
    // Held by reference, so the level must be declared before the view and outlive it.
    TestLevel& r;
    InteractiveObjectSensor* sensor;
    // The game must be running before the player is placed. Two frames then pass with the new pose
    // before the sensor is fetched. The last call drops its result: it is made to empty the trace
    // of what was logged on the way.
    explicit View(TestLevel& round) : r(round) {
        r.UntilRunning();
        r.player()->SetPosition({0, 0.05f, 0});
        r.player()->transform().SetRotation(engine::math::Identity());
        r.Frames(2);
        sensor = r.player()->GetComponent<InteractiveObjectSensor>();
        r.Messages();
    }
    // Moves a named object of the level to a world position, ready for a scan straight after. The
    // name must exist in the level, since the pointer is used at once.
    InteractiveObject* Put(const char* name, engine::Vec3 p) {
        auto* o = r.Get<InteractiveObject>(name);
        // A kinematic body is not pulled down by gravity, so an item put at eye height stays there
        // when frames run.
        if (auto* c = dynamic_cast<CollectableInteractiveObject*>(o)) c->SetIsKinematic(true);
        o->SetPosition(p);
        // No frame need run between a Put and a scan, so the physics world is told of the new
        // position here. Otherwise the sensor's casts could still meet the object at its old
        // place.
        r.world->physics().SyncTransforms();
        return o;
    }
    // The name of the object the sensor offers now, or "" for none.
    std::string Active() const {
        const InteractiveObject* o = sensor->ActiveInteraction();
        return o ? o->gameObject().GetName() : "";
    }
    // The sender of each sensor message of the last scans: "enter Key_Kitchen", "leave Key_Kitchen".
    std::vector<std::string> Scans(int n = 1) {
        // Emptying the trace first limits the result to what these n scans send. The scans are
        // called directly, without frames between them.
        r.traceText.str({});
        for (int i = 0; i < n; ++i)
            sensor->Scan();
        std::vector<std::string> out;
        std::istringstream lines(r.traceText.str());
        for (std::string line; std::getline(lines, line);) {
            const json j = json::parse(line);
            const std::string id = j.value("id", "");
            const std::string sender = j.value("sender", "");
            // The sender is a path, so "scene/GameplayDirector/Chest" gives "Chest". Without a
            // slash, rfind returns npos, which wraps to 0 when 1 is added, and the whole text is
            // kept.
            const std::string name = sender.substr(sender.rfind('/') + 1);
            if (id == "interactiveObject.enter") out.push_back("enter " + name);
            if (id == "interactiveObject.leave") out.push_back("leave " + name);
        }
        return out;
    }
};

using Lines = std::vector<std::string>;

} // namespace

// The key is 0.17 m off the line at 1.5 m, about 6.5 degrees to the side, while the drawer stands
// right on the line. The key must therefore win without being in the exact middle of the view.
TEST(Sensor, AVisibleItemNearTheLineOfViewWinsOverADoorInView) {
    TestLevel r;
    View v(r);
    v.Put("Drawer", {0, 1.65f, 2});
    v.Put("Key_Kitchen", {0.17f, 1.65f, 1.5f});
    EXPECT_EQ(v.Scans(), Lines{"enter Key_Kitchen"});
    EXPECT_EQ(v.Scans(3), Lines{}) << "the choice holds";
}

// Both objects are on one line, the drawer 0.7 m behind the key. Letting go and choosing anew fall
// into separate scans, which is why each is checked with a scan of its own.
TEST(Sensor, AnItemInViewWinsAndOnceTakenTheNextSearchPicksTheDoorBehind) {
    TestLevel r;
    View v(r);
    v.Put("Drawer", {0, 1.65f, 2.2f});
    v.Put("Key_Kitchen", {0, 1.65f, 1.5f});
    EXPECT_EQ(v.Scans(), Lines{"enter Key_Kitchen"});
    ASSERT_TRUE(r.Run("take Key_Kitchen"));
    r.world->physics().SyncTransforms();
    EXPECT_EQ(v.Scans(), Lines{"leave Key_Kitchen"}) << "carried: released, nothing chosen yet";
    EXPECT_EQ(v.Scans(), Lines{"enter Drawer"});
}

TEST(Sensor, OnlyObjectsWithinTheScanDistanceAndNotBehindAWallAreChosen) {
    // Both distances are set to 3 so that the drawer can be put just beyond the limit, at 3.1, and
    // just within it, at 2.9.
    TestLevel r(RoundLevel().Settings([](json& s) {
        s["InteractiveObjects"]["ScanDistance"] = 3;
        s["InteractiveObjects"]["InteractiveDistance"] = 3;
    }));
    View v(r);
    v.Put("Drawer", {0, 1.65f, 3.1f});
    EXPECT_EQ(v.Scans(2), Lines{}) << "the casts reach it, the gate does not";
    engine::GameObject* wall = r.world->CreateObject("Wall");
    // At z = 1 and 0.2 thick, the wall fills z from 0.9 to 1.1 and y from 0 to 3, between the
    // camera and the drawer at 2.9.
    wall->AddComponent<engine::physics::BoxCollider>()->SetSize({3, 3, 0.2f});
    wall->transform().SetPosition({0, 1.5f, 1});
    v.Put("Drawer", {0, 1.65f, 2.9f});
    r.Frames(1);
    r.Messages();
    EXPECT_EQ(v.Scans(2), Lines{}) << "the wall hides it";
    // The drawer is not moved here, so the wall alone accounts for the different outcome.
    wall->SetActive(false);
    r.world->physics().SyncTransforms();
    EXPECT_EQ(v.Scans(), Lines{"enter Drawer"});
    v.Put("Drawer", {0, 1.65f, -2});
    EXPECT_EQ(v.Scans(), Lines{"leave Drawer"}) << "behind the camera";
}

namespace {

// A prefab put into the round level, facing the player at the origin when turned by yaw.
json Placed(const char* prefab, const char* name, engine::Vec3 at, float yaw) {
    // Yaw is in degrees about the vertical axis. The result is a plain scene node, to which a
    // caller may still add keys such as "overrides" before it goes into the level.
    return {{"prefab", prefab},
            {"name", name},
            {"transform", {{"position", {at.x, at.y, at.z}}, {"rotation", {{"euler", {0, yaw, 0}}}}}}};
}

void AddToLevel(json& scene, json object) {
    // at() throws if the node has no "children", so a changed level fails here and not later as a
    // missing object.
    FindNode(scene, "GameplayDirector")->at("children").push_back(object);
}

// Turns the camera (looking along +z) up or down so that its view meets the point.
void Aim(View& v, engine::Vec3 at) {
    engine::Transform* camera = v.r.player()->Camera();
    // The camera is levelled first, so the new pitch replaces that of an earlier Aim and does not
    // depend on it.
    camera->SetLocalRotation(engine::math::Identity());
    const engine::Vec3 to = at - camera->position();
    // Positive pitch looks down: a point 0.65 m below the camera and 2 m ahead gives atan2(0.65,
    // 2), about 18 degrees. Sideways offset is ignored, so the point should lie at the camera's x.
    const float pitch = glm::degrees(std::atan2(-to.y, to.z));
    camera->SetLocalRotation(engine::math::FromEuler({pitch, 0, 0}));
    v.r.world->physics().SyncTransforms();
}

} // namespace

TEST(Sensor, AKeyInAClosedDrawerIsOfferedOnlyOnceTheDrawerIsOpen) {
    // The kitchen key is placed by the spawn system into the drawer in front of the player.
    TestLevel r(RoundLevel().Scene([](json& s) {
        json chest = Placed("Drawer", "Chest", {0, 0, 1.0f}, 180);
        // The override reaches into the prefab by child path and limits the slot's spawn point to
        // the kitchen key.
        chest["overrides"] = json::array({{{"path", "Drawer/Slot"},
                                           {"type", "ItemSpawnPoint"},
                                           {"fields", {{"AllowedItems", {"key_kitchen"}}}}}});
        AddToLevel(s, chest);
        // The level's own ItemSpawn_Key is taken out, so that it cannot compete with the slot in
        // the chest for the key.
        RemoveNode(s, "ItemSpawn_Key");
    }));
    ASSERT_TRUE(r.loaded) << r.loadError;
    View v(r);
    auto* chest = r.Get<OpenableInteractiveObject>("Chest");
    auto* key = r.Get<CollectableInteractiveObject>("Key_Kitchen");
    ASSERT_TRUE(chest && key);
    r.Frames(10);
    // TransformPoint takes the chest's half turn into account: local (0, 0.56, 0.02) becomes about
    // (0, 0.56, 0.98) in the world.
    ASSERT_LT(glm::distance(key->Position(), chest->transform().TransformPoint({0, 0.56f, 0.02f})), 0.05f)
        << "the key lies in the drawer";

    Aim(v, key->Position());
    v.Scans(3);
    ASSERT_EQ(v.Active(), "Chest") << "the top hides the key; the drawer itself is offered";
    ASSERT_TRUE(v.sensor->ActiveInteraction()->Interact(r.player()));
    // The drawer gets a second of game time to open before its state is checked.
    r.Step(1);
    ASSERT_TRUE(chest->IsOpen());

    // Aimed afresh from the key's present position, as the opening drawer may have carried it
    // along. Two scans follow because dropping the chest and picking the key can take one each.
    Aim(v, key->Position());
    v.Scans(2);
    ASSERT_EQ(v.Active(), "Key_Kitchen");
    ASSERT_TRUE(v.sensor->ActiveInteraction()->Interact(r.player()));
    EXPECT_EQ(dynamic_cast<CollectableInteractiveObject*>(r.player()->HoldingItem()), key);
}

TEST(Sensor, SolidThingsHideAKeyBehindThemButATableDoesNotHideOneOnIt) {
    struct Case {
        const char* what;
        std::function<void(json&)> furnish;
        engine::Vec3 key;
        engine::Vec3 aim;   // where the view line meets
        std::string chosen; // empty: nothing
    };
    // The view line to this point is at a height of about 1.26 m when it reaches z = 1.2, where
    // the door or the wall stands.
    const engine::Vec3 behind{0, 1.0f, 2.0f};
    const std::vector<Case> cases = {
        {"a closed door",
         [](json& s) {
             AddToLevel(s, Placed("Door", "Gate", {0, 0, 1.2f}, 90));
         },
         behind, behind, "Gate"},
        {"a wall",
         [](json& s) {
             // A bare collider with no interactive component: it blocks the view but has nothing
             // to offer, so the expected name is empty.
             AddToLevel(s,
                        {{"name", "Wall"},
                         {"transform", {{"position", {0, 1.5f, 1.2f}}}},
                         {"components", json::array({{{"type", "BoxCollider"}, {"size", {3, 3, 0.2f}}}})}});
         },
         behind, behind, ""},
        {"the side of a closed cupboard, which offers the cupboard",
         [](json& s) {
             AddToLevel(s, Placed("Cupboard", "Closet", {0, 0, 1.5f}, 90));
         },
         {0, 0.95f, 1.5f},
         {0, 0.95f, 1.5f},
         "Closet"},
        {"the side of a closed drawer, raised to eye level, which offers the drawer",
         [](json& s) {
             // The chest is raised by 1 m, so a key at 1.56 lies 0.56 above its base, the height
             // of the slot in the drawer test.
             AddToLevel(s, Placed("Drawer", "Chest", {0, 1.0f, 1.5f}, 90));
         },
         {0, 1.56f, 1.48f},
         {0, 1.56f, 1.48f},
         "Chest"},
        {"a key on a table, in the middle of the view",
         [](json& s) {
             AddToLevel(s, Placed("Table", "Desk", {0, 0, 1.3f}, 0));
         },
         {0, 0.81f, 1.3f},
         {0, 0.81f, 1.3f},
         "Key_Kitchen"},
        {"a key on a table, the view line just over it onto the top",
         [](json& s) {
             // The line meets the table top behind the key. Over the key, at z = 1.3, it is at
             // about 0.87 m, some 6 cm above the key's centre, so the key must be found without a
             // direct hit.
             AddToLevel(s, Placed("Table", "Desk", {0, 0, 1.3f}, 0));
         },
         {0, 0.81f, 1.3f},
         {0, 0.785f, 1.45f},
         "Key_Kitchen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The furniture goes into the scene before loading, so each case needs a level of its own,
        // and no case sees another's objects.
        TestLevel r(RoundLevel().Scene(c.furnish));
        ASSERT_TRUE(r.loaded) << r.loadError;
        View v(r);
        v.Put("Key_Kitchen", c.key);
        Aim(v, c.aim);
        v.Scans(3);
        EXPECT_EQ(v.Active(), c.chosen);
    }
}

TEST(Sensor, TheTutorialsPickupZoneIsEnteredAndLeftOnce) {
    TestLevel r;
    View v(r);
    r.director()->GetTutorialManager()->SetIsTutorialFinished(false);
    r.Messages();
    v.Put("AmmoBox", {0.5f, 1, 1});
    // Scan is called directly because the Scans helper empties the trace, which would lose the
    // enter message before both are counted below.
    for (int i = 0; i < 3; ++i)
        v.sensor->Scan();
    EXPECT_TRUE(v.sensor->IsInPickupZone());
    v.Put("AmmoBox", {0.5f, 1, 6});
    for (int i = 0; i < 3; ++i)
        v.sensor->Scan();
    EXPECT_FALSE(v.sensor->IsInPickupZone());
    const Lines ids = r.Messages();
    EXPECT_EQ(Count(ids, "interactiveObject.pickup.zone.enter"), 1);
    EXPECT_EQ(Count(ids, "interactiveObject.pickup.zone.leave"), 1);
    r.director()->GetTutorialManager()->SetIsTutorialFinished(true);
    // The same spot that entered the zone before, so only the finished tutorial can make the
    // difference.
    v.Put("AmmoBox", {0.5f, 1, 1});
    v.sensor->Scan();
    EXPECT_EQ(Count(r.Messages(), "interactiveObject.pickup.zone.enter"), 0) << "no tutorial, no zone";
}

TEST(Dragger, TiesTheNearestBodysGripPointToTheHandAndLetsGo) {
    TestLevel r(RoundLevel().Scene([](json& s) {
        // Builds an inactive NPC node with a single child that holds the parts under test. The
        // nodes serve as templates, which the spawn manager is given by scene path below.
        auto npc = [](const char* name, const char* type, json child) {
            return json{
                {"name", name},
                {"active", false},
                {"components", json::array({{{"type", "NPC"}, {"NPCType", type}, {"PreCacheAmount", 0}}})},
                {"children", json::array({child})}};
        };
        // The arm carries the level's only added grip point, of type ArmLeft. Its drag of 0.5 is
        // the value that must come back after the release.
        FindNode(s, "GameplayDirector")
            ->at("children")
            .push_back(npc("Prisoner", "NPCPrisoner",
                           {{"name", "Arm"},
                            {"components", json::array({{{"type", "Rigidbody"}, {"drag", 0.5}},
                                                        {{"type", "SphereCollider"}, {"radius", 0.1}},
                                                        {{"type", "DragPoint"}, {"Type", "ArmLeft"}}})}}));
        FindNode(s, "GameplayDirector")
            ->at("children")
            .push_back(npc("Butcher", "NPCButcher",
                           {{"name", "Hand"},
                            {"components", json::array({{{"type", "Rigidbody"}},
                                                        {{"type", "SpringJoint"}},
                                                        {{"type", "RigidbodyDragger"}}})}}));
        ComponentOf(*FindNode(s, "SpawnManager"), "SpawnManager")["NPCTemplates"] =
            json::array({"scene/GameplayDirector/Prisoner", "scene/GameplayDirector/Butcher"});
        json& points = (*FindNode(s, "SpawnPoints"))["children"];
        points.push_back(
            {{"name", "PrisonerPoint"},
             {"transform", {{"position", {4, 1, 4}}}},
             {"components", json::array({{{"type", "NPCSpawnPoint"}, {"NPCType", "NPCPrisoner"}}})}});
        points.push_back(
            {{"name", "ButcherPoint"},
             {"transform", {{"position", {5, 1, 4}}}},
             {"components", json::array({{{"type", "NPCSpawnPoint"}, {"NPCType", "NPCButcher"}}})}});
    }));
    ASSERT_TRUE(r.loaded) << r.loadError;
    r.Frames(1);
    NPC* prisoner = r.spawn()->SpawnNPC(r.Get<NPCSpawnPoint>("PrisonerPoint"));
    NPC* butcher = r.spawn()->SpawnNPC(r.Get<NPCSpawnPoint>("ButcherPoint"));
    ASSERT_TRUE(prisoner && butcher);
    r.Frames(2);
    auto* dragger = butcher->GetComponentInChildren<RigidbodyDragger>();
    // A kind that the prisoner lacks comes first, to show that a failed search leaves the dragger
    // empty and does not settle for the arm.
    dragger->StartDragClosestNPC(DragPoint::EDragPoint::Head);
    EXPECT_EQ(dragger->Dragged(), nullptr) << "no grip point of that kind";
    dragger->StartDragClosestNPC(DragPoint::EDragPoint::ArmLeft);
    DragPoint* arm = prisoner->GetComponentInChildren<DragPoint>();
    ASSERT_EQ(dragger->Dragged(), arm);
    EXPECT_EQ(dragger->GetComponent<engine::physics::SpringJoint>()->connectedBody(), arm->Body());
    // The drag is read after two frames of dragging: it has risen from 0.5 to 10 while the arm is
    // held.
    r.Frames(2);
    EXPECT_FLOAT_EQ(arm->Body()->drag(), 10);
    // No frame runs after this call, so the old drag and the freed joint must both be in place as
    // soon as it returns.
    dragger->StopDrag();
    EXPECT_FLOAT_EQ(arm->Body()->drag(), 0.5f);
    EXPECT_EQ(dragger->GetComponent<engine::physics::SpringJoint>()->connectedBody(), nullptr);
}
