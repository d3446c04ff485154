// The focus: which control the direction keys reach (named neighbours, else the nearest one that
// way), the repeat while a key is held, Submit on the focused control, and the focus following
// presses and leaving controls that go away.
#include <gtest/gtest.h>

#include "engine/ui/Slider.h"
#include "ui_support.h"

using namespace uitest;

namespace {

// A B C        (top row, y 600)
// D E          (y 300)
//         F    (bottom right, y 100)
struct Grid : UiWorld {
    Button *a, *b, *c, *d, *e, *f;
    Grid() {
        a = AddButton("A", {200, 600});
        b = AddButton("B", {600, 600});
        c = AddButton("C", {1000, 600});
        d = AddButton("D", {200, 300});
        e = AddButton("E", {600, 300});
        f = AddButton("F", {1000, 100});
        Frames();
    }
    Button* ByName(char name) {
        Button* all[] = {a, b, c, d, e, f};
        return all[name - 'A'];
    }
};

} // namespace

TEST(UiFocus, TheNearestControlInADirectionScoresStraightAheadAndClose) {
    Grid g;
    struct Case {
        char from;
        MoveDirection dir;
        char expected; // 0 for none
    } cases[] = {
        {'A', MoveDirection::Right, 'B'}, {'A', MoveDirection::Down, 'D'}, {'B', MoveDirection::Down, 'E'},
        {'C', MoveDirection::Down, 'F'}, // straight below beats the nearer one off to the side
        {'E', MoveDirection::Right, 'F'}, {'D', MoveDirection::Up, 'A'},   {'A', MoveDirection::Left, 0},
        {'C', MoveDirection::Up, 0},
    };
    for (const Case& k : cases) {
        Selectable* next = g.ByName(k.from)->FindSelectable(k.dir);
        EXPECT_EQ(next ? next->gameObject().GetName()[0] : 0, k.expected) << k.from << " " << EnumName(k.dir);
    }
    // Controls that cannot take the focus are passed over.
    g.b->interactable = false;
    g.e->navigation = NavigationMode::None;
    EXPECT_EQ(g.a->FindSelectable(MoveDirection::Right), g.c);
    g.c->gameObject().AddComponent<CanvasGroup>()->interactable = false;
    EXPECT_EQ(g.a->FindSelectable(MoveDirection::Right), g.f) << "the only one left that way";
}

TEST(UiFocus, ExplicitNeighboursOverrideTheNearestAndNoneLeavesOnlyWhatIsNamed) {
    Grid g;
    g.a->navigation = NavigationMode::Explicit;
    g.a->selectOnRight = g.c;
    EXPECT_EQ(g.a->FindSelectable(MoveDirection::Right), g.c);
    EXPECT_EQ(g.a->FindSelectable(MoveDirection::Down), nullptr) << "no neighbour named below";
    g.c->interactable = false;
    EXPECT_EQ(g.a->FindSelectable(MoveDirection::Right), nullptr) << "a named neighbour must be usable";
}

TEST(UiFocus, TheDirectionAxesMoveTheFocusOnceThenRepeatWhileHeld) {
    UiWorld w;
    Button* row[6];
    for (int i = 0; i < 6; ++i)
        row[i] = w.AddButton(("R" + std::to_string(i)).c_str(), {100.f + 200.f * i, 360});
    w.Frames();
    w.ui().SetSelected(&row[0]->gameObject());

    // Held 0.7 s at 50 frames a second: at once, after the 0.5 s delay, then every 0.1 s.
    const input::AxisId x = w.in().FindAxis("Horizontal");
    w.in().SetAxisOverride(x, 1);
    w.Frames(35);
    EXPECT_EQ(w.SelectedName(), "R3");
    w.in().SetAxisOverride(x, 0.3f); // under half way counts as let go
    w.Frames();
    w.in().SetAxisOverride(x, 1);
    w.Frames();
    EXPECT_EQ(w.SelectedName(), "R4");
    w.in().ClearAxisOverride(x);
    w.Push("Horizontal", -1);
    w.Push("Vertical", 1); // nothing above: the focus stays
    EXPECT_EQ(w.SelectedName(), "R3");
    EXPECT_NE(w.TraceText().find(R"("type":"ui","event":"selected","path":"Canvas/R3")"), std::string::npos);
}

TEST(UiFocus, SubmitClicksTheFocusedControlOnlyWhenItCanBeUsed) {
    UiWorld w;
    int clicks = 0;
    Button* b = w.AddButton("Play", {640, 360}, &clicks);
    w.Frames();
    w.Tap("Submit");
    EXPECT_EQ(clicks, 0) << "nothing has the focus";
    b->Select();
    w.Tap("Submit");
    EXPECT_EQ(clicks, 1);
    b->interactable = false;
    w.Tap("Submit");
    EXPECT_EQ(clicks, 1);
}

TEST(UiFocus, PressesTakeTheFocusAndControlsThatGoAwayLetItGo) {
    UiWorld w;
    Button* a = w.AddButton("A", {200, 360});
    Button* b = w.AddButton("B", {600, 360});
    GameObject* back = w.Place("Back", {640, 100});
    back->AddComponent<Image>();
    w.Frames();

    w.ui().PointerDown(a->gameObject());
    EXPECT_EQ(w.SelectedName(), "A");
    EXPECT_TRUE(a->isPressed());
    w.ui().PointerUp(a->gameObject());
    EXPECT_FALSE(a->isPressed());
    w.ui().PointerDown(*back); // not a control: the focus goes
    EXPECT_EQ(w.SelectedName(), "(none)");

    b->Select();
    b->gameObject().SetActive(false);
    EXPECT_EQ(w.SelectedName(), "(none)");
    b->gameObject().SetActive(true);
    a->Select();
    w.world.Destroy(&a->gameObject());
    w.Frames(2);
    EXPECT_EQ(w.SelectedName(), "(none)");
    EXPECT_EQ(w.ui().selectables().size(), 1u);
}

TEST(UiFocus, AFocusedControlShowsItsStateInItsGraphicsTint) {
    UiWorld w;
    Button* b = w.AddButton("A", {200, 360});
    b->fadeDuration = 0;
    auto* image = b->gameObject().GetComponent<Image>();
    w.Frames();
    EXPECT_EQ(image->tint, b->normalColor);
    b->Select();
    EXPECT_EQ(image->tint, b->highlightedColor);
    w.ui().PointerDown(b->gameObject());
    EXPECT_EQ(image->tint, b->pressedColor);
    b->fadeDuration = 0.1f; // seconds of real time: it runs while the game is paused
    w.world.time().timeScale = 0;
    w.ui().PointerUp(b->gameObject());
    w.Frames(2, 0.02f);
    EXPECT_NE(image->tint, b->highlightedColor);
    w.Frames(4, 0.02f);
    EXPECT_EQ(image->tint, b->highlightedColor);
}

TEST(UiFocus, AFocusedSliderTakesTheKeysAlongItAndPassesTheOthersOn) {
    UiWorld w;
    GameObject* go = w.Place("Volume", {640, 400}, {300, 20});
    auto* s = go->AddComponent<Slider>();
    s->minValue = 0;
    s->maxValue = 10;
    s->value = 5;
    Button* below = w.AddButton("Back", {640, 200});
    w.Frames();
    s->Select();
    w.Push("Horizontal", 1);
    EXPECT_FLOAT_EQ(s->value, 6);
    w.Push("Horizontal", -1);
    w.Push("Horizontal", -1);
    EXPECT_FLOAT_EQ(s->value, 4);
    w.Push("Vertical", -1);
    EXPECT_EQ(w.ui().selected(), &below->gameObject());

    // With a neighbour named on its right, right goes there instead.
    s->navigation = NavigationMode::Explicit;
    s->selectOnRight = below;
    s->Select();
    w.Push("Horizontal", 1);
    EXPECT_FLOAT_EQ(s->value, 4);
    EXPECT_EQ(w.SelectedName(), "Back");
}
