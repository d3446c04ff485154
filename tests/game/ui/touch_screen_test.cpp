// The round's interface as the levels lay it out, pressed where it is drawn: by a finger, or by the
// mouse of a desktop playing the touch controls, through the hit test the window uses.
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "game/ui/PauseViews.h"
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
