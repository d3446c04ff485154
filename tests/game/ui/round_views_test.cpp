// The banner of each attempt, the result panels and the tutorial card in a real round.
#include <gtest/gtest.h>

#include "game/core/text/LocalizationManager.h"
#include "game/ui/Frontend.h"
#include "game/ui/RoundViews.h"
#include "support/Screen.h"
#include "support/TestLevel.h"

using namespace game;

namespace {

using namespace test;
using test::ui::Node;

// An interface for the round test level; drop names a child left out, to show a missing element.
Level WithInterface(const std::string& drop = "", std::function<void(json&)> settings = {}) {
    // The lambda holds its own copy of drop, so it stays valid however late the level builder runs
    // it. An empty drop, or a name that matches neither child, leaves the card whole.
    return RoundLevel().Settings(settings).Scene([drop](json& scene) {
        json card = json::array({Node("TextDescription", json::array({{{"type", "Text"}}})),
                                 Node("ImageButton", json::array({{{"type", "Image"}}}))});
        if (!drop.empty())
            for (auto it = card.begin(); it != card.end(); ++it)
                if ((*it)["name"] == drop) {
                    // erase invalidates the iterator, so the loop has to stop here; only the first
                    // child of that name goes.
                    card.erase(it);
                    break;
                }
        // The backdrop runs from clear to black at alpha 0.8, and that 0.8 is what a test below
        // reads back once the banner has opened. The label is a separate child, so its own alpha
        // can stay at 1.
        json banner = Node("RespawnView",
                           json::array({{{"type", "Image"}},
                                        {{"type", "RespawnView"},
                                         {"m_Background", "@banner"},
                                         {"m_FromColor", {0, 0, 0, 0}},
                                         {"m_ToColor", {0, 0, 0, 0.8}}}}),
                           json::array({Node("Label", json::array({{{"type", "Text"}}}))}));
        // This id is what "@banner" in m_Background refers to, which makes the Image on the
        // banner's own object its background. Change both together.
        banner["id"] = "banner";
        json frontend = Node(
            "Frontend", json::array({{{"type", "AudioSource"}}, {{"type", "Frontend"}}}),
            json::array({banner, Node("GameFailedView", json::array({{{"type", "GameFailedView"}}}),
                              json::array({Node("FailedText", json::array({{{"type", "Text"}, {"text", "Lost"}}}))})),
                         Node("GameFinishedView", json::array({{{"type", "GameFinishedView"}}})),
                         Node("TutorialView", json::array({{{"type", "TutorialView"}}}),
                              json::array({Node("Card", json::array({{{"type", "CanvasGroup"}}}), card)}))}));
        scene["objects"][0]["children"].push_back(frontend);
    });
}

// Looks an element up by object name on each call and caches nothing. It only refers to the level,
// so the TestLevel must outlive it.
struct Views {
    TestLevel& r;
    Frontend* frontend() const { return r.Get<Frontend>("Frontend"); }
    RespawnView* banner() const { return r.Get<RespawnView>("RespawnView"); }
    TutorialView* card() const { return r.Get<TutorialView>("TutorialView"); }
    std::string label() const { return r.Get<engine::ui::Text>("Label")->text; }
};

// Damage equal to the present health kills from whatever health is left. The 3.1 s that follow
// carry the round on to the next attempt, or to the failure panel when no attempt is left.
void Die(TestLevel& r) {
    r.player()->TakeDamage(r.player()->Health());
    r.Step(3.1f);
}

TEST(RoundViews, TheBannerShowsEachAttemptAndFadesOutAfterThreeSeconds) {
    TestLevel r(WithInterface());
    ASSERT_TRUE(r.loaded) << r.loadError;
    LocalizationManager::Of(*r.world).Load("de");
    Views v{r};
    r.Frames(3);
    ASSERT_TRUE(v.banner()->IsOpened());
    // Text 2 is the banner's pattern: {0} takes the attempt number and {1} the number of attempts,
    // both replaced by hand below to build the expected label.
    const std::string format = LocalizationManager::Of(*r.world).GetText(2);
    ASSERT_NE(format.find("{0}"), std::string::npos);
    EXPECT_NE(v.label().find('1'), std::string::npos) << v.label();
    // 3.2 s lands just past the 3 s mark, with the fade-out still running; 1.1 s more sees it
    // finished and the view closed.
    r.Step(3.2f);
    EXPECT_TRUE(v.banner()->IsFadeOutClosing) << "the director starts the closing fade-out at 3 s";
    r.Step(1.1f);
    EXPECT_FALSE(v.banner()->IsOpened());
    EXPECT_TRUE(v.frontend()->Opened().empty());

    Die(r);
    Die(r);
    r.Frames(2);
    EXPECT_EQ(r.director()->Attempt, 3);
    EXPECT_TRUE(v.banner()->IsOpened());
    std::string third = format;
    third.replace(third.find("{0}"), 3, "3");
    third.replace(third.find("{1}"), 3, "5"); // of the settings' five
    EXPECT_EQ(v.label(), third);
}

TEST(RoundViews, ABannerClosedDuringTheStartStaysClosedAndOpensCleanlyNextTime) {
    TestLevel r(WithInterface());
    Views v{r};
    r.Frames(3);
    v.frontend()->CloseAllViews(); // as a pause menu opening would
    r.Step(4.f);                   // the director's fade-out reaches the closed banner
    EXPECT_FALSE(v.banner()->IsOpened());
    v.frontend()->Show<RespawnView>();
    r.Step(0.5f);
    EXPECT_TRUE(v.banner()->IsOpened());
    EXPECT_FALSE(v.banner()->IsFadingOut()) << "an old fade-out must not hide the new banner";
    EXPECT_NEAR(v.banner()->Background()->color.a, 0.8f, 1e-5f);
    EXPECT_FLOAT_EQ(r.Get<engine::ui::Text>("Label")->color.a, 1.f) << "the words at full strength over the backdrop";
}

// What the 2-D pass drew over the last text of the frame: quads of any alpha.
size_t QuadsDrawnOverTheLastText(test::Screen& screen, engine::render::RecordingGpu& gpu, engine::World& world) {
    screen.pass().Render(world, 1280, 720, gpu);
    // Each text quad resets the count, so only visible quads after the last one remain: quad,
    // text, quad, clear quad gives 1. Alpha 0 does not count, and a frame without text counts all
    // its visible quads.
    size_t over = 0;
    for (const engine::render::Quad2D& q : gpu.drawn2D)
        if (q.texture == engine::render::RecordingGpu::kTextMark)
            over = 0;
        else if (q.color.w > 0)
            ++over;
    return over;
}

TEST(RoundViews, TheLastDeathShowsTheFailurePanelOverTheDeathFade) {
    TestLevel r(WithInterface("", [](json& s) { s["Attempts"] = 1; }));
    Views v{r};
    test::Screen screen(*r.world);
    engine::render::RecordingGpu gpu;
    r.UntilRunning();
    Die(r);
    EXPECT_TRUE(v.frontend()->IsDisplayed<GameFailedView>());
    EXPECT_FALSE(v.frontend()->IsDisplayed<RespawnView>());
    // The death fade is its own root, drawn after the frontend: black over the panel's text.
    r.Frames(2);
    EXPECT_EQ(QuadsDrawnOverTheLastText(screen, gpu, *r.world), 0u);
}

TEST(RoundViews, TheCardFadesOutBeforeANewTextAndContinuesFromWhereItWas) {
    TestLevel r(WithInterface());
    Views v{r};
    r.Frames(3);
    LocalizationManager::Of(*r.world).Load("de");
    TutorialView* card = v.card();
    v.frontend()->Show<TutorialView>();
    EXPECT_FALSE(v.banner()->IsOpened()) << "the card replaces the banner";
    TutorialData first, second;
    first.IconButton = "Icons/Jump";
    first.DescriptionID = 301;
    second.DescriptionID = 302;
    card->SetData(&first);
    // The figures fit steps of 0.04 at 0.02 s a frame: one at once and ten in 0.2 s make 11 x 0.04
    // = 0.44. The fall below goes the same way: 6 x 0.04 = 0.24 in 0.1 s, from 0.44 to 0.2.
    r.Step(0.2f); // the first raise comes at once, then one per frame
    EXPECT_NEAR(card->CardAlpha(), 0.44f, 1e-4f);
    auto* text = r.Get<engine::ui::Text>("TextDescription");
    EXPECT_EQ(text->text, LocalizationManager::Of(*r.world).GetText(301));
    EXPECT_TRUE(r.Get<engine::ui::Image>("ImageButton")->gameObject().activeSelf());

    card->SetData(&second); // mid fade-in: falls from there, then the new text
    r.Step(0.1f);
    EXPECT_NEAR(card->CardAlpha(), 0.2f, 1e-4f);
    EXPECT_EQ(text->text, LocalizationManager::Of(*r.world).GetText(301));
    // At that pace the remaining 0.2 is gone within half of this time; the new text has to wait
    // until the card is invisible.
    r.Step(0.2f);
    EXPECT_EQ(text->text, LocalizationManager::Of(*r.world).GetText(302));
    EXPECT_FALSE(r.Get<engine::ui::Image>("ImageButton")->gameObject().activeSelf()) << "no icon, no image";
    r.Step(1.f);
    EXPECT_FLOAT_EQ(card->CardAlpha(), 1.f);

    r.director()->Pause(true);
    // One frame passes under the pause before the card is emptied. Null data then asks for a
    // fade-out, which must wait until the pause ends.
    r.Frames(1);
    card->SetData(nullptr);
    r.Step(1.f);
    EXPECT_FLOAT_EQ(card->CardAlpha(), 1.f) << "a paused game holds the fade";
    r.director()->Pause(false);
    r.Step(1.f);
    EXPECT_FLOAT_EQ(card->CardAlpha(), 0.f);
    EXPECT_TRUE(card->IsOpened()) << "an empty card stays open, invisible";
}

TEST(RoundViews, AMissingElementIsLoggedOnceNamingTheViewAndTheCardStaysInert) {
    TestLevel r(WithInterface("TextDescription"));
    Views v{r};
    r.Frames(2);
    int lines = 0;
    // A message counts only when it names both the view and the quoted element. A total of 1 after
    // two frames means that the missing element is not logged again each frame.
    for (const std::string& m : r.Messages())
        if (m.find("TutorialView") != std::string::npos && m.find("\"TextDescription\"") != std::string::npos)
            ++lines;
    EXPECT_EQ(lines, 1);
    TutorialData first;
    first.DescriptionID = 301;
    v.frontend()->Show<TutorialView>();
    v.card()->SetData(&first);
    r.Step(1.f);
    EXPECT_FLOAT_EQ(v.card()->CardAlpha(), 1.f);
}

} // namespace
