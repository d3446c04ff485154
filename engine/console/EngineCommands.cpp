/*
 * Adds the engine's own commands to a world's console: moving an object, setting the time scale,
 * describing the audio and dumping an object or the 2-D text. Each handler checks its words first,
 * and on a mistake writes the reason to out and returns false before it changes anything. Objects
 * are found through FindObject, which prefers the world's name service to a walk of the tree. The
 * handlers keep a reference to the world, so they must not run after it is gone.
 */
#include "engine/console/EngineCommands.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/console/Console.h"
#include "engine/console/WorldState.h"
#include "engine/world/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/trace/Trace.h"
#include "engine/ui/UiSystem.h"

namespace engine::console {

namespace {

using Args = std::vector<std::string_view>;

// The whole text must be the number, so "12x" and an empty word fail. from_chars also reads "inf"
// and "nan", which the last test turns away.
bool Number(std::string_view text, float& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

std::string Format(const Vec3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", v.x, v.y, v.z);
    return text;
}

// Depth first, the object before its children, so the first match in tree order wins when names
// repeat. A name and a full path are both accepted.
GameObject* FindIn(GameObject& go, std::string_view name) {
    if (go.GetName() == name || go.GetPath() == name) return &go;
    for (Transform* child : go.transform().children())
        if (GameObject* found = FindIn(child->gameObject(), name)) return found;
    return nullptr;
}

// The 2-D pass's text: what it drew last frame, the fonts of the texts' language and the atlas.
std::string DumpText(const ui::UiSystem& ui) {
    const ui::TextReport& r = ui.textReport();
    // Quoted names joined by commas; with no faces this stays empty and the list below reads [].
    std::string faces;
    for (const std::string& face : r.fonts.faces)
        faces += (faces.empty() ? "" : ",") + Trace::Quote(face);
    return "{\"language\":" + Trace::Quote(ui.textLanguage()) + ",\"texts\":" + std::to_string(r.texts) +
           ",\"missingGlyphs\":" + std::to_string(r.missingGlyphs) + ",\"fonts\":{\"pattern\":" +
           Trace::Quote(r.fonts.pattern) + ",\"faces\":[" + faces + "],\"problem\":" +
           Trace::Quote(r.fonts.problem) + "},\"atlas\":{\"pages\":" + std::to_string(r.atlasPages) +
           ",\"pageSize\":" + std::to_string(r.atlasPageSize) + ",\"maxPages\":" +
           std::to_string(r.atlasMaxPages) + ",\"glyphs\":" + std::to_string(r.atlasGlyphs) + "}}";
}

// Writes the message for the caller, which then only has to return false on null.
GameObject* Named(World& world, std::string_view name, std::string& out) {
    GameObject* go = FindObject(world, name);
    if (!go) out = "no object named '" + std::string(name) + "'";
    return go;
}

} // namespace

// The service's answer wins when it has one; a missing service, an empty resolver or a null answer
// falls through to the search by name and path. Null means neither found it.
GameObject* FindObject(World& world, std::string_view name) {
    if (const ObjectNames* names = world.services().Get<ObjectNames>(); names && names->resolve)
        if (GameObject* go = names->resolve(name)) return go;
    std::vector<GameObject*> roots;
    world.GetRootObjects(roots);
    for (GameObject* root : roots)
        if (GameObject* found = FindIn(*root, name)) return found;
    return nullptr;
}

void RegisterEngineCommands(World& world) {
    Console& c = world.console();
    c.Register(
        "tp", "tp <object> <x> <y> <z>: move an object there, within the level", [&world](const Args& args, std::string& out) {
            Vec3 p;
            // The object's name and three numbers; the command's own name is not among the words.
            if (args.size() != 4) {
                out = "usage: tp <object> <x> <y> <z>";
                return false;
            }
            // All three numbers are checked before the object is looked up, so a bad number is
            // reported ahead of an unknown name.
            for (int i = 0; i < 3; ++i) {
                float v = 0;
                const char* end = args[i + 1].data() + args[i + 1].size();
                auto [at, ec] = std::from_chars(args[i + 1].data(), end, v);
                if (ec != std::errc() || at != end || !std::isfinite(v)) {
                    out = "refused: '" + std::string(args[i + 1]) + "' is not a finite number; usage: tp <object> <x> <y> <z>";
                    return false;
                }
                p[i] = v;
            }
            GameObject* go = Named(world, args[0], out);
            if (!go) return false;
            // Far past the level the physics world loses its precision and its step slows to a crawl.
            Vec3 lo, hi;
            world.physics().SyncTransforms(); // the level as it stands now, moves of this frame included
            // A world without static bounds sets no limit. Otherwise each axis is tested on its
            // own against the box widened by the margin, and a point exactly on the widened edge
            // still passes.
            if (world.physics().StaticBounds(lo, hi)) {
                const Vec3 margin(kTeleportMargin);
                const Vec3 a = lo - margin, b = hi + margin;
                if (p.x < a.x || p.y < a.y || p.z < a.z || p.x > b.x || p.y > b.y || p.z > b.z) {
                    out = "refused: " + Format(p) + " lies beyond the level's bounds " + Format(lo) + " to " +
                          Format(hi) + " and their " + std::to_string(int(kTeleportMargin)) + " m margin";
                    return false;
                }
            }
            // An active agent is moved through its own Warp; an object with none, or with a
            // disabled one, moves by its transform.
            if (auto* nav = go->GetComponent<nav::NavAgent>(); nav && nav->isActiveAndEnabled())
                nav->Warp(p);
            else
                go->transform().SetPosition(p);
            out = "moved";
            return true;
        });
    c.Register("timescale", "timescale <value from 0 to 100>", [&world](const Args& args, std::string& out) {
        float scale = 0;
        // Number has to come before the range tests: a NaN compares false with both limits and
        // would slip through them. Both 0 and 100 are accepted.
        if (args.size() != 1 || !Number(args[0], scale) || scale < 0 || scale > 100) {
            out = "usage: timescale <value from 0 to 100>";
            return false;
        }
        world.time().timeScale = scale;
        out = "time scale " + std::string(args[0]);
        return true;
    });
    c.Register("audio", "audio: the sound device, HRTF, effects, the zone heard and the voices",
               [&world](const Args& args, std::string& out) {
                   if (!args.empty()) {
                       out = "usage: audio";
                       return false;
                   }
                   out = world.audio().Describe();
                   return true;
               });
    c.Register("dump", "dump <object>|ui: its data and state as a trace line; ui: the 2-D pass's text and fonts",
               [&world](const Args& args, std::string& out) {
                   if (args.size() != 1) {
                       out = "usage: dump <object>|ui";
                       return false;
                   }
                   // An object of that name comes first; "ui" is the 2-D pass otherwise.
                   GameObject* go = FindObject(world, args[0]);
                   // An unknown name is an error unless it is "ui", so from here on a null go
                   // means the 2-D pass.
                   if (!go && args[0] != "ui") {
                       out = "no object named '" + std::string(args[0]) + "'";
                       return false;
                   }
                   // The text goes into the trace line unquoted, as a nested value, while the
                   // object's path beside it is quoted.
                   const std::string fields = go ? DumpObject(*go) : DumpText(world.ui());
                   // The trace is optional; the console gets the same fields with or without it.
                   if (Trace* t = world.trace())
                       t->Line("state", "\"object\":" + Trace::Quote(go ? go->GetPath() : "ui") +
                                            ",\"fields\":" + fields);
                   out = fields;
                   return true;
               });
}

} // namespace engine::console
