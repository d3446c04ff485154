#pragma once
// A headless world with a 1280 x 720 canvas and helpers that place widgets on it.
#include <sstream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/trace/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

struct UiWorld {
    std::ostringstream out;
    Trace trace{out};
    World world{{.contentDir = HORROR_CONTENT_DIR, .trace = &trace}};
    GameObject* canvas = nullptr;

    UiWorld() {
        canvas = world.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    UiSystem& ui() { return world.ui(); }
    input::Input& in() { return world.input(); }

    // An object with a rect centred at a point of the canvas (units from the bottom left).
    GameObject* Place(const char* name, Vec2 centre, Vec2 size = {100, 40}, GameObject* parent = nullptr) {
        GameObject* go = world.CreateObject(name, &(parent ? parent : canvas)->transform());
        auto* r = go->AddComponent<RectTransform>();
        r->anchorMin = r->anchorMax = Vec2(0, 0);
        r->anchoredPosition = centre;
        r->sizeDelta = size;
        return go;
    }
    // A button with an image as its target graphic, counting its clicks.
    Button* AddButton(const char* name, Vec2 centre, int* clicks = nullptr, GameObject* parent = nullptr) {
        GameObject* go = Place(name, centre, {100, 40}, parent);
        auto* image = go->AddComponent<Image>();
        auto* b = go->AddComponent<Button>();
        b->targetGraphic = image;
        if (clicks) b->onClick.Add(UiEvent<>::Of([](void* n) { ++*static_cast<int*>(n); }, clicks));
        return b;
    }
    void Frames(int n = 1, float dt = 0.02f) {
        for (int i = 0; i < n; ++i)
            world.Frame(dt);
    }
    // Holds a named button down for one frame.
    void Tap(const char* button) {
        const input::ButtonId id = in().FindButton(button);
        in().PressButton(id);
        Frames();
        in().ReleaseButton(id);
        Frames();
    }
    // Pushes a named axis for one frame, then lets it go for one.
    void Push(const char* axis, float value) {
        const input::AxisId id = in().FindAxis(axis);
        in().SetAxisOverride(id, value);
        Frames();
        in().ClearAxisOverride(id);
        Frames();
    }
    std::string SelectedName() {
        GameObject* go = ui().selected();
        return go ? go->GetName() : "(none)";
    }
    std::string TraceText() { return out.str(); }
};

} // namespace uitest
