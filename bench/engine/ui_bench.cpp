// One frame of the widget set: 60 controls on a canvas, a few fades running, and the focus still
// (move:0) or moving every frame (move:1); and the 2-D pass drawing 60 labelled controls, which
// counts each label's missing glyphs and where it went.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Slider.h"
#include "engine/render/Gpu.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiPass.h"
#include "engine/ui/UiSystem.h"
#include "support/AllocCounter.h"

namespace {

using namespace engine;
using namespace engine::ui;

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
    Image* fading[6] = {};
    Selectable* first = nullptr;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 10; ++col) {
            GameObject* go = Place(world, panel, "W" + std::to_string(row * 10 + col),
                                   {80.f + 120.f * col, 80.f + 110.f * row}, {100, 40});
            auto* image = go->AddComponent<Image>();
            Selectable* s = nullptr;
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
    world.Frame(0.02f);
    first->Select();

    input::Input& in = world.input();
    const input::AxisId horizontal = in.FindAxis("Horizontal");
    uint64_t allocs = 0, frames = 0;
    float push = 1;
    for (auto _ : state) {
        // A fresh direction every frame, so the focus moves in each one.
        if (state.range(0)) in.SetAxisOverride(horizontal, push);
        push = -push;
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

void BM_UiFrameDrawn(benchmark::State& state) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 60; ++i) {
        GameObject* go = Place(world, canvas, "B" + std::to_string(i), {80.f + 120.f * (i % 10), 80.f + 110.f * (i / 10)},
                               {100, 40});
        auto* image = go->AddComponent<Image>();
        go->AddComponent<Button>()->targetGraphic = image;
        GameObject* label = world.CreateObject("Label", &go->transform());
        label->AddComponent<Text>()->text = i % 2 ? "Weiter" : "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"; // some the font lacks
    }
    render::RecordingGpu gpu;
    gpu.missingGlyph = "\xED\x95\x9C";
    UiPass pass;
    world.Frame(0.02f);
    pass.Render(world, 1280, 720, gpu);
    uint64_t allocs = 0, frames = 0;
    for (auto _ : state) {
        bench::AllocScope scope;
        world.Frame(0.02f);
        pass.Render(world, 1280, 720, gpu);
        allocs += scope.Stop();
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / frames : 0;
    state.counters["missing_glyphs"] = pass.missingGlyphs();
}
BENCHMARK(BM_UiFrameDrawn);

} // namespace
