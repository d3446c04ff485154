// The 2-D pass: where widgets land on the window, how their alpha and fill come out, and which
// widget a point finds, and how many of its texts' characters no font had.
#include <gtest/gtest.h>

#include "engine/console/Console.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/world/World.h"
#include "engine/render/Gpu.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiPass.h"
#include "engine/ui/UiSystem.h"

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
    s.Render(1280, 360);
    ExpectRect(s.gpu.drawn2D[0], {1225, 5}, {1275, 30}, "wide window");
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
