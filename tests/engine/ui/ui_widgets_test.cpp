// The widgets' values and events: toggle groups, sliders, drop-down lists, timed fades, groups
// that stop controls or let pointers through, and widgets loaded from a scene file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Record.h"
#include "engine/data/SceneBuilder.h"
#include "engine/render/Gpu.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiPass.h"
#include "ui_support.h"

using namespace uitest;

namespace {

// Every value an event carried, in order.
template <class T>
struct Heard {
    // Kept in full rather than as a last value, so a test can check how often an event fired as
    // well as what it carried.
    std::vector<T> values;
    void On(T v) { values.push_back(v); }
    template <class E>
    void Listen(E& event) {
        // The lambda captures nothing, so the listener finds its Heard through the context
        // pointer. The event holds that bare address: a Heard must stay where it is, and outlive
        // the last time the event fires.
        event.Add(E::Of([](void* self, T v) { static_cast<Heard*>(self)->On(v); }, this));
    }
};

// Three toggles in one group, each with its own Heard, so a test can tell which toggle was told
// what. The two flags choose whether the group may be all off and whether T0 begins on.
struct Toggles : UiWorld {
    ToggleGroup* group = nullptr;
    Toggle* t[3] = {};
    Heard<bool> heard[3];
    explicit Toggles(bool allowSwitchOff, bool firstOn = true) {
        GameObject* g = Place("Choices", {640, 360}, {600, 200});
        group = g->AddComponent<ToggleGroup>();
        group->allowSwitchOff = allowSwitchOff;
        for (int i = 0; i < 3; ++i) {
            GameObject* go = Place(("T" + std::to_string(i)).c_str(), {200.f * i, 0}, {100, 40}, g);
            t[i] = go->AddComponent<Toggle>();
            auto* check = go->AddComponent<Image>();
            t[i]->graphic = check;
            // Written straight to the field before anyone listens, so the starting state does not
            // show up in heard.
            t[i]->isOn = firstOn && i == 0;
            t[i]->SetGroup(group);
            // Listening begins before the first frame, so a change the group makes when it starts
            // is recorded too. The strict group further down relies on this to see T0 told true.
            heard[i].Listen(t[i]->onValueChanged);
        }
        Frames();
    }
    // The bools add up as ints: 0 for all off, 1 for a group in its normal state.
    int OnCount() const { return t[0]->isOn + t[1]->isOn + t[2]->isOn; }
};

} // namespace

TEST(UiToggle, AGroupKeepsOneOnAndTellsEachToggleThatChanged) {
    Toggles g(false);
    g.ui().Click(g.t[1]->gameObject());
    EXPECT_TRUE(g.t[1]->isOn);
    EXPECT_FALSE(g.t[0]->isOn);
    EXPECT_EQ(g.heard[0].values, std::vector<bool>{false});
    EXPECT_EQ(g.heard[1].values, std::vector<bool>{true});
    EXPECT_EQ(g.group->ActiveToggle(), g.t[1]);

    g.ui().Click(g.t[1]->gameObject()); // the only one on stays on
    EXPECT_TRUE(g.t[1]->isOn);
    EXPECT_EQ(g.heard[1].values.size(), 1u);
    g.group->SetAllTogglesOff();
    EXPECT_EQ(g.OnCount(), 1) << "not allowed in this group";

    // Leaving out the notice does not leave out the group's rule: T2 goes on and T1 is still
    // turned off, so the count stays at 1.
    g.t[2]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(g.OnCount(), 1);
    EXPECT_TRUE(g.heard[2].values.empty());
    EXPECT_FALSE(g.t[1]->isOn);
    EXPECT_EQ(g.heard[1].values, std::vector<bool>{true}) << "without notifying, the group tells nobody";

    // The check mark shows the value.
    EXPECT_FLOAT_EQ(g.t[0]->graphic->tint.a, 1) << "faded off over 0.1 s of real time, not yet run";
    // Ten frames of 0.02 s make 0.2 s, twice the length of the fade, so both check marks have
    // settled.
    g.Frames(10);
    EXPECT_FLOAT_EQ(g.t[0]->graphic->tint.a, 0);
    EXPECT_FLOAT_EQ(g.t[2]->graphic->tint.a, 1);
}

TEST(UiToggle, AGroupThatAllowsAllOffLetsTheLastOneGoAndAGroupWithNoneOnStartsWithTheFirst) {
    Toggles open(true);
    open.ui().Click(open.t[0]->gameObject());
    EXPECT_EQ(open.OnCount(), 0);
    open.t[1]->SetIsOn(true);
    // T2 hears true here and false from SetAllTogglesOff below, which this group obeys because
    // allowSwitchOff is set.
    open.t[2]->SetIsOn(true);
    open.group->SetAllTogglesOff();
    EXPECT_EQ(open.OnCount(), 0);
    EXPECT_EQ(open.heard[2].values, (std::vector<bool>{true, false}));

    // Nothing is on and the group may not be all off, so the frame run in the constructor has to
    // settle it. Unlike SetIsOnWithoutNotify, this change is told to the toggle's listeners.
    Toggles strict(false, false);
    EXPECT_TRUE(strict.t[0]->isOn) << "a group that must keep one on turns the first on when it starts";
    EXPECT_EQ(strict.heard[0].values, std::vector<bool>{true});

    // Leaving the group frees a toggle from it.
    strict.t[0]->SetGroup(nullptr);
    // Inside the group this would have turned T0 off. T0 can then be switched off itself as well,
    // since the rule that one stays on no longer covers it.
    strict.t[1]->SetIsOn(true);
    EXPECT_TRUE(strict.t[0]->isOn);
    strict.t[0]->SetIsOn(false);
    EXPECT_FALSE(strict.t[0]->isOn);
}

TEST(UiSlider, ValuesAreClampedRoundedAndOnlyChangesAreTold) {
    UiWorld w;
    GameObject* go = w.Place("Volume", {640, 360}, {400, 20});
    auto* s = go->AddComponent<Slider>();
    GameObject* fill = w.Place("Fill", {0, 0}, {0, 0}, go);
    // The slider shows its value by moving this rect's anchors, so the fill can have no size of
    // its own and the test reads anchorMax further down.
    s->fillRect = fill->GetComponent<RectTransform>();
    s->minValue = -2;
    s->maxValue = 8;
    s->value = 30; // as loaded: the slider brings it in range when enabled
    Heard<float> heard;
    // Added before the first frame, so the empty list checked below proves that bringing 30 down
    // to 8 on load is silent.
    heard.Listen(s->onValueChanged);
    w.Frames();
    EXPECT_FLOAT_EQ(s->value, 8);
    EXPECT_TRUE(heard.values.empty());

    struct Case {
        bool whole;
        // The range is -2 to 8. Without rounding, 3.25 is kept and -9 stops at -2; with whole
        // numbers, 3.4 goes to 3, 3.6 to 4, and 100 stops at 8.
        float set, expected;
    } cases[] = {{false, 3.25f, 3.25f}, {false, -9, -2}, {true, 3.4f, 3}, {true, 3.6f, 4}, {true, 100, 8}};
    // The cases share one slider and run in order. The value goes from 8 to 3.25, -2, 3, 4 and 8,
    // a change each time, which is why five events are expected. Reordering them could make two
    // neighbours equal and drop an event.
    for (const Case& k : cases) {
        s->wholeNumbers = k.whole;
        s->SetValue(k.set);
        EXPECT_FLOAT_EQ(s->value, k.expected) << k.set;
    }
    EXPECT_EQ(heard.values, (std::vector<float>{3.25f, -2, 3, 4, 8}));
    s->SetValue(8);
    EXPECT_EQ(heard.values.size(), 5u) << "no change, no event";

    // In a range of -2 to 8, the value 3 lies (3 + 2) / 10 = 0.5 of the way along, and the fill's
    // right anchor takes the same number.
    s->SetValue(3);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.5f);
    EXPECT_FLOAT_EQ(s->fillRect->anchorMax.x, 0.5f);
    // The value 3 lies below the new range and moves up to 5. Unlike the correction made on load,
    // this one is told to listeners.
    s->SetRange(5, 6); // the value follows the range
    EXPECT_FLOAT_EQ(s->value, 5);
    EXPECT_FLOAT_EQ(heard.values.back(), 5);
    // With both ends at 4 the usual (value - min) / (max - min) would be 0 / 0, so this case needs
    // its own answer.
    s->SetRange(4, 4);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0) << "an empty range";
}

TEST(UiSlider, APressAndADragPutTheValueUnderThePointer) {
    UiWorld w;
    // 440..840 across on a 1280 x 720 window, so window pixels are canvas units with y flipped.
    auto* s = w.Place("Volume", {640, 360}, {400, 20})->AddComponent<Slider>();
    // With the minimum left at 0, the press at 540 gives (540 - 440) / 400 = 0.25, so 25. The
    // first drag, to 700, would give 65, and the one to 940 lies beyond the right end at 840.
    s->maxValue = 100;
    std::string error;
    ASSERT_TRUE(input::LoadScriptText(w.world, R"([
        {"frame": 2, "pointerDown": "Canvas/Volume", "at": [540, 360]},
        {"frame": 3, "drag": [700, 355]}, {"frame": 3, "drag": [940, 350]},
        {"frame": 4, "pointerUp": "Canvas/Volume", "at": [940, 350]}, {"frame": 5, "drag": [440, 360]},
        {"frame": 6, "click": "Canvas/Volume"}])",
                                      "drag.json", error))
        << error;
    Heard<float> heard;
    heard.Listen(s->onValueChanged);
    // The script counts frames from 1, so two frames carry out the press and stop just before the
    // drags.
    w.Frames(2);
    EXPECT_FLOAT_EQ(s->value, 25);
    w.Frames();
    EXPECT_FLOAT_EQ(s->value, 100) << "past the end: the maximum";
    EXPECT_EQ(heard.values, (std::vector<float>{25, 100}))
        << "two moves in one frame count as where they ended";
    // Frames 4 to 6 hold the release, a drag to the left end and a click with no place. If the
    // slider still followed the pointer after the release, that drag would bring it to 0.
    w.Frames(3);
    EXPECT_FLOAT_EQ(s->value, 100) << "a drag after the release, or a click without a place, moves nothing";
}

namespace {

// A drop-down list with an inactive template: List / Item (a toggle) / Label.
constexpr const char* kDropdownScene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
  "children": [
    {"name": "Difficulty", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [640, 500],
        "sizeDelta": [300, 40]},
       {"type": "Image"},
       {"type": "Dropdown", "template": "Canvas/Difficulty/List", "captionText": "Canvas/Difficulty/Caption",
        "itemText": "Canvas/Difficulty/List/Item/Label", "itemImage": "Canvas/Difficulty/List/Item/Icon",
        "value": 1, "options": [{"text": "Easy"}, {"text": "Normal"}, {"text": "Hard", "image": "skull"}]}],
     "children": [
       {"name": "Caption", "components": [{"type": "Text"}]},
       {"name": "List", "active": false, "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 1],
           "sizeDelta": [0, 200]}],
        "children": [{"name": "Item", "components": [
           {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
            "sizeDelta": [0, 40]},
           {"type": "Image"}, {"type": "Toggle"}],
          "children": [{"name": "Label", "components": [{"type": "Text"}]},
                       {"name": "Icon", "components": [{"type": "Image"}]}]}]}]},
    {"name": "Cover", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [640, 420],
        "sizeDelta": [300, 120]},
       {"type": "Image"}]},
    {"name": "Back", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [640, 100]},
       {"type": "Image"}, {"type": "Button"}]}]}]})";

// Loads the drop-down scene in place of the plain canvas and records what the list's control
// reports. Items and Caption read back what a player would see.
struct Lists : UiWorld {
    Dropdown* d = nullptr;
    Heard<int> heard;
    Lists() {
        // The loaded scene brings its own object named Canvas, and its paths start with that name.
        // The old one goes first, with a frame run before the new one is built, so the name has
        // one meaning.
        world.Destroy(canvas);
        Frames();
        std::vector<GameObject*> roots;
        std::string error;
        // EXPECT rather than ASSERT, because the ASSERT macros return from the enclosing function,
        // which a constructor does not allow.
        EXPECT_TRUE(SceneBuilder::BuildSceneText(world, kDropdownScene, "menu.json", roots, error)) << error;
        SceneBuilder::Place(world, *world.scenes().activeScene(), roots);
        // The base helpers put new widgets under canvas, so it must point at the loaded one
        // instead of the destroyed one.
        canvas = roots[0];
        d = world.Find("Difficulty")->GetComponent<Dropdown>();
        heard.Listen(d->onValueChanged);
        Frames();
    }
    // The items of the open list, in order.
    std::vector<std::string> Items() {
        std::vector<std::string> names;
        // A closed control has no list object, so the result is empty.
        if (!d->list()) return names;
        std::vector<Toggle*> toggles;
        // The open list still contains the template's own inactive Item. The three names the first
        // test expects show that this search passes over it.
        d->list()->GetComponentsInChildren(toggles);
        for (Toggle* t : toggles)
            names.push_back(t->gameObject().GetName() + (t->isOn ? " *" : ""));
        return names;
    }
    std::string Caption() { return d->captionText->text; }
};

} // namespace

TEST(UiDropdown, ClickingOpensOneItemPerOptionAndChoosingOneSetsTheValueAndCloses) {
    Lists l;
    EXPECT_EQ(l.Caption(), "Normal");
    l.ui().Click(l.d->gameObject());
    // The star marks the toggle that is on, here the option at index 1, which the scene gives as
    // the starting value.
    EXPECT_EQ(l.Items(), (std::vector<std::string>{"Item 0: Easy", "Item 1: Normal *", "Item 2: Hard"}));
    EXPECT_EQ(l.SelectedName(), "Item 1: Normal") << "the chosen item has the focus";
    EXPECT_FALSE(l.d->list()->transform().FindPath("Item")->gameObject().activeSelf())
        << "the template's own item stays hidden";
    auto* label = l.d->list()->transform().FindPath("Item 2: Hard/Label")->gameObject().GetComponent<Text>();
    EXPECT_EQ(label->text, "Hard");
    EXPECT_FLOAT_EQ(l.d->list()->GetComponent<RectTransform>()->sizeDelta.y, 120) << "three items of 40";
    auto* icon = l.d->list()->transform().FindPath("Item 2: Hard/Icon")->gameObject().GetComponent<Image>();
    EXPECT_EQ(icon->sprite, "skull");
    // The item keeps its Icon object, with the Image on it switched off, so the path still
    // resolves for options that have no picture.
    EXPECT_FALSE(
        l.d->list()->transform().FindPath("Item 0: Easy/Icon")->gameObject().GetComponent<Image>()->enabled())
        << "an option without a picture hides the item's";

    l.ui().Click(l.d->list()->transform().FindPath("Item 2: Hard")->gameObject());
    EXPECT_EQ(l.d->value, 2);
    EXPECT_EQ(l.Caption(), "Hard");
    EXPECT_EQ(l.heard.values, std::vector<int>{2});
    EXPECT_FALSE(l.d->isExpanded());
    EXPECT_EQ(l.SelectedName(), "Difficulty") << "the focus comes back to the list's control";
    // isExpanded is false straight after the click, while the list object itself is looked for
    // after a frame has passed.
    l.Frames();
    EXPECT_EQ(l.world.Find("List (open)"), nullptr);

    // Choosing the option already chosen closes the list and tells nobody.
    l.ui().Click(l.d->gameObject());
    l.ui().Click(l.d->list()->transform().FindPath("Item 2: Hard")->gameObject());
    EXPECT_FALSE(l.d->isExpanded());
    EXPECT_EQ(l.heard.values.size(), 1u);
}

TEST(UiDropdown, TheFocusOpensWalksAndChoosesAndCancelOrAPressOutsideClosesWithoutAChange) {
    Lists l;
    l.d->Select();
    // A tap runs two frames, one held and one released, so the Submit that opens the list has been
    // let go before the next input.
    l.Tap("Submit");
    ASSERT_TRUE(l.d->isExpanded());
    l.Push("Vertical", -1);
    EXPECT_EQ(l.SelectedName(), "Item 2: Hard");
    l.Push("Vertical", -1);
    EXPECT_EQ(l.SelectedName(), "Item 2: Hard") << "the focus stays in the list";
    // Each Push lets the axis go again, so it counts as one step. From Hard, two steps up pass
    // Normal and reach Easy, index 0, which Submit then chooses.
    l.Push("Vertical", 1);
    l.Push("Vertical", 1);
    l.Tap("Submit");
    EXPECT_EQ(l.d->value, 0);
    EXPECT_EQ(l.heard.values, std::vector<int>{0});

    // Choosing gave the focus back to the control, so Submit opens the list again without another
    // Select.
    l.Tap("Submit");
    // The focus moves from Easy to Normal, yet the value stays 0 after Cancel: walking the list
    // changes nothing until an item is chosen.
    l.Push("Vertical", -1);
    l.Tap("Cancel");
    EXPECT_FALSE(l.d->isExpanded());
    EXPECT_EQ(l.d->value, 0);
    EXPECT_EQ(l.SelectedName(), "Difficulty");

    int backClicks = 0;
    l.world.Find("Back")->GetComponent<Button>()->onClick.Add(
        UiEvent<>::Of([](void* n) { ++*static_cast<int*>(n); }, &backClicks));
    l.Tap("Submit");
    // Down, up and click are what one press of the pointer is made of. The down closes the list,
    // and the click that belongs to it must not reach Back. A later click does, so just one is
    // held back.
    l.ui().PointerDown(*l.world.Find("Back"));
    l.ui().PointerUp(*l.world.Find("Back"));
    l.ui().Click(*l.world.Find("Back"));
    EXPECT_FALSE(l.d->isExpanded());
    EXPECT_EQ(backClicks, 0) << "the press outside closed the list and keeps its click";
    l.ui().Click(*l.world.Find("Back"));
    EXPECT_EQ(backClicks, 1);
    // A press on the list's own control closes it the same way, and its click does not reopen it.
    l.ui().Click(l.d->gameObject());
    ASSERT_TRUE(l.d->isExpanded());
    l.ui().PointerDown(l.d->gameObject());
    l.ui().PointerUp(l.d->gameObject());
    l.ui().Click(l.d->gameObject());
    EXPECT_FALSE(l.d->isExpanded());
    EXPECT_EQ(l.heard.values.size(), 1u);

    // An empty list does not open.
    l.d->options.clear();
    // The value is 0 already, but the call still checks it against the options. With none left it
    // becomes -1, meaning no choice, and the caption is emptied.
    l.d->SetValue(0);
    EXPECT_EQ(l.d->value, -1);
    EXPECT_EQ(l.Caption(), "");
    l.ui().Click(l.d->gameObject());
    EXPECT_FALSE(l.d->isExpanded());
}

TEST(UiDropdown, AnOpenListIsDrawnOverWhatFollowsItsControlAndTakesThePointerThere) {
    Lists l;
    render::RecordingGpu gpu;
    UiPass pass;
    // The list hangs below the control, 360..480 up the canvas, under a later sibling.
    pass.Render(l.world, 1280, 720, gpu);
    // Window y runs down and canvas y runs up, so 300 here is 720 - 300 = 420 on the canvas, the
    // centre of Cover.
    EXPECT_EQ(pass.HitTest({640, 300}), "Canvas/Cover");
    l.ui().Click(l.d->gameObject());
    // The list opened after the first Render, so the pass has to run again before it is asked what
    // lies under the pointer.
    pass.Render(l.world, 1280, 720, gpu);
    // The control's lower edge is at 480, so the items take 440..480, 400..440 and 360..400.
    // Window y 300 is 420, in Normal; 340 is 380, in Hard. Hard has a picture, so its Icon is hit
    // there, while Normal's is switched off and the item itself is hit.
    EXPECT_EQ(pass.HitTest({640, 300}), "Canvas/Difficulty/List (open)/Item 1: Normal");
    EXPECT_EQ(pass.HitTest({640, 340}), "Canvas/Difficulty/List (open)/Item 2: Hard/Icon");
    // Icon has no control of its own, so the click has to climb to the Toggle on its parent.
    l.ui().Click(l.d->list()->transform().FindPath("Item 2: Hard/Icon")->gameObject());
    EXPECT_EQ(l.d->value, 2) << "a press on the item's picture is the item's";
}

TEST(UiFade, ZeroDurationsSetAtOnceAndFadesRunInGameOrRealTime) {
    UiWorld w;
    auto* game = w.Place("Game", {100, 100})->AddComponent<Image>();
    auto* real = w.Place("Real", {300, 100})->AddComponent<Image>();
    w.Frames();

    game->CrossFadeAlpha(0, 0, false);
    EXPECT_FLOAT_EQ(game->tint.a, 0) << "at once, before any frame";
    // A negative duration acts like zero. The last argument leaves alpha out of the fade, so it
    // stays at the 0 set just above although the colour passed has 1.
    game->CrossFadeColor(Color{1, 0, 0, 1}, -1, false, false);
    EXPECT_EQ(game->tint, (Color{1, 0, 0, 0})) << "colour only: alpha kept";
    EXPECT_EQ(w.ui().fadingCount(), 0u);

    // The last argument picks the clock: false follows game time, true real time. Both fades last
    // 1 s, and 25 frames of 0.02 s take them to 0.5.
    game->CrossFadeAlpha(1, 1, false);
    real->CrossFadeAlpha(0, 1, true);
    w.Frames(25, 0.02f); // half way
    EXPECT_NEAR(game->tint.a, 0.5f, 1e-4);
    EXPECT_NEAR(real->tint.a, 0.5f, 1e-4);

    w.world.time().timeScale = 0; // paused: game time stands still, real time goes on
    w.Frames(25, 0.02f);
    EXPECT_NEAR(game->tint.a, 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(real->tint.a, 0);
    // The real-time fade has reached its full second and is dropped. The game-time one waits half
    // done and still counts.
    EXPECT_EQ(w.ui().fadingCount(), 1u);
    EXPECT_EQ(game->color, (Color{1, 1, 1, 1})) << "fades leave the chosen colour alone";

    // A new fade replaces the running one from where it is; deactivation stops it there.
    game->CrossFadeAlpha(0, 0.5f, true);
    // Five frames are 0.1 s of a 0.5 s fade, a fifth of the way from 0.5 to 0, so 0.4. It moves
    // although timeScale is still 0, because this fade runs in real time.
    w.Frames(5, 0.02f);
    EXPECT_NEAR(game->tint.a, 0.4f, 1e-4);
    game->gameObject().SetActive(false);
    w.Frames(5, 0.02f);
    EXPECT_EQ(w.ui().fadingCount(), 0u);
    EXPECT_NEAR(game->tint.a, 0.4f, 1e-4);
    game->gameObject().SetActive(true);
    // This fade follows game time, which stands still, so it cannot finish by itself in the two
    // frames below. A count of 0 then means that destroying the object removed it.
    game->CrossFadeAlpha(1, 1, false);
    w.world.Destroy(&game->gameObject());
    w.Frames(2);
    EXPECT_EQ(w.ui().fadingCount(), 0u);
}

TEST(UiGroup, AGroupThatIsNotInteractableStopsItsControlsAndOneThatLetsPointersThroughIsNotHit) {
    UiWorld w;
    GameObject* panel = w.Place("Panel", {640, 360}, {1280, 720});
    auto* group = panel->AddComponent<CanvasGroup>();
    int clicks = 0;
    Button* b = w.AddButton("Ok", {640, 360}, &clicks, panel);
    GameObject* inner = w.Place("Inner", {0, 0}, {10, 10}, panel);
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    innerGroup->alpha = 0.5f;
    group->alpha = 0.5f;
    w.Frames();
    // Nested groups multiply their alphas: 0.5 from Panel times 0.5 from Inner.
    EXPECT_FLOAT_EQ(GroupStateOf(*inner).alpha, 0.25f);

    // The flag is set on the panel, not the button, and must reach the button below it by both
    // routes: the direct click and Submit through the focus.
    group->interactable = false;
    EXPECT_FALSE(b->IsInteractable());
    w.ui().Click(b->gameObject());
    b->Select();
    w.Tap("Submit");
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(b->FindSelectable(MoveDirection::Left), nullptr);

    group->interactable = true;
    group->blocksPointer = false;
    std::string error;
    ASSERT_TRUE(
        input::LoadScriptText(w.world, R"([{"frame": 1, "click": "Canvas/Panel/Ok"}])", "s.json", error));
    // Three frames have passed before the script is loaded, yet its entry for frame 1 is carried
    // out in this one.
    w.Frames();
    EXPECT_EQ(clicks, 0);
    // The trace must give the reason as well, so a script whose click did nothing can be
    // understood from its output.
    EXPECT_NE(
        w.TraceText().find(
            R"("event":"ignored","action":"click","path":"Canvas/Panel/Ok","reason":"not blocking pointers")"),
        std::string::npos)
        << w.TraceText();
    // The focus has been on Ok since the Select above. Submit goes to the focused control and not
    // through the pointer, so blocksPointer has no say in it.
    w.Tap("Submit"); // the focus still works
    EXPECT_EQ(clicks, 1);
}

TEST(UiScript, ClicksAndPressesReachWidgetsByPathAndAMissingPathChangesNothing) {
    UiWorld w;
    int clicks = 0;
    Button* b = w.AddButton("Play", {640, 360}, &clicks);
    w.AddButton("Quit", {640, 200});
    std::string error;
    ASSERT_TRUE(input::LoadScriptText(w.world, R"([
        {"frame": 2, "pointerDown": "Canvas/Play"}, {"frame": 3, "pointerUp": "Canvas/Play"},
        {"frame": 3, "click": "Canvas/Play"}, {"frame": 4, "click": "Canvas/Nowhere"},
        {"frame": 5, "focus": "Canvas/Quit"}, {"frame": 6, "focus": "Canvas/Gone"}])",
                                      "journey.json", error))
        << error;
    // The press happens in the second frame. It also moves the focus to Play, which had none
    // before.
    w.Frames(2);
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(w.SelectedName(), "Play");
    // Frame 3 holds both the release and the click, and together they count as one click.
    w.Frames();
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(clicks, 1);
    // Frames 4 to 6 hold a click on a missing path, a focus on Quit and a focus on a missing path,
    // so Quit must survive the last one.
    w.Frames(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(w.SelectedName(), "Quit") << "a missing path leaves the focus where it was";
    const std::string t = w.TraceText();
    for (const char* line : {R"("type":"ui","event":"pointerDown","path":"Canvas/Play")",
                             R"("type":"ui","event":"click","path":"Canvas/Play")",
                             R"("type":"ui","event":"missing","action":"click","path":"Canvas/Nowhere")",
                             R"("type":"ui","event":"missing","action":"focus","path":"Canvas/Gone")"})
        EXPECT_NE(t.find(line), std::string::npos) << line << "\n" << t;
}

// A finger that slides off a held control and lets go elsewhere still lets go of it, once.
TEST(UiScript, TheControlPressedHearsTheReleaseWhereverItHappens) {
    // The release lands on another control, on a path that does not exist, and on the pressed
    // control itself. Each case gets a new world, so the counts start from zero.
    for (const char* releasedOn : {"Canvas/Quit", "Canvas/Nowhere", "Canvas/Play"}) {
        SCOPED_TRACE(releasedOn);
        UiWorld w;
        // Counts the raw calls. A button's isPressed could not tell one release from two.
        struct Held final : Behaviour, PointerHandler {
            int downs = 0, ups = 0;
            void OnPointerDown() override { ++downs; }
            void OnPointerUp() override { ++ups; }
        };
        Held* held = w.Place("Play", {640, 360})->AddComponent<Held>();
        int quitClicks = 0;
        Button* quit = w.AddButton("Quit", {640, 200}, &quitClicks);
        std::string error;
        ASSERT_TRUE(input::LoadScriptText(w.world,
                                          std::string(R"([{"frame": 1, "pointerDown": "Canvas/Play"},
                                          {"frame": 2, "pointerUp": ")") +
                                              releasedOn + R"("}])",
                                          "slide.json", error))
            << error;
        // One frame more than the script needs, so a second release that came late would be
        // counted too.
        w.Frames(3);
        EXPECT_EQ(held->downs, 1);
        EXPECT_EQ(held->ups, 1);
        EXPECT_FALSE(quit->isPressed());
        // Quit is named in the release but was not the control pressed, and a release alone is not
        // a click.
        EXPECT_EQ(quitClicks, 0);
    }
}

TEST(UiScene, WidgetsLoadFromSceneFilesAndShowTheirStateInTheirFields) {
    Lists l;
    auto* d = l.d;
    // The record is handed over as a bare pointer, so the lambda casts it back to the type it was
    // given before listing the fields.
    const std::string fields =
        RecordToJsonText(d, [](void* c, Fields& f) { static_cast<Dropdown*>(c)->Reflect(f); });
    // The scene sets neither interactable nor navigation, so defaults are written out as well, and
    // navigation appears by name.
    for (const char* part :
         {R"("value":1)", R"("text":"Hard")", R"("interactable":true)", R"("navigation":"Automatic")"})
        EXPECT_NE(fields.find(part), std::string::npos) << part << "\n" << fields;

    std::vector<GameObject*> roots;
    std::string error;
    // A range with its ends swapped fails the build itself, and the message must name both the
    // file passed in and the rule broken.
    EXPECT_FALSE(SceneBuilder::BuildSceneText(
        l.world,
        R"({"objects": [{"name": "S", "components": [{"type": "Slider", "minValue": 2, "maxValue": 1}]}]})",
        "bad.json", roots, error));
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("minValue is above maxValue"), std::string::npos) << error;
}

namespace {

// A screen whose operations level data binds widgets to.
struct Screen final : Behaviour {
    // The starting values differ from what the test sends, so a binding that does not fire shows
    // up: volume 0 against 0.75, level -1 against 1.
    int plays = 0;
    float volume = 0;
    bool extra = false;
    int level = -1;
    void Play() { ++plays; }
    void SetVolume(float v) { volume = v; }
    void SetExtra(bool on) { extra = on; }
    void SetLevel(int i) { level = i; }
};

void RegisterScreen() {
    ComponentRegistry::Program().Add<Screen>("UiTestScreen");
    Operations& ops = Operations::Program();
    // Each operation takes what its widget's event carries: nothing for a button, a float for a
    // slider, a bool for a toggle and an int for a drop-down.
    ops.Add<&Screen::Play>("UiTestScreen", "Play");
    ops.Add<&Screen::SetVolume>("UiTestScreen", "SetVolume");
    ops.Add<&Screen::SetExtra>("UiTestScreen", "SetExtra");
    ops.Add<&Screen::SetLevel>("UiTestScreen", "SetLevel");
}

} // namespace

TEST(UiScene, EventsCallTheOperationsLevelDataBindsThemTo) {
    // Must come before the scene is built, because loading looks up component and operation names
    // and fails on one it does not know.
    RegisterScreen();
    UiWorld w;
    const char* scene =
        R"({"objects": [{"name": "Menu", "components": [{"type": "Canvas"}, {"type": "UiTestScreen"}],
      "children": [
        {"name": "Play", "components": [{"type": "Button",
           "onClick": [{"target": "Menu", "component": "UiTestScreen", "method": "Play"}]}]},
        {"name": "Volume", "components": [{"type": "Slider",
           "onValueChanged": [{"target": "Menu", "component": "UiTestScreen", "method": "SetVolume"}]}]},
        {"name": "Extra", "components": [{"type": "Toggle",
           "onValueChanged": [{"target": "Menu", "component": "UiTestScreen", "method": "SetExtra"}]}]},
        {"name": "Level", "components": [{"type": "Dropdown", "options": [{"text": "a"}, {"text": "b"}],
           "onValueChanged": [{"target": "Menu", "component": "UiTestScreen", "method": "SetLevel"}]}]}]}]})";
    std::vector<GameObject*> roots;
    std::string error;
    ASSERT_TRUE(SceneBuilder::BuildSceneText(w.world, scene, "menu.json", roots, error)) << error;
    SceneBuilder::Place(w.world, *w.world.scenes().activeScene(), roots);
    w.Frames();
    auto* screen = roots[0]->GetComponent<Screen>();
    GameObject& menu = *roots[0];
    // Two widgets are worked by a click and two by SetValue, so the bindings are tried from both
    // sides.
    w.ui().Click(menu.transform().Find("Play")->gameObject());
    menu.transform().Find("Volume")->gameObject().GetComponent<Slider>()->SetValue(0.75f);
    w.ui().Click(menu.transform().Find("Extra")->gameObject());
    menu.transform().Find("Level")->gameObject().GetComponent<Dropdown>()->SetValue(1);
    EXPECT_EQ(screen->plays, 1);
    EXPECT_FLOAT_EQ(screen->volume, 0.75f);
    EXPECT_TRUE(screen->extra);
    EXPECT_EQ(screen->level, 1);

    // A target that went away is skipped.
    w.world.Destroy(screen);
    w.Frames();
    // Passing here means returning without calling into the destroyed component. screen must not
    // be read any more, so there is no count to check.
    w.ui().Click(menu.transform().Find("Play")->gameObject());

    roots.clear();
    // The misspelt method is caught while the scene is built, not when the button is first
    // clicked.
    EXPECT_FALSE(SceneBuilder::BuildSceneText(w.world,
                                              R"({"objects": [{"name": "B", "components": [{"type": "Button",
        "onClick": [{"target": "B", "component": "UiTestScreen", "method": "Ply"}]}]}]})",
                                              "typo.json", roots, error));
    EXPECT_NE(error.find("typo.json"), std::string::npos) << error;
    EXPECT_NE(error.find("UiTestScreen has no operation \"Ply\""), std::string::npos) << error;
}
