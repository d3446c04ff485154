// The renderer's CPU side: which camera draws, what it sees, which lights shade each object.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/world/World.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"

using namespace engine;
using namespace engine::render;

namespace {

// Joins a world, a GPU that records what it is asked to draw, and a frame builder, so no window is
// needed. The Add helpers fill the world, Render() passes it through the builder into the GPU, and
// tests then read frame.items(), frame.stats() and the GPU's counters. Those results describe the
// last Render(), so a change to the world shows up after the next one.
struct Stage {
    World world{{.contentDir = HORROR_CONTENT_DIR}};
    RecordingGpu gpu;
    FrameBuilder frame;

    Camera* AddCamera(const char* name, float depth, Vec3 at = {0, 0, 0}) {
        // Depth is written after the component is added, so activeCamera() has to go by the depth
        // at the time it is asked, not the one at creation.
        GameObject* go = world.CreateObject(name);
        go->transform().SetLocalPosition(at);
        auto* c = go->AddComponent<Camera>();
        c->depth = depth;
        return c;
    }
    MeshRenderer* AddMesh(const char* name, Vec3 at, float scale = 1) {
        GameObject* go = world.CreateObject(name);
        go->transform().SetLocalPosition(at);
        go->transform().SetLocalScale(Vec3(scale));
        return go->AddComponent<MeshRenderer>();
    }
    // Range and kind are set after the component exists, as with the camera's depth. Intensity and
    // shadows keep their defaults unless a test changes them.
    Light* AddLight(const char* name, Vec3 at, float range, LightType kind = LightType::Point) {
        GameObject* go = world.CreateObject(name);
        go->transform().SetLocalPosition(at);
        auto* l = go->AddComponent<Light>();
        l->range = range;
        l->kind = kind;
        return l;
    }
    // 640 x 360 gives a 16:9 view. The culling cases depend on that shape, so changing it moves
    // the left and right edges.
    void Render() { frame.Render(world.render(), world.time().sceneTime, 640, 360, gpu); }
    // Names of the lights picked for the only drawn object, nearest first.
    std::vector<std::string> PickedLights() {
        std::vector<std::string> out;
        // A wrong number of drawn objects comes back as a name no light has, so the caller's list
        // comparison fails with a readable reason.
        if (frame.items().size() != 1) return {"expected one drawn object"};
        const auto& item = frame.items()[0];
        // item.lights holds indices into the world's light list, not pointers. They are good until
        // that list changes, so call this straight after Render().
        for (int i = 0; i < item.lightCount; ++i)
            out.push_back(world.render().lights()[item.lights[i]]->gameObject().GetName());
        return out;
    }
};

} // namespace

TEST(Render, TheEnabledCameraWithTheHighestDepthDraws) {
    Stage s;
    EXPECT_EQ(s.world.render().activeCamera(), nullptr);
    Camera* low = s.AddCamera("Low", 0);
    Camera* high = s.AddCamera("High", 5);
    Camera* tie = s.AddCamera("Tie", 5);
    EXPECT_EQ(s.world.render().activeCamera(), high) << "of equal depths the one enabled first";
    high->SetEnabled(false);
    EXPECT_EQ(s.world.render().activeCamera(), tie);
    // Switching off the whole object must take its camera out just as disabling the component
    // does.
    tie->gameObject().SetActive(false);
    EXPECT_EQ(s.world.render().activeCamera(), low);
    // Tie's object is still inactive, so High wins here on depth alone, 5 against 0, and not by
    // the tie rule.
    high->SetEnabled(true);
    EXPECT_EQ(s.world.render().activeCamera(), high);
    s.world.Destroy(&high->gameObject());
    // The destroyed camera is looked for after a frame has run, which gives the world the chance
    // to carry out the Destroy.
    s.world.Frame(0.02f);
    EXPECT_EQ(s.world.render().activeCamera(), low);
}

TEST(Render, WithoutACameraOrAWindowOnlyTheBackgroundIsDrawn) {
    Stage s;
    s.AddMesh("Box", {0, 0, 5});
    s.Render();
    EXPECT_EQ(s.gpu.frames, 1);
    EXPECT_EQ(s.gpu.draws, 0u);
    s.AddCamera("Eye", 0);
    // A size of 0 x 0 still counts as a frame but draws nothing, even with a camera and a box in
    // view. The next Render() at full size draws the box, so the empty size leaves no lasting
    // effect.
    s.frame.Render(s.world.render(), 0, 0, 0, s.gpu); // minimized
    EXPECT_EQ(s.gpu.frames, 2);
    EXPECT_EQ(s.gpu.draws, 0u);
    s.Render();
    EXPECT_EQ(s.gpu.draws, 1u);
}

TEST(Render, ObjectsOutsideTheViewAreNotDrawn) {
    Stage s;
    s.AddCamera("Eye", 0); // at the origin looking along +Z, 60 degrees high
    struct Case {
        const char* name;
        Vec3 at;
        float scale;
        bool seen;
    };
    // At depth 5 the view reaches 5 * tan 30 = 2.89 up and 5.13 sideways. A unit cube's bounding
    // radius is 0.87. JustAboveTheTop lies 4.5 * cos 30 - 5 * sin 30 = 1.4 outside the top plane,
    // more than 0.87, so it is culled. At scale 60 the radius is about 52, which reaches in from x
    // = -30.
    const Case cases[] = {
        {"Ahead", {0, 0, 5}, 1, true},
        {"Behind", {0, 0, -5}, 1, false},
        {"BeyondFar", {0, 0, 150}, 1, false},
        {"FarLeft", {-30, 0, 5}, 1, false},
        {"BigEnoughToReachIn", {-30, 0, 5}, 60, true},
        {"JustAboveTheTop", {0, 4.5f, 5}, 1, false},
    };
    for (const Case& c : cases)
        s.AddMesh(c.name, c.at, c.scale);
    s.Render();
    std::vector<std::string> drawn;
    for (const auto& item : s.frame.items())
        drawn.push_back(item.renderer->gameObject().GetName());
    for (const Case& c : cases)
        EXPECT_EQ(std::find(drawn.begin(), drawn.end(), c.name) != drawn.end(), c.seen) << c.name;
    // Without shadows or other passes counted here, each kept item must lead to exactly one draw.
    EXPECT_EQ(s.gpu.draws, drawn.size());
}

TEST(Render, EachObjectGetsItsNearestLightsThatReachIt) {
    Stage s;
    s.AddCamera("Eye", 0);
    s.AddMesh("Box", {0, 0, 5}); // radius about 0.87
    s.AddLight("Sun", {0, 50, 0}, 1, LightType::Directional);
    // Distance 10 from the box, but range 9 plus radius 0.87 reaches just 9.87, so it is left out.
    // The next light is 4.5 away and reaches 3.7 + 0.87 = 4.57, so it is a candidate.
    s.AddLight("OutOfReach", {0, 0, 15}, 9);
    s.AddLight("GrazesTheBounds", {0, 0, 9.5f}, 3.7f);
    // Distances run from 0.5 to 2.25 in steps of 0.25, so Near0 is nearest. With Sun that makes
    // nine stronger candidates than the grazing light for eight places, and Near7 drops out.
    for (int i = 0; i < 8; ++i)
        s.AddLight(("Near" + std::to_string(i)).c_str(), {0, 0.5f + i * 0.25f, 5}, 10);
    // It sits in the middle of the box and would come before the Near lights by distance;
    // intensity 0 must keep it from taking a place.
    Light* dark = s.AddLight("Dark", {0, 0, 5}, 10);
    dark->intensity = 0;
    s.Render();
    // Sun comes first although it is 50 units away with range 1: distance and range do not count
    // against a directional light.
    EXPECT_EQ(s.PickedLights(), (std::vector<std::string>{"Sun", "Near0", "Near1", "Near2", "Near3", "Near4",
                                                          "Near5", "Near6"}));
    EXPECT_EQ(s.gpu.last.lightCount, kMaxLightsPerObject);

    // Fewer lights near: the one just reaching the bounds gets in, the one out of reach never.
    for (int i = 2; i < 8; ++i)
        s.world.Find(("Near" + std::to_string(i)).c_str())->SetActive(false);
    s.Render();
    EXPECT_EQ(s.PickedLights(), (std::vector<std::string>{"Sun", "Near0", "Near1", "GrazesTheBounds"}));
}

TEST(Render, AFlickeringLightDependsOnlyOnTime) {
    Stage s;
    Light* l = s.AddLight("Candle", {0, 0, 0}, 5);
    l->intensity = 2;
    EXPECT_EQ(l->IntensityAt(3.3), 2) << "no flicker, steady";
    l->flicker = 0.5f;
    // The extremes start at the opposite ends of the allowed band, so the first sample already
    // replaces them unless it lies on an end.
    float lo = 2, hi = 0;
    for (int i = 0; i < 200; ++i) {
        const float v = l->IntensityAt(i * 0.05);
        // Asking twice for the same time must give the same value, so the flicker may not keep
        // state between calls.
        EXPECT_EQ(v, l->IntensityAt(i * 0.05));
        lo = std::min(lo, v), hi = std::max(hi, v);
    }
    // Flicker 0.5 may take away up to half of intensity 2 and adds nothing, so values stay between
    // 1 and 2.
    EXPECT_GE(lo, 1.f);
    EXPECT_LE(hi, 2.f);
    EXPECT_GT(hi - lo, 0.3f) << "it does flicker";
}

TEST(Render, OpaqueObjectsDrawNearToFarAndSeeThroughOnesAfterFarToNear) {
    Stage s;
    s.AddCamera("Eye", 0);
    s.AddMesh("Far", {0, 0, 20});
    s.AddMesh("Near", {0, 0, 3});
    // Alpha below 1 is what moves an object into the see-through group. Those blend over what is
    // already there, so the far glass at 12 must come before the near one at 4.
    s.AddMesh("GlassNear", {0.5f, 0, 4})->material.color.a = 0.5f;
    s.AddMesh("GlassFar", {0.5f, 0, 12})->material.color.a = 0.5f;
    s.Render();
    // The items are compared by sortKey, smallest first, because the draw order lives in the key
    // and not in the order of items().
    std::vector<std::pair<uint64_t, std::string>> order;
    for (const auto& item : s.frame.items())
        order.emplace_back(item.sortKey, item.renderer->gameObject().GetName());
    std::sort(order.begin(), order.end());
    std::vector<std::string> names;
    for (auto& [key, name] : order)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Near", "Far", "GlassFar", "GlassNear"}));
}

TEST(Render, TexturesLoadOncePerGpuAndAgainOnANewOne) {
    Stage s;
    s.AddCamera("Eye", 0);
    s.AddMesh("Crate", {0, 0, 5})->material.texture = "Textures/plaster";
    s.AddMesh("Plain", {1, 0, 5});
    s.Render();
    s.Render();
    EXPECT_EQ(s.gpu.textures, 1) << "asked once, for the one textured material";
    RecordingGpu fresh; // the context was lost and made again
    // Same world and builder, different GPU: the texture remembered for the old one must not be
    // reused. textureGpu records the serial of the GPU the texture was made on, which is how the
    // change is noticed.
    s.frame.Render(s.world.render(), 0, 640, 360, fresh);
    EXPECT_EQ(fresh.textures, 1);
    EXPECT_EQ(s.world.Find("Crate")->GetComponent<MeshRenderer>()->textureGpu, fresh.serial());
}

TEST(Render, TheNearestShadowCastingSpotOrDirectionalLightCastsTheShadows) {
    Stage s;
    s.AddCamera("Eye", 0);
    s.AddMesh("Crate", {0, 0, 5});
    s.AddMesh("Glass", {1, 0, 5})->material.color.a = 0.5f;
    s.AddMesh("Ghost", {-1, 0, 5})->castShadows = false;
    // About 44 degrees off the axis of NearSpot, so within its 120 degree cone, but far beyond its
    // range of 40. It must not count as a caster.
    s.AddMesh("FarAway", {0, 0, 500});
    s.Render();
    EXPECT_EQ(s.frame.stats().shadowLight, -1) << "no light casts shadows";
    EXPECT_FALSE(s.gpu.frame.shadows);

    Light* far = s.AddLight("FarSpot", {0, 5, -20}, 40, LightType::Spot);
    Light* near = s.AddLight("NearSpot", {0, 5, 0}, 40, LightType::Spot);
    s.AddLight("Lamp", {0, 1, 0}, 40)->shadows = false;
    for (Light* l : {far, near}) {
        l->shadows = true;
        l->spotAngle = 120;
        // NearSpot at height 5 then points straight at the crate, 5 ahead and 5 below. FarSpot
        // sees the crate too, 34 degrees off its axis and 25.5 away, so distance decides between
        // them.
        l->transform().SetLocalRotation(math::FromEuler(Vec3(45, 0, 0))); // down and ahead
    }
    s.Render();
    const auto& lights = s.world.render().lights();
    // -1 means no shadow light, so this must stop the test before the value is used as an index.
    ASSERT_GE(s.frame.stats().shadowLight, 0);
    EXPECT_EQ(lights[s.frame.stats().shadowLight], near);
    EXPECT_TRUE(s.gpu.frame.shadows);
    EXPECT_EQ(s.gpu.casters, 1u) << "only the opaque caster in the light's view";
    EXPECT_EQ(s.frame.stats().casters, 1u);
    // The drawn objects know which of their lights is the shadowing one.
    int marked = 0;
    // spotCos.z doubles as the flag for the shadowing light. Exactly one may carry it, or an
    // object would apply the shadow map to the wrong light or to none.
    for (int i = 0; i < s.gpu.last.lightCount; ++i)
        marked += s.gpu.last.lights[i].spotCos.z > 0.5f;
    EXPECT_EQ(marked, 1);

    near->SetEnabled(false);
    s.Render();
    // The index is read again after Render(), since the old one may no longer fit the list once a
    // light is disabled.
    EXPECT_EQ(lights[s.frame.stats().shadowLight], far);

    std::string problem;
    Light point;
    point.shadows = true;
    EXPECT_FALSE(point.Validate(problem)) << "point lights cast no shadows here";
}
