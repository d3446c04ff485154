/*
 * Builds, as JSON, the interface nodes that a test adds to the round level before it loads. Small
 * builders make nodes, widgets and hints, and larger ones assemble them into the in-game screen
 * and the pause menus. WithInGameScreen wraps it all in a scene callback that hangs the frontend
 * under the first root object and then adds a trap template and a hiding place where the level has
 * owners for them. Nodes refer to one another as "@" plus an id, so an id may occur once in a
 * scene.
 */
#pragma once
// The round test level with an interface: a frontend holding the in-game screen with its HUD
// controls and the pause menus, as the game scene holds them.
#include <string>

#include "game/round/TrapsManager.h"
#include "game/round/RoundWorld.h"

using namespace game;

namespace ui_test {

using round_test::json;

// Writes all three keys even when the arrays are empty, so code that edits the node later can
// append to them directly.
inline json Node(const std::string& name, json components = json::array(), json children = json::array()) {
    return {{"name", name}, {"components", components}, {"children", children}};
}
// The double braces matter: nlohmann::json reads a list of pairs that start with a string as an
// object, so this gives one object with a type key, not an array.
inline json Comp(const char* type) {
    return {{"type", type}};
}
// An id of its own for each widget, so a name may appear in several views.
inline std::string NextId() {
    // One counter for the whole program, since a static in an inline function is shared by all the
    // sources that include this header. It is not reset between tests: w1, w2 and so on keep
    // counting up.
    static int n = 0;
    return "w" + std::to_string(++n);
}
// The id is drawn first because it is needed twice: on the node, and in the button's reference to
// its own image. With w7 the node's id is w7 and targetGraphic is "@w7".
inline json ButtonNode(const std::string& name) {
    const std::string id = NextId();
    json n = Node(name, json::array({Comp("Image"), {{"type", "Button"}, {"targetGraphic", "@" + id}}}));
    n["id"] = id;
    return n;
}
inline json SliderNode(const std::string& name) {
    const std::string id = NextId();
    // Built like the button, with a RectTransform added in front of the image.
    json n = Node(
        name, json::array(
                  {Comp("RectTransform"), Comp("Image"), {{"type", "Slider"}, {"targetGraphic", "@" + id}}}));
    n["id"] = id;
    return n;
}
inline json ToggleNode(const std::string& name) {
    const std::string id = NextId();
    json n = Node(name, json::array({Comp("Image"), {{"type", "Toggle"}, {"targetGraphic", "@" + id}}}));
    n["id"] = id;
    return n;
}
// Two text ids, for controls whose hint changes with their state, such as crouching and standing
// up. Controls with a single hint pass 0 as the second.
inline json Hint(int positive, int negative) {
    return Node(
        "Hint",
        json::array(
            {{{"type", "HUDHintControl"}, {"m_PositiveTextID", positive}, {"m_NegativeTextID", negative}}}),
        json::array({Node("HintText", json::array({Comp("Text")}))}));
}
// One node with an image per name, in the order given.
inline json Images(std::initializer_list<const char*> names) {
    json a = json::array();
    for (const char* n : names)
        a.push_back(Node(n, json::array({Comp("Image")})));
    return a;
}
// Adds the elements of the second array one by one; pushing the array whole would nest it as a
// single child. The first array comes by value, so the caller's own stays unchanged.
inline json Append(json a, const json& b) {
    for (const json& x : b)
        a.push_back(x);
    return a;
}

// The in-game screen; leave names a child element left out.
inline json InGameScreenNode(const std::string& leave = "") {
    // The interaction control's children are built apart from the rest because they are the ones a
    // test can leave out.
    json interaction = Append(Images({"ImageUse", "ImagePlace"}),
                              json::array({Node("TextHint", json::array({Comp("Text")})),
                                           Node("TextItemName", json::array({Comp("Text")})),
                                           ButtonNode("InteractButton"), Hint(401, 0)}));
    // Searches the direct children of the interaction control and no deeper: "TextHint" can be
    // left out, "HintText" inside the hint cannot. A name that is not found leaves the screen
    // complete.
    for (auto it = interaction.begin(); it != interaction.end(); ++it)
        if ((*it)["name"] == leave) {
            // Erasing invalidates the iterator, so the loop has to end right here.
            interaction.erase(it);
            break;
        }
    // The explicit json::array calls keep these lists arrays; a bare braced list of pairs starting
    // with a string would turn into an object.
    json controls = json::array({
        Node("Crosshair", json::array({Comp("HUDCrosshairControl")}),
             Images({"ImageBasic", "ImageInteraction"})),
        Node("Message", json::array({Comp("HUDMessageControl")}),
             json::array({Node("MessageText", json::array({Comp("Text")}))})),
        Node("Interaction", json::array({Comp("HUDInteractionControl")}), interaction),
        Node("Drop", json::array({Comp("HUDDropControl")}),
             json::array({ButtonNode("DropButton"), Hint(402, 0)})),
        Node("Crouch", json::array({Comp("HUDCrouchControl")}),
             Append(Images({"ImageCrouch", "ImageStand"}),
                    json::array({ButtonNode("CrouchButton"), Hint(405, 406)}))),
        Node("Pause", json::array({Comp("HUDPauseControl")}),
             json::array({ButtonNode("PauseButton"), Hint(408, 0)})),
        Node("Attack", json::array({Comp("HUDAttackControl")}),
             json::array({ButtonNode("AttackButton"), Hint(409, 0)})),
        Node("HideControl", json::array({Comp("HUDHideControl")}),
             Append(Images({"ImageHide", "ImageUnhide"}),
                    json::array({ButtonNode("HideButton"), Hint(403, 404)}))),
        Node("TrapEscape", json::array({Comp("RectTransform"), Comp("HUDTrapEscapeControl")}),
             Append(Images({"Progress"}), json::array({Hint(410, 0)}))),
        Node("Captions", json::array({Comp("Captions")}),
             json::array({Node("TextCaption", json::array({Comp("Text")}))})),
    });
    return Node("InGameScreen", json::array({Comp("InGameScreen")}), controls);
}

// The type serves as both the node's name and its component. The suffix covers the two ways the
// look sliders are named: "Slider" gives HorizontalLookSensitivitySlider, and an empty one gives
// HorizontalLookSensitivity.
inline json PauseNode(const char* type, const char* lookSuffix, bool assistant) {
    json children = json::array({SliderNode(std::string("HorizontalLookSensitivity") + lookSuffix),
                                 SliderNode(std::string("VerticalLookSensitivity") + lookSuffix),
                                 SliderNode("MusicVolumeSlider"), ButtonNode("ButtonResume"),
                                 ButtonNode("ButtonMainMenu"), ToggleNode("ToggleInvertLookHorizontal"),
                                 ToggleNode("ToggleInvertLookVertical"), ToggleNode("ToggleCameraShake"),
                                 ToggleNode("ToggleHoldToCrouch"), ToggleNode("ToggleSubtitles"),
                                 SliderNode("SliderFieldOfView"), SliderNode("SliderBrightness")});
    // The two boost sliders and the reset button exist in the menus that ask for them, so a test
    // can also see a menu without them.
    if (assistant) {
        children.push_back(SliderNode("SensitivityBoost"));
        children.push_back(SliderNode("SensitivityBoostAfter"));
        children.push_back(ButtonNode("ButtonResetToDefault"));
    }
    return Node(type, json::array({Comp(type)}), children);
}

// A trap template and a hiding place for the level, as the house has them.
inline json BearTrap() {
    // An inactive template, reached through its id. The trigger sphere has its centre at height
    // 0.45 and radius 0.35, so it reaches from 0.1 to 0.8 above the trap's origin.
    return json::parse(R"({"name": "BearTrap", "id": "ui_traptemplate", "active": false, "components": [
        {"type": "AudioSource"}, {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "SphereCollider", "isTrigger": true, "radius": 0.35, "center": [0, 0.45, 0]}, {"type": "Trap"}],
        "children": [{"name": "Model", "components": [{"type": "Animator", "controller": "Animation/Trap"}],
        "children": [{"name": "Armature", "children": [{"name": "JawLeft"}, {"name": "JawRight"}]}]}]})");
}
inline json Wardrobe() {
    // The hiding place refers to its camera holder by id, so the child's id and the reference have
    // to change together. The holder sits 1.6 up and 0.3 forward of the wardrobe's origin.
    return json::parse(R"({"name": "Wardrobe", "transform": {"position": [3, 0, 6]}, "components": [
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "SphereCollider", "isTrigger": true, "radius": 0.85, "center": [0, 1, 0]},
        {"type": "HidingPlace", "CameraHolder": "@ui_wardrobeholder"}],
        "children": [{"name": "CameraHolder", "id": "ui_wardrobeholder", "transform": {"position": [0, 1.6, 0.3]}}]})");
}

// The callback runs after this function has returned, so it holds its own copy of the name to
// leave out.
inline round_test::Options WithInGameScreen(const std::string& leave = "") {
    return {.scene = [leave](json& scene) {
        json frontend = Node("Frontend", json::array({Comp("Canvas"), Comp("AudioSource"), Comp("Frontend")}),
                             json::array({InGameScreenNode(leave), PauseNode("PauseView", "Slider", false),
                                          PauseNode("NintendoPauseView", "", true),
                                          PauseNode("StandalonePauseView", "", true)}));
        // Pushed before the lookups below, because growing this array may move the nodes that a
        // pointer found earlier would refer to.
        scene["objects"][0]["children"].push_back(frontend);
        // A level without this node simply gets no trap. Where it exists, its children and its
        // template list are replaced, not extended, so the bear trap becomes the one template.
        if (json* traps = round_test::FindNode(scene, "TrapsManager")) {
            (*traps)["children"] = json::array({BearTrap()});
            round_test::ComponentOf(*traps, "TrapsManager")["TrapTemplates"] =
                json::array({"@ui_traptemplate"});
        }
        // Looked up after the last use of the traps pointer: if that node sits among the
        // director's children, this push may move it.
        if (json* director = round_test::FindNode(scene, "GameplayDirector"))
            (*director)["children"].push_back(Wardrobe());
    }};
}

} // namespace ui_test
