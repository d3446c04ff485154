// The player's walk flags on the first- and third-person bodies, and leaning the view.
#include <gtest/gtest.h>

#include "RoundWorld.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "game/player/PlayerAnimationComponent.h"
#include "game/player/Leaning.h"
#include "game/world/IHidingPlace.h"

using namespace game;

using namespace round_test;
using engine::input::Stick;

namespace {

// Read and the case tables fill this by position, so the order right, left, walking is part of the
// contract. The defaulted comparison lets one EXPECT_EQ check the three flags together.
struct Flags {
    bool right, left, walking;
    bool operator==(const Flags&) const = default;
};

Flags Read(const engine::anim::Animator& a) {
    return {a.GetBool("IsWalkingRight"), a.GetBool("IsWalkingLeft"), a.GetBool("IsWalking")};
}

std::ostream& operator<<(std::ostream& o, const Flags& f) {
    return o << "{right " << f.right << ", left " << f.left << ", walking " << f.walking << "}";
}

struct Body {
    // r is declared before the two pointers, so the level exists by the time this body runs. The
    // round must be running before the player's component is looked up. Both pointers refer to
    // objects in r's world and own nothing.
    Body() {
        r.UntilRunning();
        anim = r.player()->AnimationComponent();
        first = r.Get<engine::anim::Animator>("FPVModel");
    }
    // The stick stays held after the frame, so later frames keep seeing it until Release or
    // another Move.
    void Move(engine::Vec2 stick) {
        r.world->input().HoldStick(Stick::Move, stick);
        r.Frames(1);
    }
    void Release() {
        r.world->input().ReleaseStick(Stick::Move);
        r.Frames(1);
    }
    RoundWorld r;
    PlayerAnimationComponent* anim = nullptr;
    engine::anim::Animator* first = nullptr;
};

// A hiding place with no behaviour of its own: Use and Leave do nothing, so what a test sees comes
// from the player's side. The test must set holder before the player hides, since CameraHolder
// returns it as it is.
struct Closet : BaseBehaviour, IHidingPlace {
    engine::Transform* holder = nullptr;
    engine::Transform* CameraHolder() const override { return holder; }
    void Use() override {}
    void Leave() override {}
};

} // namespace

TEST(PlayerAnimation, TheStickSetsTheWalkFlagsForTheFrameItMovedIn) {
    struct Case {
        engine::Vec2 stick;
        Flags flags;
    };
    // The sign of x picks right or left, and a y other than zero means walking, backwards as well
    // as forwards.
    const Case cases[] = {
        {{0.5f, 0.5f}, {true, false, true}}, // diagonal: right and forward
        {{1, 0}, {true, false, false}},      // straight sideways is not walking
        {{-1, 0}, {false, true, false}},
        {{0, -1}, {false, false, true}},
    };
    Body b;
    ASSERT_NE(b.anim, nullptr);
    ASSERT_NE(b.first, nullptr);
    EXPECT_TRUE(b.anim->IsEnabledFirstPerson()) << "switched on by the spawn";
    EXPECT_FALSE(b.anim->IsEnabledThirdPerson()) << "no third-person body in this level";
    for (const Case& c : cases) {
        b.Move(c.stick);
        EXPECT_EQ(Read(*b.first), c.flags) << c.stick.x << ", " << c.stick.y;
        // Releasing between cases puts the flags back to false, so one left over from the previous
        // row cannot satisfy the next.
        b.Release();
        EXPECT_EQ(Read(*b.first), (Flags{false, false, false})) << "no move event: all written false";
    }
}

TEST(PlayerAnimation, HidingStopsTheWritingAndLeavingResumesIt) {
    Body b;
    Closet* closet = b.r.world->CreateObject("Closet")->AddComponent<Closet>();
    closet->holder = &closet->transform();
    b.Move({0, 1});
    ASSERT_TRUE(Read(*b.first).walking);
    b.r.player()->UseHidingPlace(closet);
    EXPECT_TRUE(b.anim->IsStopped);
    // The handler is called directly with a left push. Had it written, the flags would read left
    // only; the expected value is still the forward walk from before hiding.
    b.anim->OnInputMove({-1, 0});
    b.r.Frames(2);
    EXPECT_EQ(Read(*b.first), (Flags{false, false, true})) << "nothing written while hidden";
    b.r.player()->LeaveHidingPlace(closet);
    EXPECT_FALSE(b.anim->IsStopped);
    // Moving from held forward to straight right has to set one flag and clear another, so a stale
    // walking flag would show.
    b.Move({1, 0});
    EXPECT_EQ(Read(*b.first), (Flags{true, false, false})) << "written again once out";
}

namespace {

struct Lean {
    Lean() {
        r.UntilRunning();
        lean = r.Get<Leaning>("Head");
    }
    engine::input::Input& in() { return r.world->input(); }
    // The override lasts until it is cleared, so a trigger stays pulled across as many frames as
    // the test runs.
    void Trigger(const char* axis, float value) { in().SetAxisOverride(in().FindAxis(axis), value); }
    float Tilt() const { return engine::math::ToEuler(lean->transform().localRotation()).z; }
    RoundWorld r;
    Leaning* lean = nullptr;
};

} // namespace

TEST(Leaning, TriggersAndKeysTiltTheViewAndTheRightSideWins) {
    using engine::input::Key;
    struct Case {
        const char* name;
        const char* axis;
        Key key;
        bool withKey;
        float tilt;
    };
    // Key::A is only a filler where withKey is false. The last row holds both sides at once and
    // expects -10, not 0: the sides do not cancel out.
    const Case cases[] = {
        {"right trigger", "RightTrigger", Key::A, false, -10},
        {"X key", nullptr, Key::X, true, -10},
        {"left trigger", "LeftTrigger", Key::A, false, 10},
        {"Z key", nullptr, Key::Z, true, 10},
        {"right trigger and Z key", "RightTrigger", Key::Z, true, -10},
    };
    for (const Case& c : cases) {
        // A new level for each row starts the view upright and drops the previous row's trigger or
        // key.
        Lean l;
        ASSERT_NE(l.lean, nullptr);
        if (c.axis) l.Trigger(c.axis, 1);
        if (c.withKey) l.in().SetKey(c.key, true);
        l.r.Step(2);
        EXPECT_NEAR(l.Tilt(), c.tilt, 0.05f) << c.name;
        EXPECT_TRUE(l.lean->isLeaning) << c.name;
    }
}

TEST(Leaning, LettingGoEasesBackByFrameTimeTimesSmoothTime) {
    Lean l;
    l.Trigger("RightTrigger", 1);
    l.r.Step(2);
    l.in().ClearAxisOverride(l.in().FindAxis("RightTrigger"));
    // Taken after the override is cleared but before a frame runs, so this is still the full tilt:
    // about -10, which one frame brings to about -9.
    const float before = l.Tilt();
    l.r.Frames(1);
    // One frame of 0.02 s at 5 turns a tenth of the way back.
    EXPECT_NEAR(l.Tilt(), before * 0.9f, 0.01f);
    // The flag follows the input, not the angle: it is already false while the view is still
    // tilted.
    EXPECT_FALSE(l.lean->isLeaning);
    // A tenth off per frame never reaches zero exactly. From 10 it takes 66 frames to get below
    // 0.01, hence the tolerance.
    l.r.Step(3);
    EXPECT_NEAR(l.Tilt(), 0, 0.01f);
}

TEST(PlayerAnimation, AThirdPersonBodyStartsOffAndOnceOnWalksAndHidesWithTheFirst) {
    // The stairs level gives the player a third-person body too.
    RoundContent content({}, "StairsTest");
    // The world reads from content's directory, so content is declared first and outlives it.
    engine::World world(engine::WorldDef{.contentDir = content.dir, .seed = 1});
    std::string error;
    ASSERT_TRUE(world.scenes().LoadNow("StairsTest", &error)) << error;
    GameplayDirector* director = world.FindObjectOfType<GameplayDirector>(true);
    // The frame limit keeps a start sequence that never completes from hanging the test.
    for (int i = 0; i < 1000 && !director->IsGameRunning; ++i)
        world.Frame(kFrame);
    Player* player = director->GetPlayer();
    PlayerAnimationComponent* anim = player->AnimationComponent();
    engine::GameObject* third = anim->ThirdPersonModel();
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(anim->IsEnabledThirdPerson());
    EXPECT_FALSE(third->activeSelf());

    // Enabling the third-person body also activates its object, which hiding then switches off and
    // leaving switches on again.
    anim->SetIsEnabledThirdPerson(true);
    EXPECT_TRUE(third->activeSelf());
    world.input().HoldStick(Stick::Move, {-0.7f, 0.7f});
    world.Frame(kFrame);
    EXPECT_EQ(Read(*third->GetComponent<engine::anim::Animator>()), (Flags{false, true, true}));

    Closet* closet = world.CreateObject("Closet")->AddComponent<Closet>();
    closet->holder = &closet->transform();
    player->UseHidingPlace(closet);
    EXPECT_FALSE(third->activeSelf());
    player->LeaveHidingPlace(closet);
    EXPECT_TRUE(third->activeSelf());
    world.input().ReleaseStick(Stick::Move);
    world.Frame(kFrame);
    EXPECT_EQ(Read(*third->GetComponent<engine::anim::Animator>()), (Flags{false, false, false}));
}
