// The frontend's view stack, its initialization order, and the fading views stepped frame by frame.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/world/World.h"
#include "engine/trace/Trace.h"
#include "engine/ui/Graphic.h"
#include "game/ui/FadingView.h"
#include "game/ui/Frontend.h"

using namespace game;

namespace {

// Points to the running fixture's log between SetUp and TearDown. Outside that span it is null and
// Log writes nothing, so callbacks during the destruction of the world are harmless.
std::vector<std::string>* g_Log = nullptr;
void Log(const engine::Component& c, const char* what) {
    if (g_Log) g_Log->push_back(c.gameObject().GetName() + "." + what);
}

// Logs each hook under the name of its game object, so that one list shows the order across
// several views.
struct ViewA : View {
    void OnOpen() override { Log(*this, "open"); }
    void OnOpened() override { Log(*this, "opened"); }
    void OnClose() override { Log(*this, "close"); }
    void OnInitialize() override { Log(*this, "init"); }
};
// Adds nothing but a type of its own, which lets the frontend look it up separately from ViewA.
struct ViewB : ViewA {};
// A GUIBehaviour that is not a View, to show where such controls fall in the initialization order.
struct Hud : GUIBehaviour {
    void OnInitialize() override { Log(*this, "init"); }
};
struct Controller : BaseBehaviour, IScreenController {
    void Initialize(Frontend*) override { Log(*this, "init"); }
    void Deinitialize() override {}
};
// Opens up the fade settings of FadingTextView and counts the alpha calls. The override passes
// each call on, so the colours still change as they would without the count.
struct Banner : FadingTextView {
    int alphaCalls = 0;
    void OnAlphaChanged(float a) override {
        ++alphaCalls;
        FadingTextView::OnAlphaChanged(a);
    }
    // The colours run from transparent black to opaque white, so the alpha of the background
    // equals the progress of a fade-in and can be checked as a plain number.
    void Set(float fadeIn, float fadeOut, float autoClose) {
        m_FadeInDuration = fadeIn;
        m_FadeOutDuration = fadeOut;
        m_AutoCloseAfter = autoClose;
        m_FromColor = {0, 0, 0, 0};
        m_ToColor = {1, 1, 1, 1};
    }
    void SetBackground(engine::ui::Image* image) { m_Background = image; }
};

// The order of the members matters: the trace writes to out and the world holds a pointer to the
// trace, so each is declared before its user and destroyed after it.
struct FrontendTest : ::testing::Test {
    std::vector<std::string> log;
    std::ostringstream out;
    engine::Trace trace{out};
    engine::World world{{.contentDir = HORROR_CONTENT_DIR, .trace = &trace}};
    Frontend* frontend = nullptr;
    ViewA* a = nullptr;
    ViewB* b = nullptr;
    Banner* banner = nullptr;
    engine::ui::Image* background = nullptr;
    engine::ui::Text* text = nullptr;

    // Builds the hierarchy but does not initialize it, so that a test can still change a view or
    // the banner's times before calling Init.
    void SetUp() override {
        g_Log = &log;
        engine::GameObject* root = world.CreateObject("ui");
        frontend = root->AddComponent<Frontend>();
        // The controller comes first in the hierarchy but is initialized last.
        Child(root, "controller")->AddComponent<Controller>();
        Child(root, "hud")->AddComponent<Hud>();
        a = Child(root, "a")->AddComponent<ViewA>();
        b = Child(root, "b")->AddComponent<ViewB>();
        engine::GameObject* bannerObject = Child(root, "banner");
        banner = bannerObject->AddComponent<Banner>();
        background = bannerObject->AddComponent<engine::ui::Image>();
        text = Child(bannerObject, "label")->AddComponent<engine::ui::Text>();
        text->text = "Attempt";
        banner->SetBackground(background);
        // The defaults for the tests: 0.25 s in, 1 s out, and closing by itself after 5 s.
        banner->Set(0.25f, 1.f, 5.f);
    }
    void TearDown() override { g_Log = nullptr; }
    engine::GameObject* Child(engine::GameObject* parent, const char* name) {
        return world.CreateObject(name, &parent->transform());
    }
    // Clears the log after initializing, so that the tests compare only what their own calls
    // cause.
    void Init() {
        frontend->Initialize(nullptr);
        log.clear();
    }
    // At the default 0.05 s a step, 20 frames are one second.
    void Frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i)
            world.Frame(dt);
    }
    std::vector<View*> Opened() const { return frontend->Opened(); }
};

TEST_F(FrontendTest, InitializesViewsThenHudThenControllerAndStartsEveryViewClosed) {
    // Activated on purpose: the check below that the object is inactive then shows that Initialize
    // switched it off.
    a->SetActive(true);
    frontend->Initialize(nullptr);
    // The list holds no "a.close", so starting closed does not go through OnClose.
    EXPECT_EQ(log, (std::vector<std::string>{"a.init", "b.init", "hud.init", "controller.init"}));
    EXPECT_TRUE(frontend->IsReadyForActivation());
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_TRUE(frontend->Opened().empty());
    // A start scene has no director, so every touch-or-gamepad choice goes the touch way.
    EXPECT_EQ(frontend->ControllerType(), EControllerType::Unknown);
}

TEST_F(FrontendTest, PushStacksOnTopPopReopensTheOneBelowAndShowReplacesAll) {
    Init();
    frontend->Push<ViewA>();
    frontend->Push<ViewB>();
    EXPECT_EQ(Opened(), (std::vector<View*>{b, a}));
    // The one below stays open but is not drawn under the one on top.
    EXPECT_TRUE(a->IsOpened());
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_TRUE(b->gameObject().activeSelf());
    log.clear();
    frontend->Pop();
    // The view below never closed, yet opens again.
    EXPECT_EQ(log, (std::vector<std::string>{"b.close", "a.open", "a.opened"}));
    EXPECT_EQ(Opened(), (std::vector<View*>{a}));
    EXPECT_TRUE(a->IsOpened());
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_FALSE(b->IsOpened());

    log.clear();
    frontend->Show<ViewA>(); // already open: it closes with the rest and opens again
    EXPECT_EQ(log, (std::vector<std::string>{"a.close", "a.open", "a.opened"}));
    frontend->Push<ViewB>();
    frontend->Show<ViewB>();
    EXPECT_EQ(Opened(), (std::vector<View*>{b}));
    EXPECT_FALSE(a->IsOpened());

    frontend->Pop();
    frontend->Pop(); // on an empty list: nothing
    EXPECT_TRUE(Opened().empty());
}

TEST_F(FrontendTest, AViewLeavesTheListHoweverItClosesAndADoublePushLeavesOneEntry) {
    Init();
    frontend->Push<ViewA>();
    frontend->Push<ViewA>();
    EXPECT_EQ(Opened(), (std::vector<View*>{a, a}));
    EXPECT_TRUE(a->gameObject().activeSelf()) << "pushed over itself, still drawn";
    a->Close();
    EXPECT_EQ(Opened(), (std::vector<View*>{a}));
    frontend->Push<ViewB>();
    b->Close(); // closed by itself, not through the frontend
    EXPECT_EQ(Opened(), (std::vector<View*>{a}));
    frontend->CloseAllViews();
    EXPECT_TRUE(Opened().empty());
}

TEST_F(FrontendTest, LooksViewsUpByExactTypeButAsksDisplayedBySubclass) {
    Init();
    EXPECT_EQ(frontend->Show<ViewA>(), a);
    EXPECT_EQ(frontend->Show<FadingTextView>(), nullptr); // the banner is a subclass
    EXPECT_EQ(Opened(), (std::vector<View*>{a}));         // a failed lookup closes nothing
    EXPECT_FALSE(frontend->IsDisplayed<FadingTextView>());
    frontend->Push<Banner>();
    // The question accepts base classes, so an open Banner counts as a FadingTextView and as a
    // View, although Show above could not find it by its base type.
    EXPECT_TRUE(frontend->IsDisplayed<FadingTextView>());
    EXPECT_TRUE(frontend->IsDisplayed<View>());
    frontend->Close<Banner>();
    EXPECT_FALSE(frontend->IsDisplayed<FadingTextView>());
}

TEST_F(FrontendTest, TracesEveryViewOpeningAndClosing) {
    Init();
    frontend->Show<ViewA>();
    frontend->Show<ViewB>();
    frontend->Push<ViewA>(); // b stays open, hidden: the trace says so, as a picture shows it
    const std::string t = out.str();
    EXPECT_NE(t.find(R"("event":"hidden","view":)"), std::string::npos) << t;
    EXPECT_NE(t.find(R"("type":"ui","event":"opened","view":)"), std::string::npos) << t;
    EXPECT_NE(t.find(R"("event":"closed")"), std::string::npos) << t;
    EXPECT_NE(t.find(R"("object":"b")"), std::string::npos) << t;
}

TEST_F(FrontendTest, AFadeInReachesItsColourOneFrameAfterItsEndAndShowsTheText) {
    Init();
    frontend->Show<Banner>();
    // No frame has run yet: Show itself puts the starting colour on.
    EXPECT_EQ(background->color, (engine::Color{0, 0, 0, 0}));
    EXPECT_EQ(text->text, "Attempt");
    Frames(5); // 0.25 s: the parameter reaches 1 on the fifth step, the colour one step later
    EXPECT_TRUE(banner->IsFadingIn());
    // The sixth frame applies the final colour and ends the fade, which is why the flag was still
    // set after five.
    Frames(1);
    EXPECT_FALSE(banner->IsFadingIn());
    EXPECT_FLOAT_EQ(background->color.a, 1.f);
    EXPECT_FLOAT_EQ(text->color.a, 1.f);
}

TEST_F(FrontendTest, AZeroFadeInShowsTheEndColourAtOnceWithOneAlphaCall) {
    // Set before the view is shown, since a fade-in of zero takes effect during Show.
    banner->Set(0, 1.f, 0);
    Init();
    frontend->Show<Banner>();
    EXPECT_EQ(background->color, (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(banner->alphaCalls, 1);
    EXPECT_FALSE(banner->IsFadingIn());
    // More frames must add no alpha call, so no fade is left running.
    Frames(3);
    EXPECT_EQ(banner->alphaCalls, 1);
}

TEST_F(FrontendTest, AutoClosesAfterItsTimeUnlessZeroAndStaysOpenButVisibleWhilePaused) {
    struct Case {
        float autoClose, fadeOut;
        int frames;     // at 0.05 s
        bool openAfter; // still open after those frames
    };
    const Case cases[] = {
        {5.f, 1.f, 100, true},  // 5 s reached on the last frame: the fade-out only begins
        {5.f, 1.f, 122, false}, // 5 s, then 1 s of fade-out and the closing step
        {5.f, 0.f, 102, false}, // zero fade-out ends on its second step
        {0.f, 1.f, 400, true},  // never closes by itself, even after an opening with a timer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.autoClose << " " << c.fadeOut << " " << c.frames);
        banner->Set(0.25f, c.fadeOut, c.autoClose);
        Init();
        frontend->Show<Banner>();
        Frames(c.frames);
        EXPECT_EQ(banner->IsOpened(), c.openAfter);
        EXPECT_EQ(frontend->IsDisplayed<Banner>(), c.openAfter);
        frontend->CloseAllViews();
    }

    Init();
    frontend->Show<Banner>();
    world.time().timeScale = 0;
    Frames(200);
    // The close waits for the game; the fade runs in real time, so the paused player sees it.
    EXPECT_TRUE(banner->IsOpened());
    EXPECT_FLOAT_EQ(background->color.a, 1.f);
    EXPECT_FLOAT_EQ(text->color.a, 1.f);
}

TEST_F(FrontendTest, AFadeOutDuringTheFadeInSharesOneParameterAndTheFadeOutColourWins) {
    Init();
    frontend->Show<Banner>();
    Frames(2);
    // Closes with a fade while the fade-in, two of its five steps done, is still running.
    banner->Close(true);
    Frames(1);
    // The fade-in step ran first and moved the shared parameter, so the fade-out shows 0.2 in.
    EXPECT_FLOAT_EQ(background->color.a, 0.8f);
    EXPECT_TRUE(banner->IsFadingIn());
    EXPECT_TRUE(banner->IsFadingOut());
    // Two seconds, enough for both fades to end and the view to close.
    Frames(40);
    EXPECT_FALSE(banner->IsOpened());
}

} // namespace
