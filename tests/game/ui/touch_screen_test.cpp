// The round's interface as the levels lay it out, pressed where it is drawn: by a finger, or by the
// mouse of a desktop playing the touch controls, through the hit test the window uses.
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "game/core/bus/Messages.h"
#include "game/ui/PauseViews.h"
#include "game/world/AnimatedInteractiveObjects.h"
#include "support/Screen.h"
#include "support/TestLevel.h"

using namespace game;
using namespace test;

namespace {

// The round's test level with the game level's interface, as the bot plays it.
Level WithLevelInterface() {
    Level l = RoundLevel();
    l.name = "BotRound";
    return l;
}

} // namespace

TEST(TouchScreen, TheTouchPauseMenuIsLeftByTappingResumeOrMainMenu) {
    for (const char* leave : {"ButtonResume", "ButtonMainMenu"}) {
        SCOPED_TRACE(leave);
        TestLevel r(WithLevelInterface());
        ASSERT_TRUE(r.loaded) << r.loadError;
        r.UntilRunning();
        Screen s(*r.world);
        s.Frame();
        s.Tap(s.Centre("ButtonPause"));
        auto* pause = r.Get<PauseView>("PauseView");
        ASSERT_TRUE(pause->IsOpened());
        s.Frames(10);
        // A slider still answers a finger, and its position is where the finger went down.
        const engine::Vec2 music = s.Centre("MusicVolumeSlider");
        s.Tap({music.x + 100, music.y});
        EXPECT_GT(pause->MusicVolume()->value, 0.6f);
        s.Tap(s.Centre(leave));
        s.Frames(3);
        if (std::string_view(leave) == "ButtonResume") {
            EXPECT_FALSE(pause->IsOpened());
            EXPECT_EQ(r.world->time().timeScale, 1.f);
        } else {
            EXPECT_EQ(r.world->scenes().activeScene()->name(), "StartScreen");
        }
    }
}

TEST(TouchScreen, AMouseClickIsAFingerOnTheHudOrInteractInTheWorldNeverBoth) {
    struct Case {
        const char* what;
        const char* control; // clicked near its centre; null: a spot of the look pad
        engine::Vec2 off;    // pixels from there
        bool locked;         // the cursor, as a desktop's own controls hold it
        bool opens;          // the drawer the player faces
    };
    const Case cases[] = {
        {"the Use control uses the object once", "ButtonInteract", {-40, -40}, false, true},
        {"the crouch control only crouches", "ButtonCrouch", {0, 0}, false, false},
        {"an empty spot looks, it does not use", nullptr, {900, 360}, false, false},
        {"with the cursor locked a click uses what the player faces", nullptr, {900, 360}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestLevel r(WithLevelInterface());
        r.UntilRunning();
        Screen s(*r.world);
        r.world->input().SetCursorLocked(c.locked);
        auto* drawer = r.Get<OpenableInteractiveObject>("Drawer");
        Messages::In(*r.world)->Send(MessageID::InteractiveObject::Enter, drawer, r.player());
        s.Frame();
        const bool before = drawer->IsOpen();
        const bool crouching = r.player()->IsCrouching;
        s.Click((c.control ? s.Centre(c.control) : engine::Vec2(0, 0)) + c.off);
        s.Frames(75);
        EXPECT_EQ(drawer->IsOpen(), c.opens ? !before : before);
        const bool crouches = c.control && std::string_view(c.control) == "ButtonCrouch";
        EXPECT_EQ(r.player()->IsCrouching, crouches ? !crouching : crouching);
    }
}
