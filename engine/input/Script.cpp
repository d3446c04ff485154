// The scripted input backend: timed actions read from a JSON file.
//
//   {"actions": [
//     {"frame": 10, "press": "Submit"}, {"frame": 12, "release": "Submit"},
//     {"frame": 20, "tap": "Interact"},                 // down now, up in the next frame
//     {"time": 1.5, "axis": "LookX", "value": 0.8},     // held until set again; null: back to the device
//     {"frame": 30, "pressKey": "X"}, {"frame": 40, "releaseKey": "X"},
//     {"frame": 30, "gamepadAxis": "RightX", "value": 1},
//     {"frame": 50, "joystick": [0, 1]}, {"frame": 90, "joystick": "release"},
//     {"frame": 50, "lookStick": [1, 0]}, {"frame": 60, "lookStick": "release"},
//     {"frame": 70, "lookPad": [12, 0], "frames": 10},  // dragged by that much in each of 10 frames
//     {"frame": 80, "click": "scene/Canvas/ButtonPlay"}, // also "pointerDown", "pointerUp", "focus"
//     {"frame": 81, "pointerDown": "Canvas/Volume", "at": [600, 300]}, // window pixels, top left
//     {"frame": 82, "drag": [700, 300]},                 // the pressed pointer moves there
//     {"time": 3.0, "console": "use Door_Kitchen"},      // a developer console line
//   ]}
//
// "frame" counts frames from 1; "time" is in seconds of real time and fires in the first frame
// that begins at or after it. A bare list of actions is accepted too.
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/world/World.h"
#include "engine/data/detail/JsonFields.h"
#include "engine/input/Input.h"

namespace engine::input {

namespace {

using json = nlohmann::json;

// One flat record serves for all verbs. kind decides which of the other fields Apply reads, and
// the rest keep their defaults. button and axis hold ids found while the script was read, so the
// mapping has to be loaded before the script.
struct Action {
    enum class Kind : uint8_t {
        Press,
        Release,
        Tap,
        Axis,
        ClearAxis,
        PressKey,
        ReleaseKey,
        GamepadAxisValue,
        HoldStick,
        ReleaseStick,
        LookPad,
        Ui,
        Console
    };
    Kind kind = Kind::Press;
    bool byTime = false;
    long frame = 0;
    double time = 0;
    ButtonId button;
    AxisId axis;
    Key key = Key::A;
    GamepadAxis gamepadAxis = GamepadAxis::LeftX;
    Stick stick = Stick::Move;
    Vec2 vector{0, 0};
    float value = 0;
    // Total frames a look pad drag lasts, counting the one in which it fires.
    int frames = 1;
    UiAction ui;
    std::string line;
};

// Plays a list of actions that does not change after construction. Progress is kept apart from it:
// indices still waiting, buttons to let go in the next Poll, and drags still running.
class ScriptBackend final : public Backend {
public:
    // The parameter has been moved from once the body runs, so the body reads m_Actions. An action
    // fires once and adds at most one release or one drag, so these reserved sizes are enough for
    // Poll never to grow the vectors.
    explicit ScriptBackend(std::vector<Action> actions) : m_Actions(std::move(actions)) {
        m_Pending.reserve(m_Actions.size());
        for (size_t i = 0; i < m_Actions.size(); ++i)
            m_Pending.push_back(i);
        m_Releases.reserve(m_Actions.size());
        m_Drags.reserve(m_Actions.size());
    }

    // The order matters: leftovers of earlier frames come first, then newly due actions. With taps
    // of one button at frames 20 and 21, frame 21 releases the first tap and then presses again;
    // the other way round, the release would undo the new press.
    void Poll(Input& input, long frame, double realTime) override {
        // Taps let go in the frame after their press.
        for (ButtonId b : m_Releases)
            input.ReleaseButton(b);
        m_Releases.clear();
        size_t repeating = 0;
        // Drags with frames left are moved to the front of the same vector. repeating never passes
        // the element being read, so no unread entry is overwritten. Drags started further down
        // are added after this loop and so are not applied twice in one frame.
        for (Drag& d : m_Drags) {
            input.DragLookPad(d.delta);
            if (--d.framesLeft > 0) m_Drags[repeating++] = d;
        }
        m_Drags.resize(repeating);
        // File order within a frame; a handful of actions, so a scan is cheap.
        size_t kept = 0;
        // Compacts like the drags above and keeps file order among the waiting indices. When a
        // long frame makes several actions due at once, they run in file order, not by time: with
        // 2.0 listed before 1.5 and realTime going from 1.4 to 2.1, the 2.0 action runs first.
        for (size_t index : m_Pending) {
            const Action& a = m_Actions[index];
            // The comparison is "at or after", so an action whose moment was skipped still fires
            // in the next Poll. The small tolerance absorbs rounding in summed frame times: an
            // action at 1.5 fires at 1.4999995 instead of a frame late.
            const bool due = a.byTime ? realTime >= a.time - 1e-6 : frame >= a.frame;
            if (due)
                Apply(input, a);
            else
                m_Pending[kept++] = index;
        }
        m_Pending.resize(kept);
    }

private:
    void Apply(Input& input, const Action& a) {
        switch (a.kind) {
        case Action::Kind::Press:
            input.PressButton(a.button);
            break;
        case Action::Kind::Release:
            input.ReleaseButton(a.button);
            break;
        case Action::Kind::Tap:
            input.PressButton(a.button);
            // Poll has already emptied this list for the current frame, so the release waits for
            // the next one.
            m_Releases.push_back(a.button);
            break;
        case Action::Kind::Axis:
            input.SetAxisOverride(a.axis, a.value);
            break;
        case Action::Kind::ClearAxis:
            input.ClearAxisOverride(a.axis);
            break;
        case Action::Kind::PressKey:
            input.SetKey(a.key, true);
            break;
        case Action::Kind::ReleaseKey:
            input.SetKey(a.key, false);
            break;
        case Action::Kind::GamepadAxisValue:
            input.SetGamepadAxis(a.gamepadAxis, a.value);
            break;
        case Action::Kind::HoldStick:
            input.HoldStick(a.stick, a.vector);
            break;
        case Action::Kind::ReleaseStick:
            input.ReleaseStick(a.stick);
            break;
        case Action::Kind::LookPad:
            input.DragLookPad(a.vector);
            // The first of the frames was dragged just above, so only the rest is stored:
            // "frames": 10 drags once here and nine times from Poll.
            if (a.frames > 1) m_Drags.push_back({a.vector, a.frames - 1});
            break;
        case Action::Kind::Ui:
            input.PushUiAction(a.ui);
            break;
        case Action::Kind::Console:
            input.PushConsoleLine(a.line);
            break;
        }
    }

    std::vector<Action> m_Actions;
    // Indices into m_Actions of the actions not yet fired, in file order.
    std::vector<size_t> m_Pending;
    std::vector<ButtonId> m_Releases;
    struct Drag {
        Vec2 delta;
        // At least 1 while stored; Poll drops the entry when it reaches 0.
        int framesLeft;
    };
    std::vector<Drag> m_Drags; // look pad drags that last several frames
};

// Turns JSON into Actions and reports a mistake by throwing, which LoadScriptText catches. It
// holds references to the input and the file name, so it must not outlive them. The caller sets
// place before each action so that messages point at the right one.
struct ScriptReader {
    const Input& input;
    const std::string& file;
    std::string place;

    // Builds messages such as: demo.json: actions[3]: unknown button "Jmp".
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error(file + ": " + place + ": " + what);
    }

    // Checks only that the value is a string; an empty one passes, so callers that need text test
    // for that themselves.
    std::string Text(const json& v, const char* field) const {
        if (!v.is_string()) Fail(std::string("\"") + field + "\": expected a name");
        return v.get<std::string>();
    }
    ButtonId Button(const json& v, const char* field) const {
        const std::string name = Text(v, field);
        ButtonId id = input.FindButton(name);
        if (!id) Fail("unknown button \"" + name + "\"");
        return id;
    }
    AxisId AxisOf(const json& v, const char* field) const {
        const std::string name = Text(v, field);
        AxisId id = input.FindAxis(name);
        if (!id) Fail("unknown axis \"" + name + "\"");
        return id;
    }
    // E picks both the Parse overload and the result type, so callers have to name it. The message
    // shows the value as JSON, quotes included.
    template <class E>
    E Device(const json& v, const char* field, const char* what) const {
        E e{};
        if (!Parse(Text(v, field), e)) Fail(std::string("unknown ") + what + " " + v.dump());
        return e;
    }
    float Value(const json& object) const {
        auto it = object.find("value");
        float v = 0;
        // The missing case is tested first because the end iterator must not be dereferenced. A
        // null value fails here too, so callers that give null a meaning handle it beforehand.
        if (it == object.end() || !FitsFloat(*it, v)) Fail("\"value\": expected a number in the float range");
        return v;
    }
    Vec2 Pair(const json& v, const char* field) const {
        Vec2 p;
        // The array and size tests come first, since indexing a const JSON array past its end is
        // undefined.
        if (!v.is_array() || v.size() != 2 || !FitsFloat(v[0], p.x) || !FitsFloat(v[1], p.y))
            Fail(std::string("\"") + field + "\": expected [x, y]");
        return p;
    }

    // Reads the moment, then tries each verb in turn, and only afterwards checks that exactly one
    // was there and that no field is left unexplained. A mistake inside a verb's own value is
    // therefore reported before a wrong number of verbs.
    Action Read(const json& o) const {
        if (!o.is_object()) Fail("expected an object");
        Action a;
        const bool hasFrame = o.contains("frame"), hasTime = o.contains("time");
        // Equal means both or neither were given, and both cases are errors.
        if (hasFrame == hasTime) Fail("expected one of \"frame\" or \"time\"");
        if (hasFrame) {
            const json& f = o["frame"];
            if (!f.is_number_integer() || f.get<long long>() < 1) Fail("\"frame\": expected a number from 1");
            a.frame = f.get<long>();
        } else {
            const json& t = o["time"];
            if (!t.is_number() || t.get<double>() < 0) Fail("\"time\": expected seconds from 0");
            a.byTime = true;
            a.time = t.get<double>();
        }
        int verbs = 0;
        // Counts as a side effect, so each verb must be asked for exactly once or the check on
        // verbs below fails.
        auto verb = [&](const char* name) {
            if (!o.contains(name)) return false;
            ++verbs;
            return true;
        };
        // Fields allowed besides the verbs. A verb adds its own extras, so "value" beside "press"
        // is rejected as unknown while beside "axis" it is accepted.
        std::vector<const char*> allowed = {"frame", "time"};
        if (verb("press")) a.kind = Action::Kind::Press, a.button = Button(o["press"], "press");
        if (verb("release")) a.kind = Action::Kind::Release, a.button = Button(o["release"], "release");
        if (verb("tap")) a.kind = Action::Kind::Tap, a.button = Button(o["tap"], "tap");
        if (verb("axis")) {
            a.axis = AxisOf(o["axis"], "axis");
            // Only an explicit null clears the override. A missing "value" goes on to Value and
            // fails, so a forgotten field cannot pass for a clear.
            if (o.contains("value") && o["value"].is_null())
                a.kind = Action::Kind::ClearAxis;
            else
                a.kind = Action::Kind::Axis, a.value = Value(o);
            allowed.push_back("value");
        }
        if (verb("pressKey"))
            a.kind = Action::Kind::PressKey, a.key = Device<Key>(o["pressKey"], "pressKey", "key");
        if (verb("releaseKey"))
            a.kind = Action::Kind::ReleaseKey, a.key = Device<Key>(o["releaseKey"], "releaseKey", "key");
        if (verb("gamepadAxis")) {
            a.kind = Action::Kind::GamepadAxisValue;
            a.gamepadAxis = Device<GamepadAxis>(o["gamepadAxis"], "gamepadAxis", "gamepad axis");
            a.value = Value(o);
            allowed.push_back("value");
        }
        for (auto [field, stick] :
             {std::pair{"joystick", Stick::Move}, std::pair{"lookStick", Stick::Look}}) {
            if (!verb(field)) continue;
            a.stick = stick;
            const json& v = o[field];
            // Any other string falls through to Pair, which reports that [x, y] was expected.
            if (v.is_string() && v.get<std::string>() == "release")
                a.kind = Action::Kind::ReleaseStick;
            else
                a.kind = Action::Kind::HoldStick, a.vector = Pair(v, field);
        }
        if (verb("lookPad")) {
            a.kind = Action::Kind::LookPad;
            a.vector = Pair(o["lookPad"], "lookPad");
            if (o.contains("frames")) {
                const json& n = o["frames"];
                // The range is checked as long long before the narrowing to int, so a huge number
                // is refused instead of wrapping.
                if (!n.is_number_integer() || n.get<long long>() < 1 || n.get<long long>() > 1000000)
                    Fail("\"frames\": expected a count from 1");
                a.frames = n.get<int>();
            }
            allowed.push_back("frames");
        }
        for (auto [field, kind] :
             {std::pair{"click", UiAction::Kind::Click},
              std::pair{"pointerDown", UiAction::Kind::PointerDown},
              std::pair{"pointerUp", UiAction::Kind::PointerUp}, std::pair{"focus", UiAction::Kind::Focus}}) {
            if (!verb(field)) continue;
            a.kind = Action::Kind::Ui;
            a.ui.kind = kind;
            a.ui.path = Text(o[field], field);
            if (a.ui.path.empty()) Fail(std::string("\"") + field + "\": expected an object path");
            if (kind != UiAction::Kind::Focus && o.contains("at")) {
                a.ui.hasPixels = true;
                a.ui.pixels = Pair(o["at"], "at");
            }
            // "focus" has no position, so an "at" beside it ends as an unknown field.
            if (kind != UiAction::Kind::Focus) allowed.push_back("at");
        }
        if (verb("drag")) {
            a.kind = Action::Kind::Ui;
            a.ui.kind = UiAction::Kind::Drag;
            a.ui.hasPixels = true;
            a.ui.pixels = Pair(o["drag"], "drag");
        }
        if (verb("console")) {
            a.kind = Action::Kind::Console;
            a.line = Text(o["console"], "console");
        }
        // Catches none as well as several. Without it, an action with both "press" and "release"
        // would silently keep only the verb read last.
        if (verbs != 1)
            Fail("expected exactly one action (press, release, tap, axis, pressKey, releaseKey, "
                 "gamepadAxis, joystick, lookStick, lookPad, click, pointerDown, pointerUp, focus, drag, "
                 "console)");
        // Must list the same names as the verb calls above: a verb missing here would be read
        // correctly and then refused as an unknown field.
        static const char* verbsList[] = {"press",     "release",    "tap",         "axis",
                                          "pressKey",  "releaseKey", "gamepadAxis", "joystick",
                                          "lookStick", "lookPad",    "click",       "pointerDown",
                                          "pointerUp", "focus",      "drag",        "console"};
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool known = false;
            for (const char* k : allowed)
                known |= it.key() == k;
            for (const char* k : verbsList)
                known |= it.key() == k;
            if (!known) Fail("unknown field \"" + it.key() + "\"");
        }
        return a;
    }
};

} // namespace

// All or nothing: the backend is replaced only after the whole list has been read, so a failed
// load leaves the one in place.
bool LoadScriptText(World& world, const std::string& text, const std::string& fileName, std::string& error) {
    std::vector<Action> actions;
    json doc;
    if (!ParseJson(text, fileName, doc, error)) return false;
    try {
        ScriptReader r{world.input(), fileName, "top level"};
        const json* list = &doc;
        if (doc.is_object()) {
            // Unknown keys are looked for before "actions" is required, so a misspelt "action" is
            // named in the error instead of being reported as missing.
            for (auto it = doc.begin(); it != doc.end(); ++it)
                if (it.key() != "actions") r.Fail("unknown field \"" + it.key() + "\"");
            if (!doc.contains("actions")) r.Fail("expected \"actions\"");
            // Points into doc, which stays alive until the function returns.
            list = &doc["actions"];
        }
        if (!list->is_array()) r.Fail("expected a list of actions");
        for (size_t i = 0; i < list->size(); ++i) {
            r.place = "actions[" + std::to_string(i) + "]";
            actions.push_back(r.Read((*list)[i]));
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    world.input().SetBackend(std::make_unique<ScriptBackend>(std::move(actions)));
    return true;
}

bool LoadScript(World& world, const std::filesystem::path& file, std::string& error) {
    std::string text;
    if (!ReadWholeFile(file, text, error)) return false;
    return LoadScriptText(world, text, file.string(), error);
}

} // namespace engine::input
