// The start screen's rate-us prompt, its main-menu actions and the options dialog.
#include <gtest/gtest.h>

#include <limits>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/world/World.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Gpu.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiPass.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "game/core/settings/SettingsManager.h"
#include "game/core/settings/UserSettings.h"
#include "game/ui/Frontend.h"
#include "game/ui/GameOptionsView.h"
#include "game/ui/HintsView.h"
#include "game/ui/StartScreen.h"

using namespace game;

namespace {

using State = UserSettings::ERateUsState;

// A start scene built by hand. Prefs and the music flag have to be set between construction and
// Build, since Build adds the audio source and lets the views read the stored values. The pointers
// are null until then and refer to objects of world.
struct StartWorld {
    engine::World world{{.contentDir = HORROR_CONTENT_DIR}};
    Frontend* frontend = nullptr;
    StartScreen* screen = nullptr;
    RateUsView* rate = nullptr;
    bool music = false;
    GameOptionsView* options = nullptr;

    engine::GameObject* Child(engine::GameObject* parent, const char* name) {
        return world.CreateObject(name, &parent->transform());
    }
    void Build() {
        engine::GameObject* root = world.CreateObject("Frontend");
        frontend = root->AddComponent<Frontend>();
        engine::GameObject* screenObject = Child(root, "StartScreen");
        if (music) screenObject->AddComponent<engine::audio::AudioSource>();
        screen = screenObject->AddComponent<StartScreen>();
        Child(root, "MainMenu")->AddComponent<MainMenuView>();
        engine::GameObject* hints = Child(root, "Hints");
        hints->AddComponent<HintsView>();
        Child(hints, "TextControls")->AddComponent<engine::ui::Text>();
        engine::GameObject* rateObject = Child(root, "RateUs");
        rate = rateObject->AddComponent<RateUsView>();
        Child(rateObject, "ButtonLater")->AddComponent<engine::ui::Button>();
        engine::GameObject* optionsObject = Child(root, "Options");
        options = optionsObject->AddComponent<GameOptionsView>();
        Child(optionsObject, "Dropdown")->AddComponent<engine::ui::Dropdown>();
        Child(optionsObject, "TextDescription")->AddComponent<engine::ui::Text>();
        Child(optionsObject, "ToggleExtraLocks")->AddComponent<engine::ui::Toggle>();
        for (const char* name : {"ToggleInvertLookHorizontal", "ToggleInvertLookVertical",
                                 "ToggleCameraShake", "ToggleHoldToCrouch", "ToggleSubtitles"})
            Child(optionsObject, name)->AddComponent<engine::ui::Toggle>();
        for (const char* name : {"SliderFieldOfView", "SliderBrightness"})
            Child(optionsObject, name)->AddComponent<engine::ui::Slider>();
        // Comes last, when all objects and components exist. The tests look at the prompt right
        // after Build without running a frame, so whether it opens must be decided by the end of
        // this call.
        frontend->Initialize(nullptr);
    }
    const RateUsSettings& RateUs() { return SettingsManager::Of(world).GameSettings().RateUs; }
};

TEST(StartScreen, TheRateUsPromptComesWhenTheAttemptsReachTheLimit) {
    // dialog tells whether the prompt is open after Build, later whether its Later button is
    // active. The two are independent: later stays true where the prompt is closed, and turns
    // false once the prompt has been postponed.
    struct Case {
        const char* what;
        State state;
        int attempts, limit;
        bool dialog, later;
    };
    const Case cases[] = {
        {"first start: no dialog, the limit is set", State::NotSet, 0, 0, false, true},
        {"set, below the limit", State::Set, 4, 5, false, true},
        {"set, at the limit", State::Set, 5, 5, true, true},
        {"postponed once: no second postponing", State::Postponed, 12, 10, true, false},
        {"completed: never again", State::Completed, 100, 5, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartWorld w;
        // The stored attempts only grow: reach the limit, fix it there, then go on to the case's count.
        if (c.state == State::NotSet) {
            UserSettings::SetAttempts(w.world, c.attempts);
        } else {
            UserSettings::SetAttempts(w.world, c.limit);
            // The argument counts from the present total, so 0 puts the limit exactly at c.limit.
            UserSettings::SetRateUsAttemptsLimit(w.world, 0);
            UserSettings::SetRateUsState(w.world, c.state);
            // SetAttempts adds to the total: for 12 attempts with limit 10 the calls add 10, then
            // 2; for 4 with limit 5 the second call passes -1.
            UserSettings::SetAttempts(w.world, c.attempts - c.limit);
        }
        w.Build();
        EXPECT_EQ(w.rate->IsOpened(), c.dialog);
        EXPECT_EQ(w.rate->LaterButton()->gameObject().activeSelf(), c.later);
        // A first start has no limit to compare with; Build itself moves the state on to Set and
        // stores DisplayAfter as the limit, counted from 0 attempts.
        if (c.state == State::NotSet) {
            EXPECT_EQ(UserSettings::GetRateUsState(w.world), State::Set);
            EXPECT_EQ(UserSettings::GetRateUsAttemptsLimit(w.world), w.RateUs().DisplayAfter);
        }
    }
}

TEST(StartScreen, PostponingMovesTheLimitAndRatingEndsThePromptForGood) {
    StartWorld w;
    UserSettings::SetRateUsState(w.world, State::NotSet);
    // The limit is fixed while the total is still 0, so the 7 attempts that follow lie beyond it.
    UserSettings::SetRateUsAttemptsLimit(w.world, 0);
    UserSettings::SetAttempts(w.world, 7);
    w.Build();
    ASSERT_TRUE(w.rate->IsOpened());
    // Closes the prompt and counts the new limit from the present total. PostponeDays is added to
    // a number of attempts, so its unit here is attempts: 7 + PostponeDays.
    w.rate->Postpone();
    EXPECT_FALSE(w.rate->IsOpened());
    EXPECT_EQ(UserSettings::GetRateUsState(w.world), State::Postponed);
    EXPECT_EQ(UserSettings::GetRateUsAttemptsLimit(w.world), 7 + w.RateUs().PostponeDays);

    // Postpone has closed the view, so it is pushed again before rating. RateUs opens one URL,
    // completes the state and leaves no view open.
    w.frontend->Push<RateUsView>();
    w.rate->RateUs();
    EXPECT_EQ(UserSettings::GetRateUsState(w.world), State::Completed);
    EXPECT_EQ(w.world.platform().openedURLs().size(), 1u);
    EXPECT_TRUE(w.frontend->Opened().empty());
}

// Near the top of the int range the totals stop there: a postponed prompt keeps away for its
// attempts instead of coming straight back from a wrapped limit.
TEST(StartScreen, AttemptTotalsStopAtTheTopOfTheirRange) {
    constexpr int kTop = std::numeric_limits<int>::max();
    StartWorld first;
    // The total and the limit both stand at kTop - 3, so the prompt is due. Adding a PostponeDays
    // of more than 3 to that would overflow; the limit must stop at kTop instead.
    UserSettings::SetAttempts(first.world, kTop - 3);
    UserSettings::SetRateUsAttemptsLimit(first.world, 0);
    first.Build();
    ASSERT_TRUE(first.rate->IsOpened());
    first.rate->Postpone();
    EXPECT_EQ(UserSettings::GetRateUsAttemptsLimit(first.world), kTop);

    StartWorld next;
    // A second world with copied prefs plays the next start of the game. Its total is kTop - 3 and
    // its limit kTop, so the prompt is not due.
    for (const auto& [key, value] : first.world.prefs().values())
        next.world.prefs().Set(key, value);
    next.Build();
    EXPECT_FALSE(next.rate->IsOpened()) << "postponed: not due for a while";
    // From kTop - 3, the first three additions reach kTop and the last two must leave it there.
    for (int life = 0; life < 5; ++life)
        UserSettings::SetAttempts(next.world, 1);
    EXPECT_EQ(UserSettings::GetAttempts(next.world), kTop);
}

TEST(StartScreen, TheModeOpensTheOptionsWithItsDefaultAndReopeningKeepsTheChoice) {
    StartWorld w;
    UserSettings::SetDifficulty(w.world, EDifficulty::Hard); // an earlier visit's choice goes
    w.Build();
    const auto& difficulties = SettingsManager::Of(w.world).GameSettings().Difficulties;
    ASSERT_GE(difficulties.size(), 4u);
    w.screen->StartNormalMode();
    EXPECT_EQ(w.frontend->Opened(), (std::vector<View*>{w.options}));
    EXPECT_EQ(w.options->Dropdown()->value, 1);
    EXPECT_EQ(w.options->Dropdown()->options.size(), difficulties.size());
    EXPECT_EQ(UserSettings::GetDifficulty(w.world), difficulties[1].Type);

    w.options->Dropdown()->SetValue(3);
    w.options->ExtraLocks()->SetIsOn(true);
    w.screen->Back();
    w.screen->StartNormalMode();
    EXPECT_EQ(w.options->Dropdown()->value, 3) << "same mode: the choice stays";
    EXPECT_EQ(UserSettings::GetDifficulty(w.world), difficulties[3].Type);
    EXPECT_TRUE(UserSettings::GetExtraLocks(w.world));

    w.screen->Back();
    w.screen->StartDarkMode();
    EXPECT_EQ(w.options->Dropdown()->value, 2) << "another mode: its default again";
    EXPECT_EQ(UserSettings::GetDifficulty(w.world), difficulties[2].Type);
    // Invoke calls the listeners directly, without going through the dropdown's SetValue. An
    // unchecked -1 would index before the first difficulty.
    w.options->Dropdown()->onValueChanged.Invoke(-1); // no entry chosen: ignored
    EXPECT_EQ(UserSettings::GetDifficulty(w.world), difficulties[2].Type);
}

// The extras of the options dialog are stored as they change; left alone, nothing is written.
TEST(StartScreen, TheOptionsDialogStoresEachExtraAsItChanges) {
    StartWorld w;
    w.Build();
    w.screen->StartNormalMode();
    const OptionExtras& x = w.options->Extras();
    ASSERT_TRUE(x.fieldOfView && x.brightness && x.subtitles && x.holdToCrouch && x.cameraShake);
    EXPECT_FLOAT_EQ(x.fieldOfView->value, OptionExtras::kDefaultFieldOfView);
    EXPECT_TRUE(x.cameraShake->isOn);
    // Opening the dialog fills the controls with their defaults. That must not count as a change,
    // or the keys checked below would turn up in the prefs.
    w.screen->Back();
    for (const char* key : {"FieldOfView", "Brightness", "Subtitles", "HoldToCrouch", "CameraShake"})
        EXPECT_FALSE(w.world.prefs().HasKey(key)) << key;

    w.screen->StartDarkMode();
    x.subtitles->SetIsOn(true);
    EXPECT_TRUE(UserSettings::GetSubtitles(w.world)) << "at once, with no round to apply it to";
    x.fieldOfView->SetValue(75);
    x.brightness->SetValue(0.8f);
    x.invertLookHorizontal->SetIsOn(true);
    EXPECT_FLOAT_EQ(UserSettings::GetFieldOfView(w.world), 75.f);
    EXPECT_FLOAT_EQ(UserSettings::GetBrightness(w.world), 0.8f);
    EXPECT_TRUE(UserSettings::GetInvertLook(w.world, false));
    EXPECT_FALSE(w.world.prefs().HasKey("HoldToCrouch"));
    w.screen->Back();
    w.screen->StartDarkMode();
    EXPECT_FLOAT_EQ(x.fieldOfView->value, 75.f) << "reopened: the stored values";
    EXPECT_TRUE(x.subtitles->isOn);
}

TEST(StartScreen, EachSentenceOfADescriptionBecomesAParagraph) {
    // The space after a full stop becomes a line break. The stop at the very end has nothing after
    // it and adds none, so no empty paragraph appears.
    EXPECT_EQ(GameOptionsView::Paragraphs("He is slow. He stays down."), "He is slow.\nHe stays down.");
    EXPECT_EQ(GameOptionsView::Paragraphs("No stop at the end"), "No stop at the end");
    EXPECT_EQ(GameOptionsView::Paragraphs(""), "");
}

TEST(StartScreen, MusicFadesInAndOutAtOneUnitPerSecondAndTheDifficultiesReset) {
    StartWorld w;
    UserSettings::SetGameMode(w.world, EGameMode::Normal);
    UserSettings::SetDifficulty(w.world, EDifficulty::Hard);
    w.music = true;
    w.Build();
    EXPECT_EQ(UserSettings::GetDifficulty(w.world), EDifficulty::Easy)
        << "each visit starts from the defaults";
    auto* audio = w.screen->GetComponent<engine::audio::AudioSource>();
    // Starting from 0, 25 frames of 0.02 s make 0.5 s, so one unit per second gives 0.5; the
    // tolerance of 0.03 allows for one frame more or less.
    audio->volume = 0;
    for (int i = 0; i < 25; ++i)
        w.world.Frame(0.02f);
    EXPECT_NEAR(audio->volume, 0.5f, 0.03f);
    w.screen->StartGame(); // without a loading screen it is logged; the music still fades out
    // 60 frames are 1.2 s, more than the roughly 0.5 s needed from here, so the fade must also
    // stop at 0 and not go below.
    for (int i = 0; i < 60; ++i)
        w.world.Frame(0.02f);
    EXPECT_FLOAT_EQ(audio->volume, 0.f);
}

// A finger on the window: a tap goes to what the 2-D pass's hit test finds under it, down, up and
// click in one frame, as the window's own input delivers it.
class Finger final : public engine::input::Backend {
public:
    explicit Finger(const engine::ui::UiPass& pass) : m_Pass(pass) {}
    // Only notes the point; the hit test and the events come with the next Poll. A second tap
    // before that replaces the first.
    void Tap(engine::Vec2 pixels) { m_Tap = pixels, m_Pending = true; }
    std::string hit;

    // The pending flag is cleared first, so one tap is delivered once. hit becomes empty when
    // nothing lies under the point, and then no events go out.
    void Poll(engine::input::Input& input, long, double) override {
        using Kind = engine::input::UiAction::Kind;
        if (!m_Pending) return;
        m_Pending = false;
        hit = m_Pass.HitTest(m_Tap);
        if (!hit.empty())
            for (Kind kind : {Kind::PointerDown, Kind::PointerUp, Kind::Click})
                input.PushUiAction({kind, hit, true, m_Tap});
    }

private:
    const engine::ui::UiPass& m_Pass;
    engine::Vec2 m_Tap{0, 0};
    bool m_Pending = false;
};

// The start scene as it ships, drawn each frame so a tap finds its control by position.
struct ShippedStartScene {
    engine::World world{{.contentDir = HORROR_CONTENT_DIR}};
    engine::render::RecordingGpu gpu;
    engine::ui::UiPass pass;
    Finger* finger = nullptr;

    void Load() {
        auto backend = std::make_unique<Finger>(pass);
        finger = backend.get();
        world.input().SetBackend(std::move(backend));
        std::string error;
        // ASSERT_TRUE returns from the function it stands in, which has to be void, so this could
        // not sit in a constructor. Prefs that the scene should find at its start are written
        // before Load.
        ASSERT_TRUE(world.scenes().LoadNow("StartScreen", &error)) << error;
        Frames(100);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The world advances before it is drawn, so a tap taken in a frame is tested against
            // the picture of the one before; Load's 100 frames make sure that there is one.
            world.Frame(0.02f);
            pass.Render(world, 1280, 720, gpu);
        }
    }
    // At canvas units from the centre, y up, on the 1280 x 720 reference window; what it hit.
    std::string Tap(engine::Vec2 fromCentre) {
        // Window y grows downwards, hence the minus: {0, 80} becomes pixel (640, 280) and {420,
        // 290} becomes (1060, 70). The two frames that follow let Poll set hit before it is
        // returned.
        finger->Tap({640 + fromCentre.x, 360 - fromCentre.y});
        Frames(2);
        return finger->hit;
    }
    template <class T>
    T* View() {
        return world.FindObjectOfType<T>(true);
    }
};

// The sound options as the scene lays them out: a tap on a volume slider sets that volume at once
// (the setting and what is heard), the HRTF switch stores a choice, the rest stays unstored.
TEST(StartScreen, TheSoundOptionsAnswerAFingerWhereTheyAreDrawn) {
    ShippedStartScene s;
    s.Load();
    s.Tap({0, 80}); // normal mode: the options dialog
    s.Frames(30);
    // The slider is centred at x 175 and 320 wide, so it starts at 15; 32 units in are a tenth,
    // and the 192 used for the voices below are 0.6.
    EXPECT_EQ(s.Tap({175 - 160 + 32, -168}), "scene/Frontend/GameOptionsView/SliderMasterVolume"); // a tenth of the way along
    EXPECT_NEAR(UserSettings::GetMasterVolume(s.world), 0.1f, 0.05f);
    EXPECT_NEAR(s.world.audio().masterVolume(), UserSettings::GetMasterVolume(s.world), 1e-6);
    EXPECT_EQ(s.Tap({175 - 160 + 192, -236}), "scene/Frontend/GameOptionsView/SliderVoicesVolume");
    EXPECT_NEAR(s.world.audio().voicesVolume(), 0.6f, 0.05f);
    EXPECT_EQ(s.Tap({20, -54}), "scene/Frontend/GameOptionsView/ToggleHrtf/Checkmark");
    EXPECT_EQ(UserSettings::GetHrtf(s.world), 1) << "off as shown (no device here), so asked for";
    EXPECT_FALSE(s.world.prefs().HasKey("EffectsVolume"));
}

TEST(StartScreen, EveryRateUsPromptCanBeClosedByATapAndThenLeavesTheMenuFree) {
    constexpr engine::Vec2 kClose{420, 290}, kNormalMode{0, 80};
    const struct {
        const char* what;
        State before, after;
    } cases[] = {
        {"first prompt: closing postpones it", State::Set, State::Postponed},
        {"second prompt, Later hidden: closing ends it for good", State::Postponed, State::Completed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShippedStartScene s;
        // 40 attempts and a limit fixed at that same total make the prompt due as soon as the
        // scene starts, so both have to be stored before Load.
        UserSettings::SetAttempts(s.world, 40);
        UserSettings::SetRateUsAttemptsLimit(s.world, 0);
        UserSettings::SetRateUsState(s.world, c.before);
        s.Load();
        auto* rate = s.View<RateUsView>();
        ASSERT_TRUE(rate && rate->IsOpened());
        EXPECT_EQ(rate->LaterButton()->gameObject().activeSelf(), c.before == State::Set);
        // The tap lands on the prompt's own panel and not on the button beneath, so no mode
        // starts. The same point reaches ButtonNormalMode once the prompt is closed.
        EXPECT_EQ(s.Tap(kNormalMode), "scene/Frontend/RateUsView") << "the open prompt covers the menu";
        EXPECT_EQ(s.Tap(kClose), "scene/Frontend/RateUsView/ButtonClose");
        EXPECT_FALSE(rate->IsOpened());
        EXPECT_EQ(UserSettings::GetRateUsState(s.world), c.after);
        EXPECT_EQ(s.Tap(kNormalMode), "scene/Frontend/MainMenuView/ButtonNormalMode");
        EXPECT_TRUE(s.View<GameOptionsView>()->IsOpened()) << "the menu takes the tap";
    }
}

TEST(StartScreen, CancelClosesTheRateUsPromptAsItsCloseControlDoes) {
    ShippedStartScene s;
    UserSettings::SetAttempts(s.world, 40);
    UserSettings::SetRateUsAttemptsLimit(s.world, 0);
    UserSettings::SetRateUsState(s.world, State::Postponed);
    s.Load();
    auto* rate = s.View<RateUsView>();
    ASSERT_TRUE(rate && rate->IsOpened());
    // From Postponed, closing leads to Completed, as in the second case of the test above; here a
    // single frame has to be enough.
    s.world.input().PressButton(s.world.input().FindButton("Cancel"));
    s.Frames(1);
    EXPECT_FALSE(rate->IsOpened());
    EXPECT_EQ(UserSettings::GetRateUsState(s.world), State::Completed);
}

} // namespace
