// The heads-up display through a round, and the pause menu it opens.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/round/TrapsManager.h"
#include "game/core/Extensions.h"
#include "game/core/bus/Messages.h"
#include "game/core/settings/SettingsManager.h"
#include "game/core/settings/UserSettings.h"
#include "game/flow/GameScene.h"
#include "game/core/text/LocalizationManager.h"
#include "game/player/InputController.h"
#include "game/round/RoundManagers.h"
#include "game/ui/Frontend.h"
#include "game/ui/HUDActionControls.h"
#include "game/ui/HUDInteractionControl.h"
#include "game/ui/HUDMessageControl.h"
#include "game/ui/HUDWorldControls.h"
#include "game/ui/InGameScreen.h"
#include "game/ui/PauseViews.h"
#include "game/world/AnimatedInteractiveObjects.h"
#include "support/TestLevel.h"

using namespace game;

namespace {

using namespace test;

// Runs a loaded round with the in-game screen and drives it the way a player or the game would:
// bus messages, button presses, keys and stepped frames. The checks then read which controls show,
// the door and player state, the time scale and the stored settings. Hud borrows the TestLevel, so
// the level is built first and must outlive it. Tests usually wait for UntilRunning before sending
// anything, because until then the HUD shows less than it does in play. Objects are found by their
// scene names, so renaming one in the level breaks the lookups here.
struct Hud {
    TestLevel& r;
    template <class T>
    T* Get(const char* name) const {
        return r.Get<T>(name);
    }
    // The interaction control keeps its object active and shows only while it holds an object.
    bool Shown(const char* name) const {
        if (std::string_view(name) == "Interaction")
            return r.Get<HUDInteractionControl>(name)->Interaction() != nullptr;
        return r.Get<GUIBehaviour>(name)->isActiveAndEnabled();
    }
    // The result follows the fixed order of this list, not the order in which things appeared, so
    // an expected vector has to keep the same order. Controls outside the list, such as TrapEscape
    // and HideControl, do not show up in it and are checked on their own.
    std::vector<std::string> Visible() const {
        std::vector<std::string> out;
        for (const char* n : {"Crosshair", "Message", "Interaction", "Drop", "Crouch", "Pause", "Attack"})
            if (Shown(n)) out.push_back(n);
        return out;
    }
    Frontend* frontend() const { return r.Get<Frontend>("Frontend"); }
    // The sender and the payload are separate: entering an object passes the object as sender and
    // the player as payload, while ItemTaken has no sender and carries the item as payload.
    void Send(MessageKey key, engine::Object* sender, const MessagePayload& payload = {}) const {
        Messages::In(*r.world)->Send(key, sender, payload);
    }
    // Presses the button of that name in one view or control.
    void Click(const char* parent, const char* button) const {
        auto* owner = r.Get<engine::Component>(parent);
        // Press is called on the button itself, with no pointer aimed at a screen position, so
        // these tests say nothing about layout. The name has to exist below the parent, since the
        // result is used at once.
        ComponentLookupExtensions::FindNamedInChildren<engine::ui::Button>(owner, button, true)->Press();
    }
};

using V = std::vector<std::string>;

TEST(InGameScreen, ShowsTheHudForEachMomentOfTheRound) {
    TestLevel r(RoundLevel().Scene(WithInGameScreen()));
    ASSERT_TRUE(r.loaded) << r.loadError;
    Hud h{r};
    // A single frame is enough for the controls to initialize but comes before the round is
    // running, which is the state the next check wants.
    r.Frames(1);
    EXPECT_EQ(h.Visible(), (V{"Crosshair"})) << "after initialization only the crosshair";
    r.UntilRunning();
    EXPECT_EQ(h.Visible(), (V{"Crosshair", "Crouch", "Pause"})) << "spawned, on touch";

    auto* door = r.Get<OpenableInteractiveObject>("Drawer");
    h.Send(MessageID::InteractiveObject::Enter, door, r.player());
    EXPECT_EQ(h.Visible(), (V{"Crosshair", "Interaction", "Crouch", "Pause"}));
    EXPECT_TRUE(h.Get<HUDCrosshairControl>("Crosshair")->IsInteractionShown());
    EXPECT_TRUE(r.Get<engine::ui::Button>("InteractButton")->gameObject().activeSelf());

    h.Send(MessageID::Player::ItemTaken, nullptr, door); // an item that is not storable
    EXPECT_TRUE(h.Shown("Drop"));

    // Hiding takes away the crosshair, interaction, drop and crouch controls but remembers which
    // of them were on. That is why Drop returns on leaving without a second ItemTaken.
    h.Send(MessageID::HidingPlace::Enter, nullptr);
    EXPECT_EQ(h.Visible(), (V{"Pause"})) << "inside a hiding place: the message and pause controls stay";
    h.Send(MessageID::HidingPlace::Leave, nullptr);
    EXPECT_EQ(h.Visible(), (V{"Crosshair", "Drop", "Crouch", "Pause"}))
        << "the interaction comes back empty until the sensor reports again";

    h.Send(MessageID::HidingPlace::Enter, nullptr);
    // Being caught between Enter and Leave is the point of this sequence: without the message,
    // Leave would bring back the crosshair, Drop and Crouch as it did above.
    h.Send(MessageID::Player::Paralyzed, nullptr);
    h.Send(MessageID::HidingPlace::Leave, nullptr);
    EXPECT_EQ(h.Visible(), V{}) << "caught while hidden: what was remembered is forgotten";
    // A new life starts from the same set as the first spawn. Drop stays away although the item
    // was taken earlier and no message said it was dropped.
    h.Send(MessageID::Player::Respawned, nullptr, r.player());
    EXPECT_EQ(h.Visible(), (V{"Crosshair", "Crouch", "Pause"}));

    h.Send(MessageID::Weapon::Armed, nullptr);
    EXPECT_TRUE(h.Shown("Attack"));
    h.Send(MessageID::Weapon::Disarmed, nullptr);
    EXPECT_FALSE(h.Shown("Attack"));
}

TEST(InGameScreen, AQuickDoubleTapUsesTheObjectOnceAndTheNextTapCountsAfterHalfASecond) {
    TestLevel r(RoundLevel().Scene(WithInGameScreen()));
    Hud h{r};
    r.UntilRunning();
    auto* door = r.Get<OpenableInteractiveObject>("Drawer");
    h.Send(MessageID::InteractiveObject::Enter, door, r.player());
    auto* button = r.Get<engine::ui::Button>("InteractButton");
    // The state is compared with this starting value instead of a fixed one. If the drawer starts
    // closed, the first press opens it, the second is ignored and the third closes it; had the
    // second counted, the drawer would be closed again at the first check.
    const bool before = door->IsOpen();
    button->Press();
    // Five frames keep the second press inside the half second in which taps are ignored, while
    // still letting the first one be handled.
    r.Frames(5);
    button->Press();
    // One and a half seconds is well past the 0.5 s limit, so the next press counts as a new tap.
    r.Step(1.5f);
    EXPECT_NE(door->IsOpen(), before) << "the second tap within 0.5 s is ignored";
    button->Press();
    r.Step(1.5f);
    EXPECT_EQ(door->IsOpen(), before);
}

TEST(InGameScreen, ALockedDoorGivesATouchPlayerItsControlAndReasonAndSaysOnceWhatTheKeyDid) {
    TestLevel r(RoundLevel().Scene(WithInGameScreen()));
    Hud h{r};
    r.UntilRunning();
    // The texts below are compared as literals, so the language has to be fixed before the door is
    // entered and its name is shown.
    LocalizationManager::Of(*r.world).Load("cn");
    auto* door = r.Get<OpenableInteractiveObject>("Door_Kitchen");
    h.Send(MessageID::InteractiveObject::Enter, door, r.player());
    auto* button = r.Get<engine::ui::Button>("InteractButton");
    EXPECT_TRUE(button->gameObject().activeSelf()) << "a control even though the door refuses";
    EXPECT_EQ(r.Get<engine::ui::Text>("TextItemName")->text, "Door");
    // The refused press leaves the door shut and puts the reason in the hint text of the
    // interaction control, not in the Message control that the second half checks.
    button->Press();
    r.Frames(1);
    EXPECT_FALSE(door->IsOpen());
    EXPECT_EQ(r.Get<engine::ui::Text>("TextHint")->text, "It is locked. You need a key.");

    auto* message = r.Get<HUDMessageControl>("Message");
    ASSERT_TRUE(r.Run("take Key_Kitchen"));
    ASSERT_TRUE(r.Run("use Door_Kitchen"));
    r.Frames(1);
    EXPECT_TRUE(door->IsOpen());
    EXPECT_TRUE(h.Shown("Message"));
    EXPECT_EQ(message->ShownText(), "Unlock");
    // This text serves as a marker. If closing the door announced anything, it would replace the
    // marker; checking only that the message is not \"Unlock\" would miss other texts.
    message->Show("something else", 10);
    ASSERT_TRUE(r.Run("use Door_Kitchen"));
    r.Frames(1);
    EXPECT_FALSE(door->IsOpen());
    EXPECT_EQ(message->ShownText(), "something else") << "closing an unlocked door says nothing";
}

TEST(InGameScreen, TheKnockedDownMessageShowsTheSecondsForFiveSeconds) {
    TestLevel r(RoundLevel()
                    .Settings([](json& s) { s["Messages"] = json::array(); }) // no timed messages
                    .Scene(WithInGameScreen()));
    Hud h{r};
    LocalizationManager::Of(*r.world).Load("de");
    r.UntilRunning();
    // The number in the payload is the count of seconds that fills the {0} in text 3, so the
    // player reads 30 here.
    h.Send(MessageID::Enemy::KnockedDown, nullptr, 30);
    auto* message = h.Get<HUDMessageControl>("Message");
    std::string expected = LocalizationManager::Of(*r.world).GetText(3);
    // The 3 is the length of \"{0}\". The loaded text must contain that placeholder, because
    // replace throws std::out_of_range when find returns npos.
    expected.replace(expected.find("{0}"), 3, "30");
    EXPECT_EQ(message->ShownText(), expected);
    EXPECT_TRUE(h.Shown("Message"));
    // The checks close in on the end from both sides: at 4.4 s the message is still steady, at 4.6
    // s it is fading, and at 5.1 s it is gone. The fade therefore belongs to the five seconds and
    // is not added after them.
    r.Step(4.4f);
    EXPECT_FALSE(message->IsFadingOut());
    r.Step(0.2f);
    EXPECT_TRUE(message->IsFadingOut());
    r.Step(0.5f);
    EXPECT_FALSE(h.Shown("Message"));
}

TEST(InGameScreen, ThePauseButtonPausesAndTheMenuStoresTheLookAndMusicOnResume) {
    TestLevel r(RoundLevel().Scene(WithInGameScreen()));
    Hud h{r};
    r.UntilRunning();
    h.Click("Pause", "PauseButton");
    auto* pause = r.Get<PauseView>("PauseView");
    ASSERT_TRUE(pause->IsOpened());
    EXPECT_EQ(r.world->time().timeScale, 0.f);
    EXPECT_EQ(h.frontend()->Opened(), (std::vector<View*>{pause}));

    pause->MusicVolume()->SetValue(0.3f);
    EXPECT_FLOAT_EQ(r.director()->MusicVolume(), 0.3f) << "the music changes at once";
    // The slider positions are fractions of the configured maximum, per axis. Position 0 is stored
    // as 0.01 of the maximum so the player can still turn, and position 0.5 as exactly half of it.
    pause->HorizontalLook()->SetValue(0.f);
    pause->VerticalLook()->SetValue(0.5f);
    // The look values are read back only after Resume, whereas the music was already checked while
    // the menu was open. Frames still run here although the time scale is 0.
    r.Frames(2);
    h.Click("PauseView", "ButtonResume");
    EXPECT_FALSE(pause->IsOpened());
    EXPECT_EQ(r.world->time().timeScale, 1.f);
    const engine::Vec2 max = SettingsManager::Of(*r.world).GameSettings().Player.TouchpadLookSensitivity.Max;
    const engine::Vec2 stored = UserSettings::GetLookSensitivity(*r.world);
    EXPECT_FLOAT_EQ(stored.x, 0.01f * max.x) << "never down to 0";
    EXPECT_FLOAT_EQ(stored.y, 0.5f * max.y);
    EXPECT_FLOAT_EQ(UserSettings::GetMusicVolume(*r.world), 0.3f);
}

TEST(InGameScreen, TheInvertLookSwitchesAreOffByDefaultAndTurnTheLookWhenStored) {
    TestLevel r(RoundLevel().Scene(WithInGameScreen()));
    Hud h{r};
    r.UntilRunning();
    InputController* input = r.director()->GetInputController();
    // Inversion is seen below as a change of sign, so the sensitivity has to start above zero;
    // with 0 neither sign check could tell anything.
    ASSERT_GT(input->GetLookSensitivity(), 0.f) << "nothing changes by default";
    h.Send(MessageID::HUD::PauseMenuRequest, nullptr);
    auto* pause = r.Get<PauseView>("PauseView");
    auto* invert = ComponentLookupExtensions::FindNamedInChildren<engine::ui::Toggle>(
        pause, "ToggleInvertLookHorizontal", true);
    EXPECT_FALSE(invert->isOn);
    invert->SetIsOn(true);
    h.Click("PauseView", "ButtonResume");
    // The flag picks the axis: false is horizontal and true is vertical. Only the horizontal
    // switch was touched, so the vertical one must still read as off.
    EXPECT_TRUE(UserSettings::GetInvertLook(*r.world, false));
    EXPECT_FALSE(UserSettings::GetInvertLook(*r.world, true));
    EXPECT_LT(input->GetLookSensitivity(), 0.f);
    // The reset has to do two things, clear the stored choice and turn the live controller back,
    // and the two checks after it cover one each.
    r.director()->ResetOptionsToDefault();
    EXPECT_FALSE(UserSettings::GetInvertLook(*r.world, false));
    EXPECT_GT(input->GetLookSensitivity(), 0.f);
}

TEST(InGameScreen, CameraShakeIsOnByDefaultAndTheSwitchStopsIt) {
    TestLevel r(RoundLevel().Scene(WithInGameScreen()));
    Hud h{r};
    r.UntilRunning();
    std::vector<engine::anim::Animator*> animators;
    r.world->FindObjectsOfType<engine::anim::Animator>(animators, true);
    engine::anim::Animator* camera = nullptr;
    // The camera's animator is recognized by its \"shake\" parameter and not by an object name. If
    // several animators had that parameter, the last one found would be used.
    for (engine::anim::Animator* a : animators)
        if (a->HasParameter("shake")) camera = a;
    ASSERT_NE(camera, nullptr);
    const int shake = camera->ParameterId("shake");
    r.player()->StartCameraShake(0.5f, 0);
    r.Frames(1);
    EXPECT_TRUE(camera->GetBool(shake)) << "shakes by default";
    // Gives the first shake time to end, so that the flag read at the bottom of the test reflects
    // only the second call, made with the switch off.
    r.Step(1.f);

    h.Send(MessageID::HUD::PauseMenuRequest, nullptr);
    auto* pause = r.Get<PauseView>("PauseView");
    auto* toggle =
        ComponentLookupExtensions::FindNamedInChildren<engine::ui::Toggle>(pause, "ToggleCameraShake", true);
    EXPECT_TRUE(toggle->isOn);
    toggle->SetIsOn(false);
    h.Click("PauseView", "ButtonResume");
    EXPECT_FALSE(UserSettings::GetCameraShake(*r.world));
    r.player()->StartCameraShake(0.5f, 0);
    r.Frames(1);
    EXPECT_FALSE(camera->GetBool(shake));
}

TEST(InGameScreen, LeavingFromThePauseKeepsTheMusicButDropsTheLookChange) {
    TestLevel r(RoundLevel().Scene(WithInGameScreen()));
    Hud h{r};
    r.UntilRunning();
    // Taken before the menu opens, so the last check also catches a change made by merely opening
    // it.
    const engine::Vec2 before = UserSettings::GetLookSensitivity(*r.world);
    h.Send(MessageID::HUD::PauseMenuRequest, nullptr);
    auto* pause = r.Get<PauseView>("PauseView");
    pause->MusicVolume()->SetValue(0.2f);
    pause->HorizontalLook()->SetValue(1.f);
    // This is the way out that skips Resume. The music had already taken effect when its slider
    // moved, but the look is kept only by resuming, so moving that slider to 1 must leave no
    // trace.
    h.Click("PauseView", "ButtonMainMenu");
    r.Frames(3);
    EXPECT_EQ(r.world->scenes().activeScene()->name(), "StartScreen");
    EXPECT_FLOAT_EQ(UserSettings::GetMusicVolume(*r.world), 0.2f);
    EXPECT_EQ(UserSettings::GetLookSensitivity(*r.world), before);
}

TEST(InGameScreen, ADesktopWindowGetsTheMenuThatFreesTheCursorUnlessTouchWasAsked) {
    for (const char* asked : {"", "touch"}) {
        SCOPED_TRACE(asked);
        // The controller has to be chosen in BeforeLoad, since the level picks its controls and
        // pause menu from it. An empty string leaves the choice to the platform, which for a
        // window means keyboard and mouse.
        TestLevel r(RoundLevel()
                        .Scene(WithInGameScreen())
                        .Untraced()
                        .Windowed()
                        .BeforeLoad([asked](engine::World& w) { w.platform().SetController(asked); }));
        ASSERT_TRUE(r.loaded) << r.loadError;
        engine::World& world = *r.world;
        for (int i = 0; i < 200; ++i)
            world.Frame(kFrame);
        Messages::In(world)->Send(MessageID::HUD::PauseMenuRequest, nullptr);
        auto* standalone = world.FindObjectOfType<StandalonePauseView>(true);
        auto* touch = world.FindObjectOfType<PauseView>(true);
        EXPECT_EQ(standalone->IsOpened(), std::string(asked).empty());
        EXPECT_EQ(touch->IsOpened(), !std::string(asked).empty());
        EXPECT_EQ(world.time().timeScale, 0.f);
        if (standalone->IsOpened()) {
            const auto cancel = world.input().FindButton("Cancel");
            // A tap holds the button for one frame and releases it for another, so that the next
            // tap is seen as a new press.
            auto tap = [&] {
                world.input().PressButton(cancel);
                world.Frame(kFrame);
                world.input().ReleaseButton(cancel);
                world.Frame(kFrame);
            };
            tap(); // within 0.1 s of real time: ignored
            EXPECT_TRUE(standalone->IsOpened());
            // The paused game has a time scale of 0, so the menu's 0.1 s lock can only run out in
            // real time. These frames, on top of the two of the first tap, carry it past that.
            for (int i = 0; i < 5; ++i)
                world.Frame(kFrame);
            tap();
            EXPECT_FALSE(standalone->IsOpened());
            EXPECT_EQ(world.time().timeScale, 1.f);
        }
    }
}

TEST(InGameScreen, HoldingDisarmFillsTheProgressLettingGoDrainsItAndAFullHoldFreesThePlayer) {
    TestLevel r(RoundLevel().Scene(WithInGameScreen()));
    Hud h{r};
    r.UntilRunning();
    ASSERT_TRUE(r.loaded) << r.loadError;
    Trap* trap = r.director()->GetTrapsManager()->SpawnTrap({4, 0, 4});
    ASSERT_NE(trap, nullptr);
    h.Send(MessageID::Trap::Triggered, trap);
    auto* escape = h.Get<HUDTrapEscapeControl>("TrapEscape");
    ASSERT_TRUE(escape->isActiveAndEnabled());
    // Half the trap's own duration is used so the test holds for whatever duration is configured:
    // holding for half of it should fill the progress to 0.5.
    const float half = trap->DisarmDuration() / 2;
    const auto disarm = r.world->input().FindButton("Disarm");
    r.world->input().PressButton(disarm);
    r.Step(half);
    EXPECT_NEAR(escape->Progress(), 0.5f, 0.02f);
    r.world->input().ReleaseButton(disarm);
    // Draining takes as long as filling did. The extra 0.1 s covers rounding to whole frames, and
    // the exact 0 afterwards shows that the progress stops there instead of going negative.
    r.Step(half + 0.1f);
    EXPECT_FLOAT_EQ(escape->Progress(), 0.f) << "drained back in the same time";
    EXPECT_TRUE(escape->isActiveAndEnabled());
    r.world->input().PressButton(disarm);
    // The earlier half hold has drained away, so the whole duration is needed again, plus 0.1 s
    // for frame rounding.
    r.Step(2 * half + 0.1f);
    EXPECT_FALSE(escape->isActiveAndEnabled()) << "a full hold despawns the trap and hides the control";
    r.world->input().ReleaseButton(disarm);
}

TEST(InGameScreen, TheHideControlEntersAndLeavesTheHidingPlaceOfItsArea) {
    TestLevel r(RoundLevel().Scene(WithInGameScreen()));
    Hud h{r};
    r.UntilRunning();
    std::vector<HidingPlace*> places;
    r.world->FindObjectsOfType<HidingPlace>(places, true);
    ASSERT_FALSE(places.empty());
    // The place travels as the sender and the control keeps it for its button. AreaLeave below
    // needs no sender, as there is just one current place to forget.
    h.Send(MessageID::HidingPlace::AreaEnter, places.front());
    auto* hide = h.Get<HUDHideControl>("HideControl");
    EXPECT_TRUE(hide->isActiveAndEnabled());
    EXPECT_EQ(hide->GetHidingPlace(), places.front());
    h.Send(MessageID::HidingPlace::AreaLeave, nullptr);
    EXPECT_FALSE(hide->isActiveAndEnabled());
}

// A death ends the hiding: the view goes back with the body, the wardrobe's control goes, and
// the next visit to the wardrobe offers to hide, not to leave.
TEST(InGameScreen, ADeathWhileHiddenEndsTheHiding) {
    TestLevel r(RoundLevel().Scene(WithInGameScreen()));
    Hud h{r};
    r.UntilRunning();
    Player* p = r.player();
    // Remembered while the player is in the open. Hiding moves the camera to another parent, and
    // the check after the death needs the original one to compare with.
    engine::Transform* head = p->Camera()->parent();
    auto* hide = h.Get<HUDHideControl>("HideControl");
    auto* hideImage = h.Get<engine::ui::Image>("ImageHide");
    auto* leaveImage = h.Get<engine::ui::Image>("ImageUnhide");
    const auto button = r.world->input().FindButton("Hide");
    // Puts the player in front of the wardrobe and waits up to a second for the control, so the
    // area is noticed by the level itself instead of through a message sent by the test. It
    // returns false if the control does not come up.
    const auto enterWardrobe = [&] {
        r.PlacePlayer({3, 0.05f, 6});
        return r.StepUntil(1, [&] { return hide->isActiveAndEnabled(); });
    };
    ASSERT_TRUE(enterWardrobe());
    r.world->input().PressButton(button);
    r.Frames(1);
    r.world->input().ReleaseButton(button);
    r.Frames(1);
    ASSERT_TRUE(p->IsHidden);
    ASSERT_TRUE(leaveImage->gameObject().activeSelf());
    // Damage equal to the present health is just enough to kill. No frame runs before the next two
    // checks, so the hiding must end within this call and not on a later update.
    p->TakeDamage(p->Health());
    EXPECT_FALSE(p->IsHidden);
    EXPECT_EQ(p->Camera()->parent(), head) << "the view leaves the wardrobe with the body";
    r.Messages();
    ASSERT_TRUE(r.StepUntil(4, [&] { return Count(r.Messages(), "player.respawned") > 0; }));
    EXPECT_FALSE(hide->isActiveAndEnabled()) << "no Leave control over the new life";
    r.UntilRunning();
    ASSERT_TRUE(enterWardrobe());
    EXPECT_TRUE(hideImage->gameObject().activeSelf());
    EXPECT_FALSE(leaveImage->gameObject().activeSelf());
}

TEST(InGameScreen, AMissingHudElementIsLoggedOnceNamingTheControl) {
    TestLevel r(RoundLevel().Scene(WithInGameScreen("TextItemName")));
    r.Frames(1);
    int lines = 0;
    // Both the control's name and the quoted element name must be in the same line, so other
    // logged messages are not counted. One match rules out silence as well as a repeat.
    for (const std::string& m : r.Messages())
        if (m.find("HUDInteractionControl") != std::string::npos &&
            m.find("\"TextItemName\"") != std::string::npos)
            ++lines;
    EXPECT_EQ(lines, 1);
    r.UntilRunning();
    Hud h{r};
    // The missing text must cost only itself: the interaction control still has to take the object
    // and show.
    h.Send(MessageID::InteractiveObject::Enter, r.Get<OpenableInteractiveObject>("Drawer"), r.player());
    EXPECT_TRUE(h.Shown("Interaction"));
}

} // namespace

namespace {

// Keyboard and mouse pause with Escape or P, in the menu that frees the cursor, and crouch with C;
// a window asked to play touch reads no keys.
TEST(InGameScreen, OnADesktopEscapeAndPPauseAndCCrouchesButTouchReadsNoKeys) {
    using engine::input::Key;
    // asked is the controller requested before loading, pause the key to try, and keys whether the
    // keyboard is expected to work, which also decides the cursor lock and which checks apply.
    struct Case {
        const char* asked;
        Key pause;
        bool keys;
    };
    for (const Case c : {Case{"", Key::Escape, true}, Case{"", Key::P, true}, Case{"touch", Key::P, false}}) {
        SCOPED_TRACE(testing::Message() << "'" << c.asked << "' " << static_cast<int>(c.pause));
        TestLevel r(RoundLevel()
                        .Scene(WithInGameScreen())
                        .Untraced()
                        .Windowed()
                        .BeforeLoad([&c](engine::World& w) { w.platform().SetController(c.asked); }));
        ASSERT_TRUE(r.loaded) << r.loadError;
        engine::World& world = *r.world;
        r.UntilRunning();
        r.Frames(2);
        EXPECT_EQ(world.input().cursorLocked(), c.keys) << "keyboard and mouse look with the cursor held";
        auto tap = [&](Key key) {
            world.input().SetKey(key, true);
            r.Frames(1);
            world.input().SetKey(key, false);
            r.Frames(1);
        };
        // Crouching is tried before the pause key, while the game is running and time advances.
        tap(Key::C);
        EXPECT_EQ(r.player()->IsCrouching, c.keys);
        tap(c.pause);
        auto* menu = world.FindObjectOfType<StandalonePauseView>(true);
        EXPECT_EQ(menu->IsOpened(), c.keys);
        EXPECT_FALSE(world.FindObjectOfType<PauseView>(true)->IsOpened());
        // With touch the check ends here: no menu opened, so there is nothing to close.
        if (!c.keys) continue;
        EXPECT_FALSE(world.input().cursorLocked());
        EXPECT_EQ(world.time().timeScale, 0.f);
        r.Frames(6); // past the menu's input lock
        tap(c.pause);
        EXPECT_FALSE(menu->IsOpened()) << "the same key closes it, and does not open it again";
        // A key handled by both the menu and the game could close the menu and then reopen it a
        // little later, so the state is checked again after a few more frames.
        r.Frames(3);
        EXPECT_FALSE(menu->IsOpened());
        EXPECT_TRUE(world.input().cursorLocked());
        EXPECT_EQ(world.time().timeScale, 1.f);
        r.director()->Scene()->FinishGame(false, true); // out to the menu, which needs the cursor
        r.Frames(2);
        EXPECT_FALSE(world.input().cursorLocked());
    }
}

} // namespace

// Another window coming in front pauses a running round, whatever the controls.
TEST(InGameScreen, LosingTheWindowsFocusPausesTheRound) {
    // Stands in for the platform's input and reports a lost focus on the first poll after the flag
    // is set. It clears the flag itself, so one loss is reported once and not on every frame.
    struct FocusLostOnce final : engine::input::Backend {
        // The flag belongs to the test and is only borrowed here, so no frame may poll this
        // backend once the flag is gone.
        bool* lose;
        explicit FocusLostOnce(bool* l) : lose(l) {}
        void Poll(engine::input::Input& input, long, double) override {
            if (*lose) input.NoteFocusLost();
            *lose = false;
        }
    };
    TestLevel r(RoundLevel().Scene(WithInGameScreen()).Untraced());
    ASSERT_TRUE(r.loaded) << r.loadError;
    engine::World& world = *r.world;
    r.UntilRunning();
    bool lose = false;
    world.input().SetBackend(std::make_unique<FocusLostOnce>(&lose));
    // Shows that swapping the backend does not pause anything by itself, so the menu opening later
    // can be put down to the focus.
    r.Frames(3);
    auto* menu = world.FindObjectOfType<PauseView>(true);
    EXPECT_FALSE(menu->IsOpened());
    lose = true;
    r.Frames(2);
    EXPECT_TRUE(menu->IsOpened());
    EXPECT_EQ(world.time().timeScale, 0.f);
}
