// Cached world poses: every change above an object shows in its world pose, however the change is
// made and whatever was read before it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/world/World.h"

using engine::Mat4;
using engine::Quat;
using engine::Transform;
using engine::Vec3;

namespace {

// The world pose worked out from the local values alone, root first.
struct Expected {
    Mat4 matrix{1};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
};
Expected FromLocals(const Transform& t) {
    std::vector<const Transform*> chain;
    for (const Transform* p = &t; p; p = p->parent())
        chain.insert(chain.begin(), p);
    Expected e;
    for (const Transform* p : chain) {
        e.matrix = e.matrix * glm::translate(Mat4(1), p->localPosition()) *
                   glm::mat4_cast(p->localRotation()) * glm::scale(Mat4(1), p->localScale());
        e.rotation = e.rotation * p->localRotation();
        e.scale = e.scale * p->localScale();
    }
    return e;
}

void ExpectPose(const Transform& t) {
    const Expected e = FromLocals(t);
    const Vec3 p = t.position(), s = t.lossyScale(), probe = t.TransformPoint(Vec3(1, -2, 0.5f));
    const Vec3 want = Vec3(e.matrix * glm::vec4(1, -2, 0.5f, 1));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(p[i], e.matrix[3][i], 1e-4f) << "position axis " << i;
        EXPECT_NEAR(s[i], e.scale[i], 1e-5f) << "scale axis " << i;
        EXPECT_NEAR(probe[i], want[i], 1e-4f) << "transformed point axis " << i;
    }
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), e.rotation)), 1.f, 1e-5f);
}

TEST(Transform, CachedWorldPoseFollowsEveryChangeAboveIt) {
    engine::World world;
    Transform& root = world.CreateObject("root")->transform();
    Transform& mid = world.CreateObject("mid", &root)->transform();
    Transform& leaf = world.CreateObject("leaf", &mid)->transform();
    Transform& other = world.CreateObject("other")->transform();
    root.SetPosition(Vec3(1, 2, 3));
    mid.SetLocalPosition(Vec3(0, 1, 0));
    mid.SetLocalEulerAngles(Vec3(0, 30, 0));
    mid.SetLocalScale(Vec3(2, 1, 0.5f)); // uneven, so the order of scale and turn matters
    leaf.SetLocalPosition(Vec3(1, 0, 1));
    other.SetPosition(Vec3(-4, 0, 0));
    other.SetLocalEulerAngles(Vec3(10, 0, 0));

    struct Case {
        const char* change;
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"root moved", [&] { root.SetPosition(Vec3(5, 0, -1)); }},
        {"root turned", [&] { root.Rotate(Vec3(0, 0, 45)); }},
        {"root scaled", [&] { root.SetLocalScale(Vec3(1, 3, 1)); }},
        {"mid translated", [&] { mid.Translate(Vec3(0.5f, 0, 0)); }},
        {"mid turned in world", [&] { mid.SetRotation(engine::math::FromEuler(Vec3(0, -60, 20))); }},
        {"mid looks at a point", [&] { mid.LookAt(Vec3(10, 0, 10)); }},
        {"leaf's own position", [&] { leaf.SetPosition(Vec3(0, 0, 0)); }},
        {"mid moved under another parent", [&] { mid.SetParent(&other, false); }},
        {"leaf reparented keeping its pose", [&] { leaf.SetParent(&root, true); }},
        {"leaf back under mid", [&] { leaf.SetParent(&mid, false); }},
        {"mid made a root", [&] { mid.SetParent(nullptr, true); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.change);
        (void)leaf.position(); // the cache is warm before each change
        const Vec3 worldBefore = leaf.position();
        const bool keeps = std::string(k.change) == "leaf reparented keeping its pose";
        k.apply();
        ExpectPose(mid); // a read part way down must not leave the rest stale
        ExpectPose(leaf);
        if (keeps) {
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(leaf.position()[i], worldBefore[i], 1e-4f);
        }
    }
}

TEST(Transform, WatchedTransformsReachTheMovedListOnceEach) {
    engine::World world;
    Transform& root = world.CreateObject("root")->transform();
    Transform& a = world.CreateObject("a", &root)->transform();
    Transform& b = world.CreateObject("b", &a)->transform();
    Transform& quiet = world.CreateObject("quiet")->transform();
    a.Watch(0);
    b.Watch(1);
    quiet.Watch(2);
    world.ClearMovedTransforms();

    root.SetPosition(Vec3(1, 0, 0));
    root.SetPosition(Vec3(2, 0, 0)); // marked already: nothing more joins the list
    a.SetLocalPosition(Vec3(0, 1, 0));
    quiet.SetPosition(quiet.position()); // no change, no news
    EXPECT_EQ(world.movedTransforms(), (std::vector<Transform*>{&a, &b}));

    world.ClearMovedTransforms();
    EXPECT_TRUE(world.movedTransforms().empty());
    b.Unwatch();
    root.SetPosition(Vec3(3, 0, 0));
    EXPECT_EQ(world.movedTransforms(), (std::vector<Transform*>{&a}));
    // One that stops being watched while on the list leaves a hole, not a dangling entry.
    a.Unwatch();
    EXPECT_EQ(world.movedTransforms(), (std::vector<Transform*>{nullptr}));
    world.ClearMovedTransforms();
}

} // namespace
