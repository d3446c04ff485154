/*
 * Loads what the picture checks work on: a widget tree with its PNG into a Shot, and a run's trace
 * into view events and warnings. ReadShot hands back the path of the trace that the tree names,
 * which can go to ReadRunTrace; OpenViewsAt then replays the events up to the shot's frame.
 * ReadShot itself leaves openViews and meantViews empty, so they have to be filled after it.
 */
#include "engine/shots/ShotFiles.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/render/ImageFile.h"

namespace engine::shots {

namespace {

using json = nlohmann::json;

bool Fail(std::string& error, const std::filesystem::path& file, const std::string& what) {
    error = file.string() + ": " + what;
    return false;
}

// Takes exactly four numbers, the min corner before the max. Callers pass a null value for an
// absent key, which fails here just like a malformed box.
bool ReadBox(const json& j, Vec2& min, Vec2& max) {
    if (!j.is_array() || j.size() != 4) return false;
    for (const json& v : j)
        if (!v.is_number()) return false;
    min = {j[0].get<float>(), j[1].get<float>()};
    max = {j[2].get<float>(), j[3].get<float>()};
    return true;
}

bool ReadColor(const json& j, Color& c) {
    if (!j.is_array() || j.size() != 4) return false;
    for (const json& v : j)
        if (!v.is_number()) return false;
    c = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
    return true;
}

// On failure w may be half filled and why holds the reason; ReadShot then drops the widget and
// adds its index to the message.
bool ReadWidget(const json& j, ShotWidget& w, std::string& why) {
    if (!j.is_object() || !j.contains("path") || !j["path"].is_string()) return why = "no \"path\"", false;
    w.path = j["path"].get<std::string>();
    if (!ReadBox(j.value("rect", json()), w.min, w.max)) return why = w.path + ": \"rect\" is no [x0, y0, x1, y1]", false;
    w.alpha = j.value("alpha", 1.f);
    w.popup = j.value("popup", false);
    if (const auto image = j.find("image"); image != j.end()) {
        w.hasImage = true;
        if (!ReadColor(image->value("color", json()), w.imageColor)) return why = w.path + ": image \"color\"", false;
    }
    if (const auto text = j.find("text"); text != j.end()) {
        w.hasText = true;
        ShotText& t = w.text;
        if (!text->is_object() || !text->contains("text") || !(*text)["text"].is_string())
            return why = w.path + ": text without \"text\"", false;
        t.text = (*text)["text"].get<std::string>();
        if (!ReadColor(text->value("color", json()), t.color)) return why = w.path + ": text \"color\"", false;
        t.size = text->value("size", 0.f);
        t.drawn = text->value("drawn", false);
        // Only a drawn text must have a box; for one that was not drawn, the box stays at zero and
        // goes unread.
        if (t.drawn && !ReadBox(text->value("box", json()), t.boxMin, t.boxMax))
            return why = w.path + ": a drawn text without its \"box\"", false;
        t.missingGlyphs = text->value("missingGlyphs", 0);
    }
    // A control entry without a kind still gets a non-empty name, because CheckControls picks its
    // widgets by that.
    if (const auto control = j.find("control"); control != j.end())
        w.control = control->value("kind", std::string("control"));
    return true;
}

} // namespace

bool ReadRunTrace(const std::filesystem::path& file, RunTrace& trace, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Fail(error, file, "cannot be read");
    trace = {};
    std::string line;
    for (long n = 1; std::getline(in, line); ++n) {
        // Only the lines the checks need are parsed; the rest of a long trace goes by.
        const bool ui = line.find("\"type\":\"ui\"") != std::string::npos;
        const bool scene = line.find("\"type\":\"scene\"") != std::string::npos;
        const bool log = line.find("\"type\":\"log\"") != std::string::npos;
        if (!ui && !scene && !log) continue;
        // With exceptions off, a broken line parses to a discarded value, which is not an object
        // and so fails the next test with its line number.
        const json j = json::parse(line, nullptr, false);
        if (!j.is_object()) return Fail(error, file, "line " + std::to_string(n) + ": not a JSON object");
        const long frame = j.value("frame", 0L);
        const std::string event = j.value("event", std::string());
        // A view hidden under one pushed over it is not on the screen until it opens again.
        if (ui && (event == "opened" || event == "closed" || event == "hidden"))
            trace.events.push_back({frame, event == "opened" ? RunTrace::ViewEvent::Kind::Opened
                                                             : RunTrace::ViewEvent::Kind::Closed,
                                    j.value("object", std::string())});
        else if (scene && event == "loaded")
            trace.events.push_back({frame, RunTrace::ViewEvent::Kind::SceneLoaded, {}});
        else if (log) {
            // A line without a level counts as info and is left out of the warnings.
            const std::string level = j.value("level", std::string("info"));
            if (level == "warning" || level == "error")
                trace.warnings.push_back(level + ": " + j.value("text", std::string()));
        }
    }
    return true;
}

// Replays the events from the start and stops at the first later frame, so they must be in frame
// order, as the trace's lines are kept. A view opened in frame 10 and closed in frame 20 is open
// at 19 but not at 20, since events of the asked frame count.
std::vector<std::string> OpenViewsAt(const RunTrace& trace, long frame) {
    std::vector<std::string> open;
    for (const RunTrace::ViewEvent& e : trace.events) {
        if (e.frame > frame) break;
        switch (e.kind) {
        case RunTrace::ViewEvent::Kind::Opened:
            // A view opened twice is listed once, so one close takes it off.
            if (std::find(open.begin(), open.end(), e.object) == open.end()) open.push_back(e.object);
            break;
        case RunTrace::ViewEvent::Kind::Closed:
            open.erase(std::remove(open.begin(), open.end(), e.object), open.end());
            break;
        case RunTrace::ViewEvent::Kind::SceneLoaded: // a scene change takes the old scene's views
            open.clear();
            break;
        }
    }
    return open;
}

bool ReadShot(const std::filesystem::path& tree, Shot& shot, std::filesystem::path& traceFile, std::string& error) {
    std::ifstream in(tree, std::ios::binary);
    if (!in) return Fail(error, tree, "cannot be read");
    const json j = json::parse(in, nullptr, false);
    if (!j.is_object() || !j.contains("widgets") || !j["widgets"].is_array())
        return Fail(error, tree, "not a widget tree (a JSON object with \"widgets\")");
    // Clears whatever the caller had in the shot, but only after the tree has parsed; a failure
    // further down leaves it partly filled.
    shot = {};
    shot.screen = tree.stem().string();
    shot.language = j.value("language", std::string());
    shot.frame = j.value("frame", 0L);
    traceFile = j.contains("trace") && j["trace"].is_string() ? j["trace"].get<std::string>() : std::string();
    // A relative trace path is taken from the tree's own folder, not from the working directory.
    if (!traceFile.empty() && traceFile.is_relative()) traceFile = tree.parent_path() / traceFile;
    size_t index = 0;
    for (const json& w : j["widgets"]) {
        ShotWidget widget;
        std::string why;
        if (!ReadWidget(w, widget, why))
            return Fail(error, tree, "widget " + std::to_string(index) + ": " + why);
        shot.widgets.push_back(std::move(widget));
        ++index;
    }
    // Works on a copy because replace_extension changes the path in place.
    const std::filesystem::path picture = std::filesystem::path(tree).replace_extension(".png");
    if (!render::ReadPng(picture, shot.width, shot.height, shot.rgb, error)) return false;
    // The widgets' boxes are in window pixels and are used to index the picture, so both must have
    // the same size. A missing size is null and fails too.
    const json size = j.value("size", json());
    if (!size.is_array() || size.size() != 2 || size[0] != shot.width || size[1] != shot.height)
        return Fail(error, tree, "its \"size\" is not the picture's " + shot.shape());
    return true;
}

} // namespace engine::shots
