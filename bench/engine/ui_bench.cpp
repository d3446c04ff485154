// One frame of the widget set: 60 controls on a canvas, a few fades running, and the focus still
// (move:0) or moving every frame (move:1); and one frame of 40 texts laid out by the 2-D pass with
// the installed fonts, in German (korean:0) or Korean (korean:1).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/font/Typesetter.h"
#include "engine/input/Input.h"
#include "engine/render/Gpu.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiPass.h"
#include "engine/ui/UiSystem.h"
#include "engine/world/World.h"
#include "support/AllocCounter.h"

namespace {

using namespace engine;
using namespace engine::ui;

// Both anchors share one corner of the parent, so a widget hangs from a single point and sizeDelta
// gives its size outright, whatever the parent measures. The returned object has a RectTransform
// and nothing to draw yet; callers add the graphic and the control.
GameObject* Place(World& world, GameObject* parent, const std::string& name, Vec2 centre, Vec2 size) {
    GameObject* go = world.CreateObject(name, &parent->transform());
    auto* r = go->AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = Vec2(0, 0);
    r->anchoredPosition = centre;
    r->sizeDelta = size;
    return go;
}

void BM_UiFrameWithFocusMove(benchmark::State& state) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = Place(world, canvas, "Panel", {640, 360}, {1280, 720});
    panel->AddComponent<CanvasGroup>();
    // A 10 x 6 grid: buttons, with a row of toggles in one group and a row of sliders.
    ToggleGroup* group = panel->AddComponent<ToggleGroup>();
    // One slot for each row, filled when the loop reaches column 9. The fade loop below
    // dereferences all six without a check, so a grid of fewer than 6 rows or 10 columns would
    // leave nulls there.
    Image* fading[6] = {};
    Selectable* first = nullptr;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 10; ++col) {
            // The last control, row 5 and column 9, lands at (1160, 630), so the whole grid fits
            // the 1280 x 720 panel.
            GameObject* go = Place(world, panel, "W" + std::to_string(row * 10 + col),
                                   {80.f + 120.f * col, 80.f + 110.f * row}, {100, 40});
            auto* image = go->AddComponent<Image>();
            Selectable* s = nullptr;
            // Row 2 gives 10 toggles and row 4 gives 10 sliders; the other four rows give 40
            // buttons.
            if (row == 2) {
                auto* t = go->AddComponent<Toggle>();
                t->SetGroup(group);
                s = t;
            } else if (row == 4) {
                s = go->AddComponent<Slider>();
            } else {
                s = go->AddComponent<Button>();
            }
            s->targetGraphic = image;
            if (col == 9) fading[row] = image;
            if (!first) first = s;
        }
    // The first frame after creation runs before the selection and outside the timed loop, so its
    // set-up work is not measured.
    world.Frame(0.02f);
    first->Select();

    input::Input& in = world.input();
    const input::AxisId horizontal = in.FindAxis("Horizontal");
    uint64_t allocs = 0, frames = 0;
    float push = 1;
    for (auto _ : state) {
        // A fresh direction every frame, so the focus moves in each one.
        if (state.range(0)) in.SetAxisOverride(horizontal, push);
        // The sign alternates 1, -1, 1, so successive pushes oppose each other instead of driving
        // the focus to the edge of the grid.
        push = -push;
        // Thirty frames of 0.02 s make 0.6 s between restarts, so a 0.25 s fade has ended well
        // before the next begins and quiet frames are measured too. Starting the fades is timed,
        // but it comes before the allocation scope and is not counted in allocs_per_frame.
        if (frames % 30 == 0)
            for (Image* image : fading)
                image->CrossFadeAlpha(image->tint.a > 0.5f ? 0.f : 1.f, 0.25f, frames % 60 == 0);
        bench::AllocScope scope;
        world.Frame(0.02f);
        allocs += scope.Stop();
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / frames : 0;
    state.counters["selectables"] = static_cast<double>(world.ui().selectables().size());
}
BENCHMARK(BM_UiFrameWithFocusMove)->ArgName("move")->Arg(0)->Arg(1);

void BM_UiFrameText(benchmark::State& state) {
    static const char* const kGerman[] = {"Normaler Modus", "Dunkler Modus", "Schwierigkeit wählen",
                                          "Die Tür ist verschlossen.", "Zurück zum Hauptmenü"};
    static const char* const kKorean[] = {"일반 모드", "어둠 모드", "난이도를 선택하세요",
                                          "문이 잠겨 있습니다.", "메인 메뉴로 돌아가기"};
    const bool korean = state.range(0) != 0;
    // Each of these is built from the one before, so the declaration order also makes the pages
    // outlive the typesetter and the typesetter outlive the GPU.
    font::NoPages pages;
    font::Typesetter fonts(pages);
    render::RecordingGpu gpu(&fonts);
    UiPass pass;
    World world({.contentDir = HORROR_CONTENT_DIR});
    // Set before any text exists, so the first layout already runs in the chosen language.
    world.ui().SetTextLanguage(korean ? "ko" : "de");
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 40; ++i) {
        // Four columns by ten rows: text 39 is centred at (1120, 660), still within the 1280 x 720
        // that is rendered.
        GameObject* go = Place(world, canvas, "T" + std::to_string(i), {160.f + 320.f * (i % 4), 30.f + 70.f * (i / 4)},
                               {300, 60});
        auto* text = go->AddComponent<Text>();
        text->text = (korean ? kKorean : kGerman)[i % 5];
        // The remainder is taken first, giving sizes 20, 28 and 36. With five strings and three
        // sizes the pairs repeat only after 15 texts, so the 40 texts show every string at every
        // size.
        text->fontSize = 20 + i % 3 * 8;
    }
    world.Frame(0.02f);
    pass.Render(world, 1280, 720, gpu); // the glyphs are rasterised here, once
    uint64_t allocs = 0, frames = 0;
    for (auto _ : state) {
        // The scope spans the world's frame and the render pass together, so allocs_per_frame is
        // the sum of both.
        bench::AllocScope scope;
        world.Frame(0.02f);
        pass.Render(world, 1280, 720, gpu);
        allocs += scope.Stop();
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / frames : 0;
    state.counters["missing_glyphs"] = pass.missingGlyphs();
    state.counters["atlas_glyphs"] = fonts.atlas().glyphs();
}
BENCHMARK(BM_UiFrameText)->ArgName("korean")->Arg(0)->Arg(1);

} // namespace
