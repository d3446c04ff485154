#include "engine/ui/WidgetTree.h"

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

const char* ControlKind(const GameObject& go) {
    if (go.GetComponent<Dropdown>()) return "Dropdown";
    if (go.GetComponent<Slider>()) return "Slider";
    if (go.GetComponent<Toggle>()) return "Toggle";
    if (go.GetComponent<Button>()) return "Button";
    if (go.GetComponent<Selectable>()) return "Selectable";
    return nullptr;
}

struct Writer {
    const UiPass& pass;
    Vec2 window;
    const GameObject* openList;
    json widgets = json::array();

    void Walk(const GameObject& go, bool inPopup) {
        if (!go.activeInHierarchy()) return;
        inPopup |= &go == openList;
        Vec2 min, max;
        GroupState groups;
        if (RectAndGroupsOf(go, window, min, max, groups)) {
            const float scale = window.y / std::max(CanvasOf(go)->referenceResolution.y, 1.f);
            const Vec2 pmin(min.x * scale, window.y - max.y * scale), pmax(max.x * scale, window.y - min.y * scale);
            json w = {{"path", go.GetPath()}, {"rect", Box(pmin, pmax)}, {"alpha", groups.alpha}};
            if (inPopup) w["popup"] = true;
            if (const auto* image = go.GetComponent<Image>(); image && image->isActiveAndEnabled())
                w["image"] = {{"color", Rgba(image->drawnColor(), groups.alpha)}, {"sprite", image->sprite}};
            if (const auto* text = go.GetComponent<Text>(); text && text->isActiveAndEnabled()) {
                json t = {{"text", text->text},
                          {"color", Rgba(text->drawnColor(), groups.alpha)},
                          {"size", text->fontSize * scale},
                          {"drawn", text->drawnPass == pass.passes()}};
                if (text->drawnPass == pass.passes()) {
                    t["box"] = Box(text->drawnMin, text->drawnMax);
                    t["missingGlyphs"] = text->missingGlyphs;
                }
                w["text"] = std::move(t);
            }
            if (const char* kind = ControlKind(go)) {
                const auto* s = go.GetComponent<Selectable>();
                w["control"] = {{"kind", kind}, {"interactable", s->IsInteractable()}};
            }
            widgets.push_back(std::move(w));
        }
        for (const Transform* child : go.transform().children())
            Walk(child->gameObject(), inPopup);
    }
};

} // namespace

std::string WidgetTreeJson(World& world, const UiPass& pass, int width, int height, const WidgetTreeInfo& info) {
    const ListHandler* open = world.ui().openList();
    Writer w{pass, Vec2(width, height), open ? open->list() : nullptr};
    std::vector<GameObject*> roots;
    world.GetRootObjects(roots);
    for (const GameObject* root : roots)
        w.Walk(*root, false);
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
    if (out) out.flush();
    if (!out) {
        error = file.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace engine::ui
