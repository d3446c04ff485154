// The picture checks on made-up frames: a clean one passes, and each kind of fault a person
// would see fails it with the widget named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "engine/render/ImageFile.h"
#include "engine/shots/ShotChecks.h"
#include "engine/shots/ShotFiles.h"

using namespace engine;
using namespace engine::shots;

namespace {

// A 320 x 180 frame: a dark grey screen with a view holding a button whose white label is drawn
// in strokes across the middle of its box, as glyphs are.
struct Frame {
    // Holds the pixels and the widget list side by side, and CheckShot compares the two. A test
    // that moves a widget without repainting, or repaints without moving, makes them disagree on
    // purpose.
    Shot shot;

    Frame() {
        shot.screen = "menu";
        shot.language = "cn";
        shot.width = 320;
        shot.height = 180;
        shot.frame = 10;
        // Grey 20 in each channel is #141414, the background that the contrast case reports.
        shot.rgb.assign(size_t(320) * 180 * 3, 20);
        Widget("scene/Frontend/MenuView", {0, 0}, {320, 180});
        // This reference is used up before Label adds another widget, since growing the vector may
        // move the button and leave the reference dangling.
        ShotWidget& button = Widget("scene/Frontend/MenuView/ButtonPlay", {100, 60}, {220, 100});
        button.control = "Button";
        button.hasImage = true;
        Label("scene/Frontend/MenuView/ButtonPlay/Label", {100, 60}, {220, 100}, "Play", {130, 70}, {190, 90});
        shot.openViews = {"MenuView"};
    }
    // Returns a reference into shot.widgets, good until the next Widget or Label call. The order
    // of calls matters too: a widget added later counts as drawn over the earlier ones.
    ShotWidget& Widget(const std::string& path, Vec2 min, Vec2 max) {
        ShotWidget w;
        w.path = path;
        w.min = min;
        w.max = max;
        shot.widgets.push_back(w);
        return shot.widgets.back();
    }
    // A text and its strokes: every other column of its box in its colour.
    ShotWidget& Label(const std::string& path, Vec2 min, Vec2 max, const std::string& text, Vec2 boxMin, Vec2 boxMax,
                      uint8_t ink = 255) {
        ShotWidget& w = Widget(path, min, max);
        w.hasText = true;
        w.text.text = text;
        w.text.drawn = true;
        w.text.size = 16;
        w.text.boxMin = boxMin;
        w.text.boxMax = boxMax;
        // Painting every second column leaves background between the strokes, so the box holds
        // both the text colour and what lies behind it, as contrast needs.
        Paint(boxMin, boxMax, ink, 2);
        return w;
    }
    // Fills from min up to but not including max, so {10, 10} to {30, 20} is 20 x 10 = 200 pixels.
    // Nothing is clipped: the box must lie inside the picture, or the write lands outside rgb. A
    // green of 0xff means "same as value"; value 255 with green 0 gives the magenta of a missing
    // picture.
    void Paint(Vec2 min, Vec2 max, uint8_t value, int every = 1, uint8_t green = 0xff) {
        for (int y = int(min.y); y < int(max.y); ++y)
            for (int x = int(min.x); x < int(max.x); x += every) {
                uint8_t* p = &shot.rgb[(size_t(y) * shot.width + x) * 3];
                p[0] = p[2] = value;
                p[1] = green == 0xff ? value : green;
            }
    }
    // Throws on an unknown path, so a mistyped one ends the test with its name instead of altering
    // nothing.
    ShotWidget& Find(const std::string& path) {
        for (ShotWidget& w : shot.widgets)
            if (w.path == path) return w;
        throw std::runtime_error("no widget " + path);
    }
    // Starts from an empty list on every call, so a test can change the frame and check it again.
    std::vector<ShotFault> Faults() const {
        std::vector<ShotFault> faults;
        CheckShot(shot, faults);
        return faults;
    }
};

std::string Describe(const std::vector<ShotFault>& faults) {
    std::string out;
    for (const ShotFault& f : faults)
        out += "\n  " + f.where + ": " + f.what;
    return out;
}

} // namespace

TEST(ShotChecks, ACleanFramePasses) {
    Frame f;
    EXPECT_TRUE(f.Faults().empty()) << Describe(f.Faults());
}

TEST(ShotChecks, EachKindOfFaultFailsTheFrameNamingTheWidget) {
    // The lambdas below capture these strings by reference, so they must stay declared before the
    // table and live as long as it.
    const std::string label = "scene/Frontend/MenuView/ButtonPlay/Label";
    const std::string button = "scene/Frontend/MenuView/ButtonPlay";
    // One fault to put into a clean frame. The reported place must equal where exactly, while says
    // has to be just a part of the message.
    struct Case {
        const char* fault;
        std::function<void(Frame&)> make;
        std::string where;
        const char* says;
    };
    // Each measure in the texts follows from the clean frame's numbers. The toggle at {200, 90} to
    // {260, 120} meets the button at {100, 60} to {220, 100} in x 200 to 220 and y 90 to 100,
    // hence 20 px x 10 px. Ink 60 on grey 20 has luminances of about 0.045 and 0.007, so (0.045 +
    // 0.05) / (0.007 + 0.05) is about 1.7.
    const Case cases[] = {
        {"a picture that did not load", [](Frame& f) { f.Paint({10, 10}, {30, 20}, 255, 1, 0); }, "picture",
         "200 pixels of the missing-picture colour"},
        {"a missing picture under an image names the image",
         [](Frame& f) { f.Paint({104, 62}, {110, 66}, 255, 1, 0); }, button, "missing-picture colour"},
        {"glyphs the font lacks", [&](Frame& f) { f.Find(label).text.missingGlyphs = 3; }, label,
         "3 character(s) of \"Play\" not in its font"},
        {"a text wider than its rect",
         [&](Frame& f) {
             // The label's rect starts at x = 100, so a box from 90 sticks out by 10.
             f.Find(label).text.boxMin.x = 90;
             // Strokes go into the added part as well, so the pixels agree with the wider box.
             f.Paint({90, 70}, {130, 90}, 255, 2);
         },
         label, "drawn outside its rect (left by 10 px)"},
        {"a text off the screen",
         [&](Frame& f) {
             ShotWidget& w = f.Find(label);
             // The rect is widened to -50 so that the box at -20 stays inside it. What is left to
             // report is the 20 px beyond the screen's edge at 0.
             w.min = {-50, 60}, w.max = {220, 100}, w.text.boxMin.x = -20;
         },
         label, "drawn off the screen (left by 20 px)"},
        {"dim text", [&](Frame& f) { f.Paint({130, 70}, {190, 90}, 60, 2); }, label, "contrast 1.7:1 of \"Play\" (#3c3c3c on #141414)"},
        {"two texts on one another",
         [&](Frame& f) {
             // The title's box {150, 80} to {200, 96} meets the label's {130, 70} to {190, 90} in
             // x 150 to 190 and y 80 to 90: 40 px x 10 px. Its rect is wide enough to hold the
             // box, so no rect fault is added.
             f.Label("scene/Frontend/MenuView/Title", {0, 0}, {320, 100}, "Menu", {150, 80}, {200, 96});
         },
         label, "\"Play\" and \"Menu\" of scene/Frontend/MenuView/Title drawn over each other by 40 px x 10 px"},
        {"a control off the screen",
         [&](Frame& f) {
             f.Find(button).max.x = 330;
         },
         button, "Button off the screen (right by 10 px)"},
        {"two controls on top of each other",
         [](Frame& f) { f.Widget("scene/Frontend/MenuView/ToggleSound", {200, 90}, {260, 120}).control = "Toggle"; },
         button, "overlaps Toggle scene/Frontend/MenuView/ToggleSound by 20 px x 10 px"},
        {"an open view whose object is inactive", [](Frame& f) { f.shot.openViews.push_back("OptionsView"); },
         "OptionsView", "open in the trace but not on the screen"},
        {"an open view faded out", [](Frame& f) { f.Find("scene/Frontend/MenuView").alpha = 0; },
         "scene/Frontend/MenuView", "drawn with alpha 0"},
        {"an open view's text at alpha 0", [&](Frame& f) { f.Find(label).text.color.a = 0; }, label,
         "of an open view drawn with alpha 0"},
        {"an open view's text covered by what is drawn after it",
         [&](Frame& f) {
             // Painting the button in the background grey wipes out the label's strokes, while the
             // widget still says it was drawn.
             f.Paint({100, 60}, {220, 100}, 20);
             // White at full alpha is stated outright, so the fault must come from the absent
             // pixels and not from a see-through colour.
             f.Find(label).text.color = {1, 1, 1, 1};
         },
         label, "of an open view has no pixels on the screen"},
    };
    for (const Case& c : cases) {
        // A fresh frame for each case, so one fault cannot carry over into the next.
        Frame f;
        c.make(f);
        const std::vector<ShotFault> faults = f.Faults();
        bool found = false;
        // One change may cause several faults, so it is enough that the wanted one is among them.
        for (const ShotFault& fault : faults)
            found |= fault.where == c.where && fault.what.find(c.says) != std::string::npos;
        EXPECT_TRUE(found) << c.fault << ": wanted " << c.where << ": " << c.says << "; got" << Describe(faults);
    }
}

TEST(ShotChecks, WhatIsMeantToLieOverOtherWidgetsIsNoFault) {
    // A control's own parts, and an open list, over the controls.
    Frame f;
    // It overlaps the button by 20 x 20, but its path lies under the button's, which makes it a
    // part of that control.
    f.Widget("scene/Frontend/MenuView/ButtonPlay/Handle", {110, 70}, {130, 90}).control = "Slider";
    ShotWidget& item = f.Widget("scene/Frontend/MenuView/List/Item 1", {100, 80}, {220, 120});
    item.control = "Toggle";
    // The item covers the button's lower 20 rows and is not its child. The popup flag is what
    // excuses the overlap.
    item.popup = true;
    EXPECT_TRUE(f.Faults().empty()) << Describe(f.Faults());

    // A loading screen over an open view: its texts are out of sight, not unreadable.
    Frame covered;
    // Added last, so it counts as drawn over the view, and it fills the whole screen. It needs an
    // image to hide anything.
    ShotWidget& screen = covered.Widget("LoadingScreen/Background", {0, 0}, {320, 180});
    screen.hasImage = true;
    // The pixels have to change as well: the label's strokes are now gone, which would be a fault
    // if nothing covered it.
    covered.Paint({0, 0}, {320, 180}, 10);
    EXPECT_TRUE(covered.Faults().empty()) << Describe(covered.Faults());
    // Unless the view is what the picture is meant to show: a fade left over it hides it.
    covered.shot.meantViews = {"MenuView"};
    EXPECT_FALSE(covered.Faults().empty());
    // Cleared so that the last check rests on the alpha alone.
    covered.shot.meantViews.clear();
    // Not quite opaque, it hides nothing.
    covered.Find("LoadingScreen/Background").imageColor.a = 0.9f;
    EXPECT_FALSE(covered.Faults().empty());
}

TEST(ShotChecks, ContrastIsTheWcagFigure) {
    EXPECT_NEAR(ContrastRatio({1, 1, 1, 1}, {0, 0, 0, 1}), 21.f, 1e-3);
    // Mid grey must be turned into linear light first: 0.5 becomes about 0.214, and 1.05 / 0.264 =
    // 3.98. Using 0.5 as it stands would give 1.9.
    EXPECT_NEAR(ContrastRatio({0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1}), 3.98f, 0.01f);
    EXPECT_NEAR(ContrastRatio({0.2f, 0.4f, 0.6f, 1}, {0.2f, 0.4f, 0.6f, 1}), 1.f, 1e-5);
}

TEST(ShotFiles, TheTraceSaysWhichViewsAreOpenAtAFrame) {
    // The process id in the name keeps test runs going on side by side from writing to the same
    // file.
    const auto file = std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_views.trace");
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before it is read back.
    std::ofstream(file) << R"({"frame":1,"type":"ui","event":"opened","view":"MainMenuView","object":"MainMenuView"}
{"frame":5,"type":"ui","event":"opened","view":"GameOptionsView","object":"GameOptionsView"}
{"frame":6,"type":"log","level":"warning","text":"Sprites/x.png: cannot be read; drawn magenta"}
{"frame":8,"type":"ui","event":"closed","view":"MainMenuView","object":"MainMenuView"}
{"frame":20,"type":"scene","event":"loaded","name":"House"}
{"frame":30,"type":"ui","event":"opened","view":"PauseView","object":"PauseView"}
)";
    RunTrace trace;
    std::string error;
    ASSERT_TRUE(ReadRunTrace(file, trace, error)) << error;
    EXPECT_EQ(OpenViewsAt(trace, 0), std::vector<std::string>{});
    // Events of the asked frame itself count: the view opened at 5 is open at 5, and the one
    // closed at 8 is already gone at 8.
    EXPECT_EQ(OpenViewsAt(trace, 5), (std::vector<std::string>{"MainMenuView", "GameOptionsView"}));
    EXPECT_EQ(OpenViewsAt(trace, 8), std::vector<std::string>{"GameOptionsView"});
    // GameOptionsView has no closed event; the scene loaded at frame 20 ends it.
    EXPECT_EQ(OpenViewsAt(trace, 25), std::vector<std::string>{}) << "a scene change takes the old views";
    EXPECT_EQ(OpenViewsAt(trace, 30), std::vector<std::string>{"PauseView"});
    // Log lines are kept with their level in front, apart from the view events.
    EXPECT_EQ(trace.warnings, std::vector<std::string>{"warning: Sprites/x.png: cannot be read; drawn magenta"});

    std::ofstream(file) << "{\"frame\":1,\"type\":\"ui\",\"event\":\"opened\"\n";
    EXPECT_FALSE(ReadRunTrace(file, trace, error));
    EXPECT_NE(error.find(file.string() + ": line 1"), std::string::npos) << error;
    std::filesystem::remove(file);
}

TEST(ShotFiles, APictureAndItsTreeAreReadTogetherAndABadTreeIsNamed) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / (std::to_string(::getpid()) + "_shots");
    fs::create_directories(dir);
    std::string error;
    // The picture shares the tree's name and folder, which is how ReadShot finds it from the .json
    // path alone.
    ASSERT_TRUE(render::WritePng(dir / "menu.png", 4, 2, std::vector<uint8_t>(4 * 2 * 3, 9), error)) << error;
    std::ofstream(dir / "menu.json")
        << R"({"size":[4,2],"frame":3,"language":"de","trace":"run.trace","widgets":[
             {"path":"scene/A","rect":[0,0,4,2],"alpha":1,"control":{"kind":"Button","interactable":true},
              "text":{"text":"Hallo","color":[1,1,1,1],"size":12,"drawn":true,"box":[0,0,2,1],"missingGlyphs":1}}]})";
    Shot shot;
    fs::path trace;
    ASSERT_TRUE(ReadShot(dir / "menu.json", shot, trace, error)) << error;
    // The tree has no screen field, so the name comes from the file, menu.json.
    EXPECT_EQ(shot.screen, "menu");
    EXPECT_EQ(shot.shape(), "4x2");
    EXPECT_EQ(shot.language, "de");
    // The tree names the trace relative to itself, so the path comes back joined to the tree's
    // folder.
    EXPECT_EQ(trace, dir / "run.trace");
    // Must stop the test on a wrong count, because the lines below index the first widget.
    ASSERT_EQ(shot.widgets.size(), 1u);
    EXPECT_EQ(shot.widgets[0].control, "Button");
    EXPECT_EQ(shot.widgets[0].text.missingGlyphs, 1);
    EXPECT_EQ(shot.rgb.size(), 4u * 2 * 3);

    // A widget with nothing but a path, a list where an object belongs, and a size of 5 x 2 beside
    // a picture of 4 x 2.
    for (const char* bad : {R"({"size":[4,2],"widgets":[{"path":"scene/A"}]})", R"([1, 2])",
                            R"({"size":[5,2],"widgets":[]})"}) {
        // Just the tree is overwritten. The picture stays readable, so each refusal is due to the
        // tree, and the error has to name that file.
        std::ofstream(dir / "menu.json") << bad;
        EXPECT_FALSE(ReadShot(dir / "menu.json", shot, trace, error)) << bad;
        EXPECT_NE(error.find((dir / "menu.json").string()), std::string::npos) << error;
    }
    fs::remove_all(dir);
}
