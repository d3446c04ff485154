/*
 * Turns the active objects of a world into a JSON list of widgets, each with its pixel rectangle,
 * its alpha and what its image, text and control hold. WidgetTreeJson starts one Walk per root
 * object; Walk hands rectangle, alpha and popup flag down as parameters, while the scale and the
 * growing list sit in the shared Writer. Nothing is drawn here: text results are read from what
 * the given pass left on the components, so call it after that pass has run. WriteWidgetTree puts
 * the same string into a file.
 */
#include "engine/ui/WidgetTree.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiPass.h"
#include "engine/ui/UiSystem.h"
#include "engine/world/World.h"

namespace engine::ui {

namespace {

using json = nlohmann::json;

json Rgba(const Color& c, float alpha) {
    return json::array({c.r, c.g, c.b, c.a * alpha});
}

json Box(Vec2 min, Vec2 max) {
    return json::array({min.x, min.y, max.x, max.y});
}

// The first match wins, so the general Selectable has to stay last: an object with both a Slider
// and a Selectable is reported as "Slider".
const char* ControlKind(const GameObject& go) {
    if (go.GetComponent<Dropdown>()) return "Dropdown";
    if (go.GetComponent<Slider>()) return "Slider";
    if (go.GetComponent<Toggle>()) return "Toggle";
    if (go.GetComponent<Button>()) return "Button";
    if (go.GetComponent<Selectable>()) return "Selectable";
    return nullptr;
}

// Walks the tree as the 2-D pass does: a canvas starts a rectangle of its reference height, a
// rect transform places itself in its parent's, anything else fills its parent's (so widgets on
// no canvas fill the window), and groups multiply their alpha down.
struct Writer {
    const UiPass& pass;
    Vec2 window;
    const GameObject* openList;
    float scale = 1;
    json widgets = json::array();

    void Walk(const GameObject& go, Vec2 min, Vec2 max, float alpha, bool inPopup) {
        if (!go.activeInHierarchy()) return;
        inPopup |= &go == openList;
        // scale lives in the Writer and not in the parameters, so a canvas changes it for its
        // whole subtree; both exits below restore it, or the next sibling would be measured at
        // this canvas's scale.
        const float outerScale = scale;
        if (const auto* canvas = go.GetComponent<Canvas>()) {
            CanvasRect(*canvas, window, min, max);
            scale = window.y / max.y;
        }
        if (const auto* rect = go.GetComponent<RectTransform>()) rect->Place(min, max, min, max);
        if (const auto* group = go.GetComponent<CanvasGroup>()) alpha *= std::clamp(group->alpha, 0.f, 1.f);
        const auto* image = go.GetComponent<Image>();
        const auto* text = go.GetComponent<Text>();
        const char* kind = ControlKind(go);
        // Objects of the 3-D scene draw nothing here and take nothing from above.
        if (!image && !text && !kind && !go.GetComponent<RectTransform>() && !go.GetComponent<Canvas>() &&
            !go.GetComponent<CanvasGroup>()) {
            for (const Transform* child : go.transform().children())
                Walk(child->gameObject(), min, max, alpha, inPopup);
            scale = outerScale;
            return;
        }
        // Layout runs upward from the bottom left, the output downward from the top left, so the
        // top edge comes from max.y: at scale 1.5 in a window 1080 high, y from 600 to 700 becomes
        // 30 to 180.
        const Vec2 pmin(min.x * scale, window.y - max.y * scale), pmax(max.x * scale, window.y - min.y * scale);
        json w = {{"path", go.GetPath()}, {"rect", Box(pmin, pmax)}, {"alpha", alpha}};
        if (inPopup) w["popup"] = true;
        if (image && image->isActiveAndEnabled())
            w["image"] = {{"color", Rgba(image->drawnColor(), alpha)}, {"sprite", image->sprite}};
        if (text && text->isActiveAndEnabled()) {
            // Only a text stamped with the pass's current count was drawn in it; otherwise the box
            // and glyph count would date from an earlier pass, so they are left out.
            const bool drawn = text->drawnPass == pass.passes();
            json t = {{"text", text->text},
                      {"color", Rgba(text->drawnColor(), alpha)},
                      {"size", text->fontSize * scale},
                      {"drawn", drawn}};
            if (drawn) {
                t["box"] = Box(text->drawnMin, text->drawnMax);
                t["missingGlyphs"] = text->missingGlyphs;
            }
            w["text"] = std::move(t);
        }
        if (kind) {
            // Each type ControlKind names must also be found by this lookup, since s is used as it
            // comes.
            const auto* s = go.GetComponent<Selectable>();
            w["control"] = {{"kind", kind}, {"interactable", s->IsInteractable()}};
        }
        widgets.push_back(std::move(w));
        for (const Transform* child : go.transform().children())
            Walk(child->gameObject(), min, max, alpha, inPopup);
        scale = outerScale;
    }
};

} // namespace

std::string WidgetTreeJson(World& world, const UiPass& pass, int width, int height, const WidgetTreeInfo& info) {
    const ListHandler* open = world.ui().openList();
    Writer w{pass, Vec2(width, height), open ? open->list() : nullptr};
    std::vector<GameObject*> roots;
    world.GetRootObjects(roots);
    const float reference = 720; // the pass's canvas height for widgets on no canvas
    for (const GameObject* root : roots) {
        // At a height of 1080 the scale is 1.5, so a window 1920 wide is laid out as 1280 by 720
        // units.
        w.scale = height / reference;
        w.Walk(*root, Vec2(0, 0), Vec2(width / w.scale, reference), 1, false);
    }
    json tree = {{"size", {width, height}},
                 {"frame", info.frame},
                 {"language", info.language},
                 {"missingGlyphs", pass.missingGlyphs()},
                 {"widgets", std::move(w.widgets)}};
    if (!info.trace.empty()) tree["trace"] = info.trace;
    return tree.dump();
}

bool WriteWidgetTree(World& world, const UiPass& pass, int width, int height, const WidgetTreeInfo& info,
                     const std::filesystem::path& file, std::string& error) {
    const std::string text = WidgetTreeJson(world, pass, width, height, info);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out << text << '\n';
    // Flushing before the last check lets a full disk show up here; left to the destructor, the
    // failure would go unreported.
    if (out) out.flush();
    if (!out) {
        error = file.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace engine::ui
