// The 2-D pass: where widgets land on the window, how their alpha and fill come out, and which
// widget a point finds, and how many of its texts' characters no font had.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/console/Console.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/world/World.h"
#include "engine/render/Gpu.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiPass.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WidgetTree.h"
#include "engine/ui/Button.h"
#include "engine/console/WorldState.h"

#include <array>
#include <map>

#include <nlohmann/json.hpp>

using namespace engine;
using namespace engine::ui;

namespace {

struct Screen {
    World world{{.contentDir = HORROR_CONTENT_DIR}};
    render::RecordingGpu gpu;
    UiPass pass;
    GameObject* canvas = nullptr;

    Screen() {
        canvas = world.CreateObject("Canvas");
        canvas->AddComponent<Canvas>(); // 1280 x 720 reference
    }
    // A child widget: anchors, pivot, position and size in canvas units.
    GameObject* Widget(const char* name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 position,
                       Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
        GameObject* go = world.CreateObject(name, &parent->transform());
        auto* r = go->AddComponent<RectTransform>();
        r->anchorMin = anchorMin;
        r->anchorMax = anchorMax;
        r->anchoredPosition = position;
        r->sizeDelta = size;
        r->pivot = pivot;
        return go;
    }
    void Render(int w = 640, int h = 360) { pass.Render(world, w, h, gpu); }
};

void ExpectRect(const render::Quad2D& q, Vec2 min, Vec2 max, const char* what) {
    EXPECT_NEAR(q.min.x, min.x, 1e-3) << what;
    EXPECT_NEAR(q.min.y, min.y, 1e-3) << what;
    EXPECT_NEAR(q.max.x, max.x, 1e-3) << what;
    EXPECT_NEAR(q.max.y, max.y, 1e-3) << what;
}

} // namespace

TEST(UiPass, WidgetsArePlacedInCanvasUnitsScaledToTheWindow) {
    Screen s;
    // Canvas 1280 x 720 on a 640 x 360 window: half scale, and window y runs down.
    GameObject* corner = s.Widget("Corner", s.canvas, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1, 1});
    corner->AddComponent<Image>();
    GameObject* bar = s.Widget("Bar", s.canvas, {0, 0}, {1, 0}, {0, 20}, {-40, 40}, {0.5f, 0});
    bar->AddComponent<Image>();
    GameObject* fill = s.world.CreateObject("Fill", &bar->transform()); // no rect: fills its parent
    fill->AddComponent<Image>()->fillAmount = 0.25f;
    s.Render();
    ASSERT_EQ(s.gpu.drawn2D.size(), 3u);
    ExpectRect(s.gpu.drawn2D[0], {585, 5}, {635, 30}, "top right, 10 units in");
    ExpectRect(s.gpu.drawn2D[1], {10, 330}, {630, 350}, "stretched along the bottom");
    ExpectRect(s.gpu.drawn2D[2], {10, 330}, {10 + 620 * 0.25f, 350}, "a quarter filled from the left");
    EXPECT_NEAR(s.gpu.drawn2D[2].uvMax.x, 0.25f, 1e-5) << "the sprite is cut, not squeezed";

    // A wider window shows more canvas across; heights still match.
    s.Render(840, 360);
    ExpectRect(s.gpu.drawn2D[0], {785, 5}, {835, 30}, "wide window");

    // Wider than 21:9 the canvas keeps to a 21:9 band in the middle, black bars either side.
    s.Render(1280, 360);
    ASSERT_EQ(s.gpu.drawn2D.size(), 5u);
    ExpectRect(s.gpu.drawn2D[0], {0, 0}, {220, 360}, "left bar");
    ExpectRect(s.gpu.drawn2D[1], {1060, 0}, {1280, 360}, "right bar");
    EXPECT_EQ(s.gpu.drawn2D[0].color, Vec4(0, 0, 0, 1));
    ExpectRect(s.gpu.drawn2D[2], {1005, 5}, {1055, 30}, "top right of the band");

    // Narrower than 4:3 the canvas keeps 4:3's width and grows taller: a 720 x 1280 phone shows
    // 960 x 1706.7 units at 0.75 pixels a unit, the corner still in its corner.
    s.Render(720, 1280);
    ExpectRect(s.gpu.drawn2D[0], {720 - 7.5f - 75, 7.5f}, {720 - 7.5f, 7.5f + 37.5f}, "upright phone");
}

TEST(UiPass, TheCanvasFitsEveryWindowShapeAndPointsMapBackToIt) {
    struct Case {
        Vec2 window, min, max;
    };
    const Case cases[] = {
        {{1280, 720}, {0, 0}, {1280, 720}},         // 16:9
        {{800, 600}, {0, 0}, {960, 720}},           // 4:3, the narrowest layouts are made for
        {{2400, 1080}, {0, 0}, {1600, 720}},        // 20:9, a phone on its side
        {{1680, 720}, {0, 0}, {1680, 720}},         // 21:9, the widest
        {{3840, 1080}, {440, 0}, {2120, 720}},      // 32:9: a 21:9 band in the middle
        {{720, 1280}, {0, 0}, {960, 960 * 16 / 9.f}}, // upright: 4:3's width, taller
        {{0, 0}, {0, 0}, {1280, 720}},              // no window yet: 16:9
    };
    Screen s;
    const Canvas& canvas = *s.canvas->GetComponent<Canvas>();
    GameObject* corner = s.Widget("Corner", s.canvas, {1, 0}, {1, 0}, {-60, 60}, {100, 100});
    for (const Case& c : cases) {
        Vec2 min, max;
        CanvasRect(canvas, c.window, min, max);
        const std::string where = std::to_string(int(c.window.x)) + "x" + std::to_string(int(c.window.y));
        EXPECT_NEAR(min.x, c.min.x, 1e-2) << where;
        EXPECT_NEAR(min.y, c.min.y, 1e-2) << where;
        EXPECT_NEAR(max.x, c.max.x, 1e-2) << where;
        EXPECT_NEAR(max.y, c.max.y, 1e-2) << where;
        if (c.window.x <= 0) continue;
        // The window's bottom right pixel is the bottom right of the canvas's band, and a
        // bottom-right control lies inside it.
        Vec2 point;
        ASSERT_TRUE(CanvasPointOf(*corner, c.window, c.window, point));
        const float outside = (c.window.x / c.window.y * 720 - (c.max.x - c.min.x)) * 0.5f;
        EXPECT_NEAR(point.x, c.max.x + std::max(0.f, outside), 0.5f) << where;
        EXPECT_NEAR(point.y, 0, 0.5f) << where;
        Vec2 rmin, rmax;
        ASSERT_TRUE(RectOf(*corner, c.window, rmin, rmax));
        EXPECT_TRUE(rmin.x >= min.x && rmax.x <= max.x && rmin.y >= min.y && rmax.y <= max.y) << where;
    }
}

TEST(UiPass, GroupAlphaMultipliesDownTheTreeAndHiddenWidgetsAreSkipped) {
    Screen s;
    GameObject* panel = s.Widget("Panel", s.canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    panel->AddComponent<Image>()->color = Color{1, 0, 0, 0.8f};
    GameObject* inner = s.world.CreateObject("Inner", &panel->transform());
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* label = inner->AddComponent<Text>();
    label->text = "Exit";
    GameObject* off = s.world.CreateObject("Off", &panel->transform());
    off->AddComponent<Image>()->SetEnabled(false);
    GameObject* gone = s.world.CreateObject("Gone", &panel->transform());
    gone->AddComponent<Image>();
    gone->SetActive(false);
    s.world.CreateObject("Clear", &panel->transform())->AddComponent<Image>()->color.a = 0;
    s.Render();
    ASSERT_EQ(s.gpu.drawn2D.size(), 2u);
    EXPECT_NEAR(s.gpu.drawn2D[0].color.w, 0.4f, 1e-5);
    EXPECT_EQ(s.gpu.drawn2D[1].texture, render::RecordingGpu::kTextMark);
    EXPECT_NEAR(s.gpu.drawn2D[1].color.w, 0.25f, 1e-5);
    EXPECT_NEAR(s.gpu.drawn2D[1].max.y - s.gpu.drawn2D[1].min.y, 12, 1e-3)
        << "24 units of font at half scale";
}

TEST(UiPass, APointFindsTheTopmostImageUnderIt) {
    Screen s;
    s.Widget("Back", s.canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0})->AddComponent<Image>();
    s.Widget("Button", s.canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100})->AddComponent<Image>();
    s.Render(); // the button covers 270..370 across, 155..205 down
    EXPECT_EQ(s.pass.HitTest({320, 180}), s.world.Find("Button")->GetPath());
    EXPECT_EQ(s.pass.HitTest({100, 20}), s.world.Find("Back")->GetPath());
    EXPECT_EQ(s.pass.HitTest({700, 20}), "") << "outside the window";
    s.Render(0, 0); // minimized: nothing drawn, nothing to hit
    EXPECT_EQ(s.pass.HitTest({320, 180}), "");
}

TEST(UiPass, TheTintColoursWhatIsDrawnAndPointersPassThroughGroupsThatLetThem) {
    Screen s;
    GameObject* back = s.Widget("Back", s.canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    back->AddComponent<Image>();
    GameObject* overlay = s.Widget("Overlay", s.canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    overlay->AddComponent<CanvasGroup>()->blocksPointer = false;
    auto* shade = overlay->AddComponent<Image>();
    shade->color = Color{0.5f, 1, 1, 1};
    shade->tint = Color{1, 0.5f, 1, 0.5f};
    s.Render();
    ASSERT_EQ(s.gpu.drawn2D.size(), 2u);
    EXPECT_NEAR(s.gpu.drawn2D[1].color.x, 0.5f, 1e-5);
    EXPECT_NEAR(s.gpu.drawn2D[1].color.y, 0.5f, 1e-5);
    EXPECT_NEAR(s.gpu.drawn2D[1].color.w, 0.5f, 1e-5);
    EXPECT_EQ(s.pass.HitTest({320, 180}), back->GetPath()) << "the overlay lets the press through";
    overlay->GetComponent<CanvasGroup>()->blocksPointer = true;
    shade->raycastTarget = false;
    s.Render();
    EXPECT_EQ(s.pass.HitTest({320, 180}), back->GetPath()) << "an image that is no pointer target";
    shade->raycastTarget = true;
    shade->tint.a = 0;
    shade->fillAmount = 0.1f;
    s.Render();
    EXPECT_EQ(s.gpu.drawn2D.size(), 1u);
    EXPECT_EQ(s.pass.HitTest({320, 180}), overlay->GetPath())
        << "clear and part filled, it still takes presses";
    EXPECT_EQ(s.world.ui().windowSize(), Vec2(640, 360)) << "the focus lays out for the window drawn";
}

TEST(UiPass, EachLineOfATextIsCentredInItsRectAndTheLinesAsABlock) {
    Screen s;
    // 400 x 200 around the canvas centre; at full scale on a 1280 x 720 window.
    GameObject* label = s.Widget("Label", s.canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    auto* text = label->AddComponent<Text>();
    text->fontSize = 20;
    text->text = "ab\nabcd\n\nxy";
    s.Render(1280, 720);
    // The recording GPU measures half the size per byte; lines 24 apart, four of them: 96 tall.
    std::vector<render::Quad2D> lines;
    for (const render::Quad2D& q : s.gpu.drawn2D)
        if (q.texture == render::RecordingGpu::kTextMark) lines.push_back(q);
    ASSERT_EQ(lines.size(), 3u) << "an empty line is a gap, not a draw";
    const float top = 360 - 48;
    EXPECT_FLOAT_EQ(lines[0].min.x, 640 - 10);
    EXPECT_FLOAT_EQ(lines[0].min.y, top);
    EXPECT_FLOAT_EQ(lines[1].min.x, 640 - 20);
    EXPECT_FLOAT_EQ(lines[1].min.y, top + 24);
    EXPECT_FLOAT_EQ(lines[2].min.x, 640 - 10);
    EXPECT_FLOAT_EQ(lines[2].min.y, top + 72);

    // Aligned to a side, each line starts at the left edge or ends at the right one.
    for (const auto& [align, first, second] : {std::tuple{0.f, 440.f, 440.f}, std::tuple{1.f, 820.f, 800.f}}) {
        text->align = align;
        s.Render(1280, 720);
        std::vector<float> xs;
        for (const render::Quad2D& q : s.gpu.drawn2D)
            if (q.texture == render::RecordingGpu::kTextMark) xs.push_back(q.min.x);
        ASSERT_EQ(xs.size(), 3u);
        EXPECT_FLOAT_EQ(xs[0], first) << align;
        EXPECT_FLOAT_EQ(xs[1], second) << align;
    }
}

TEST(UiPass, MissingGlyphsAreCountedOnEachTextAndForThePassAndDumpedWithTheFonts) {
    font::NoPages pages;
    font::Typesetter fonts(pages);
    World world{{.contentDir = HORROR_CONTENT_DIR}};
    render::RecordingGpu gpu(&fonts);
    UiPass pass;
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto label = [&](const char* name, const char* text) {
        GameObject* go = world.CreateObject(name, &canvas->transform());
        auto* t = go->AddComponent<Text>();
        t->text = text;
        return t;
    };
    Text* korean = label("Korean", "출구를 찾으세요");
    Text* broken = label("Broken", "a\xCD\xB8" "b\xCD\xB8"); // U+0378 twice: no font has it
    Text* hidden = label("Hidden", "\xCD\xB8");
    hidden->color.a = 0;

    world.ui().SetTextLanguage("ko");
    pass.Render(world, 1280, 720, gpu);
    EXPECT_EQ(korean->missingGlyphs, 0);
    EXPECT_EQ(broken->missingGlyphs, 2);
    EXPECT_EQ(hidden->missingGlyphs, 0) << "a text not drawn is not laid out";
    EXPECT_EQ(pass.missingGlyphs(), 2);

    std::string out;
    ASSERT_TRUE(world.console().Run("dump ui", out)) << out;
    EXPECT_NE(out.find(R"("language":"ko","texts":2,"missingGlyphs":2,"fonts":{"pattern":"sans-serif:lang=ko","faces":[")"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(R"("atlas":{"pages":1,"pageSize":1024,"maxPages":32,"glyphs":)"), std::string::npos) << out;
    ASSERT_TRUE(world.console().Run("dump Broken", out)) << out;
    EXPECT_NE(out.find(R"("missingGlyphs":2)"), std::string::npos) << out;

    broken->text = "ab";
    pass.Render(world, 1280, 720, gpu);
    EXPECT_EQ(broken->missingGlyphs, 0);
    EXPECT_EQ(pass.missingGlyphs(), 0);
}

TEST(UiPass, ATextCountsTheCharactersItsFontLacksAndTheCanvasAddsThemUp) {
    Screen s;
    s.gpu.missingGlyph = "\xED\x95\x9C"; // a Hangul syllable the recording font pretends to lack
    GameObject* a = s.Widget("A", s.canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* korean = a->AddComponent<Text>();
    korean->text = "\xED\x95\x9C!\xED\x95\x9C";
    GameObject* b = s.Widget("B", s.canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* english = b->AddComponent<Text>();
    english->text = "fine";
    s.Render();
    EXPECT_EQ(korean->missingGlyphs, 2);
    EXPECT_EQ(english->missingGlyphs, 0);
    EXPECT_EQ(s.pass.missingGlyphs(), 2);
    EXPECT_EQ(s.canvas->GetComponent<Canvas>()->missingGlyphs, 2);
    EXPECT_EQ(korean->drawnPass, s.pass.passes()) << "drawn in the last pass";
    EXPECT_NE(console::DumpObject(*a).find("\"missingGlyphs\":2"), std::string::npos) << console::DumpObject(*a);
    EXPECT_NE(console::DumpObject(*s.canvas).find("\"MissingGlyphs\":2"), std::string::npos);

    // Fixed, it counts none; hidden, it keeps what its last layout found and the pass counts none.
    korean->text = "ok";
    s.Render();
    EXPECT_EQ(korean->missingGlyphs, 0);
    korean->text = "\xED\x95\x9C";
    korean->color.a = 0;
    s.Render();
    EXPECT_EQ(s.pass.missingGlyphs(), 0);
    EXPECT_NE(korean->drawnPass, s.pass.passes());
}

void ExpectBox(const nlohmann::json& box, std::array<float, 4> want, const char* what) {
    ASSERT_TRUE(box.is_array() && box.size() == 4) << what << ": " << box.dump();
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(box[i].get<float>(), want[i], 1e-3) << what << " [" << i << "]";
}

TEST(UiPass, TheWidgetTreeSaysWhereEachActiveWidgetWasDrawnAndWhatItHolds) {
    Screen s;
    GameObject* panel = s.Widget("Panel", s.canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* button = s.Widget("Button", panel, {0, 0}, {0, 0}, {100, 50}, {200, 100});
    auto* image = button->AddComponent<Image>();
    button->AddComponent<Button>()->targetGraphic = image;
    GameObject* label = s.world.CreateObject("Label", &button->transform());
    label->AddComponent<Text>()->text = "Go";
    s.Widget("Hidden", panel, {0, 0}, {1, 1}, {0, 0}, {0, 0})->SetActive(false);
    s.Render(640, 360);
    const auto tree = nlohmann::json::parse(WidgetTreeJson(s.world, s.pass, 640, 360, {.frame = 7, .language = "ko"}));
    EXPECT_EQ(tree["frame"], 7);
    EXPECT_EQ(tree["language"], "ko");
    EXPECT_EQ(tree["size"], nlohmann::json({640, 360}));
    std::map<std::string, nlohmann::json> byPath;
    for (const auto& w : tree["widgets"])
        byPath[w["path"]] = w;
    EXPECT_FALSE(byPath.count("Canvas/Panel/Hidden")) << "inactive objects are left out";
    ASSERT_TRUE(byPath.count("Canvas/Panel/Button")) << tree.dump();
    const auto& b = byPath["Canvas/Panel/Button"];
    // 200 x 100 units centred at (100, 50) on a half-scale window, y down.
    ExpectBox(b["rect"], {0, 310, 100, 360}, "the button");
    EXPECT_FLOAT_EQ(b["alpha"].get<float>(), 0.5f);
    EXPECT_EQ(b["control"]["kind"], "Button");
    EXPECT_FLOAT_EQ(b["image"]["color"][3].get<float>(), 0.5f) << "the groups' alpha is in the colour";
    const auto& t = byPath["Canvas/Panel/Button/Label"]["text"];
    EXPECT_EQ(t["text"], "Go");
    EXPECT_TRUE(t["drawn"].get<bool>());
    EXPECT_EQ(t["missingGlyphs"], 0);
    // The recording font: half the size a byte, 1.2 times the size a line, centred on its rect.
    ExpectBox(t["box"], {44, 327.8f, 56, 342.2f}, "the label's text");
}

TEST(UiPass, ATextTooWideForItsRectangleIsDrawnSmallerToFitAndItsBackdropGoesFirst) {
    Screen s;
    // 200 x 100 at full scale; the recording GPU measures half the size per byte.
    GameObject* label = s.Widget("Label", s.canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    auto* text = label->AddComponent<Text>();
    text->fontSize = 20;
    text->text = std::string(40, 'x'); // 400 wide at 20: twice its rectangle
    text->backdrop = Color(0, 0, 0, 0.5f);
    s.Render(1280, 720);
    EXPECT_NEAR(text->drawnMax.x - text->drawnMin.x, 200, 0.5f) << "shrunk to the rectangle's width";
    EXPECT_GE(text->drawnMin.x, 540 - 0.5f);
    ASSERT_GE(s.gpu.drawn2D.size(), 2u);
    EXPECT_EQ(s.gpu.drawn2D[0].texture, -1) << "the backdrop, a plain quad, before the line";
    EXPECT_FLOAT_EQ(s.gpu.drawn2D[0].color.w, 0.5f);
    EXPECT_EQ(s.gpu.drawn2D.back().texture, render::RecordingGpu::kTextMark);
    EXPECT_LT(s.gpu.drawn2D.back().max.y - s.gpu.drawn2D.back().min.y, 20.f) << "drawn at a smaller size";
    // Past half its size it no longer shrinks, and the text says so by spilling.
    text->text = std::string(100, 'x');
    s.Render(1280, 720);
    EXPECT_NEAR(text->drawnMax.x - text->drawnMin.x, 500, 0.5f);
}
