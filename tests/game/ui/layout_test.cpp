// The levels' interface as laid out for windows of several shapes: a finger meant for one control
// never lands on another, and every control, picture and text stays on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Pointer.h"
#include "engine/world/World.h"

namespace {

using engine::GameObject;
using engine::Vec2;

bool IsControl(const GameObject& go) {
    for (const auto& c : go.components())
        if (dynamic_cast<const engine::ui::PointerHandler*>(c.get())) return true;
    return false;
}

struct Control {
    std::string path;
    std::vector<std::pair<Vec2, Vec2>> hits; // min, max in canvas units
};

// What a press can find of a control: its images that take pointers, its own and those below
// it down to the next control.
void CollectHits(const GameObject& go, Vec2 window, Control& into) {
    if (go.GetName() == "Template") return; // an open drop-down list goes over everything
    const auto* image = go.GetComponent<engine::ui::Image>();
    Vec2 min, max;
    if (image && image->raycastTarget && engine::ui::RectOf(go, window, min, max))
        into.hits.push_back({min, max});
    for (const engine::Transform* child : go.transform().children())
        if (!IsControl(child->gameObject())) CollectHits(child->gameObject(), window, into);
}

void CollectControls(const GameObject& go, Vec2 window, std::vector<Control>& out) {
    if (IsControl(go)) {
        out.push_back({go.GetPath(), {}});
        CollectHits(go, window, out.back());
    }
    for (const engine::Transform* child : go.transform().children())
        CollectControls(child->gameObject(), window, out);
}

// Every picture and text below a view, shown now or later; a drop-down's template is placed when
// its list opens.
void CollectDrawn(const GameObject& go, Vec2 window, std::vector<std::pair<std::string, std::pair<Vec2, Vec2>>>& out) {
    if (go.GetName() == "Template") return;
    Vec2 min, max;
    if ((go.GetComponent<engine::ui::Image>() || go.GetComponent<engine::ui::Text>()) &&
        engine::ui::RectOf(go, window, min, max))
        out.push_back({go.GetPath(), {min, max}});
    for (const engine::Transform* child : go.transform().children())
        CollectDrawn(child->gameObject(), window, out);
}

bool Overlap(const std::pair<Vec2, Vec2>& a, const std::pair<Vec2, Vec2>& b) {
    return a.first.x < b.second.x && b.first.x < a.second.x && a.first.y < b.second.y && b.first.y < a.second.y;
}

} // namespace

TEST(Layout, NoTwoControlsOfAViewOverlapAndEveryControlStaysOnScreenForEveryWindowShape) {
    for (const char* level : {"House", "BotRound", "BotHunt", "StartScreen", "NintendoStartScene"}) {
        engine::World world{{.contentDir = HORROR_CONTENT_DIR}};
        std::string error;
        ASSERT_TRUE(world.scenes().LoadNow(level, &error)) << error;
        std::vector<engine::Transform*> all;
        world.FindObjectsOfType<engine::Transform>(all, true);
        const GameObject* frontend = nullptr;
        for (const engine::Transform* t : all)
            if (t->gameObject().GetName() == "Frontend") frontend = &t->gameObject();
        ASSERT_NE(frontend, nullptr) << level;
        for (const Vec2 window :
             {Vec2(1280, 720), Vec2(800, 600), Vec2(1920, 1080), Vec2(2400, 1080), Vec2(2520, 1080), Vec2(720, 1280)}) {
            Vec2 screenMin, screenMax;
            engine::ui::CanvasRect(*engine::ui::CanvasOf(*frontend), window, screenMin, screenMax);
            // Each view shows alone or over the others as a whole, so controls meet within a view.
            for (const engine::Transform* view : frontend->transform().children()) {
                std::vector<Control> controls;
                CollectControls(view->gameObject(), window, controls);
                const std::string where =
                    std::string(level) + " at " + std::to_string(int(window.x)) + "x" + std::to_string(int(window.y));
                std::vector<std::pair<std::string, std::pair<Vec2, Vec2>>> drawn;
                CollectDrawn(view->gameObject(), window, drawn);
                constexpr float kSlack = 0.5f;
                for (const auto& [path, r] : drawn)
                    EXPECT_TRUE(r.first.x >= screenMin.x - kSlack && r.first.y >= screenMin.y - kSlack &&
                                r.second.x <= screenMax.x + kSlack && r.second.y <= screenMax.y + kSlack)
                        << path << " is drawn past the screen's edge in " << where;
                for (size_t i = 0; i < controls.size(); ++i) {
                    for (const auto& h : controls[i].hits)
                        EXPECT_TRUE(h.first.x >= screenMin.x && h.first.y >= screenMin.y &&
                                        h.second.x <= screenMax.x && h.second.y <= screenMax.y)
                                << controls[i].path << " is off the screen in " << where;
                    for (size_t j = i + 1; j < controls.size(); ++j)
                        for (const auto& a : controls[i].hits)
                            for (const auto& b : controls[j].hits)
                                EXPECT_FALSE(Overlap(a, b))
                                    << controls[i].path << " and " << controls[j].path << " overlap in " << where;
                }
            }
        }
    }
}
