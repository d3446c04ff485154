"""Where the House's on-screen controls sit: the heads-up display's buttons and the pause menus'.

The buttons of the heads-up display hang from the window's edges, so they stay on the screen
whatever its shape, and each has a square of its own: a finger meant for one never lands on
another. Canvas units; 110 wide buttons leave 10 between neighbours.
"""
import json

BOTTOM_RIGHT, TOP_RIGHT = [1, 0], [1, 1]

# Control: (anchor, centre from the anchor).
HUD = {
    "HUDPauseControl": (TOP_RIGHT, [-70, -70]),
    "HUDCrouchControl": (BOTTOM_RIGHT, [-80, 80]),
    "HUDAttackControl": (BOTTOM_RIGHT, [-200, 80]),
    "HUDDropControl": (BOTTOM_RIGHT, [-80, 400]),
    "HUDHideControl": (BOTTOM_RIGHT, [-220, 400]),
    # Wide, so in the band the buttons leave free across a narrow screen.
    "HUDTrapEscapeControl": ([0.5, 0], [0, 300]),
}

# The interaction control spans the screen: its Use button sits above the crouch button, its
# item name beside the button and its refusals in the middle of the screen.
INTERACTION = {
    "ButtonInteract": (BOTTOM_RIGHT, [-80, 200]),
    "TextItemName": (BOTTOM_RIGHT, [-240, 280]),
    "Hint": (BOTTOM_RIGHT, [-200, 270]),
    "TextHint": ([0.5, 0.5], [0, -60]),
}

# The pause menus' rows, clear of the switches between them (centre from the menu's centre).
PAUSE = {
    "ButtonResetToDefault": [0, -125],
    "ButtonResume": [-140, -235],
    "ButtonMainMenu": [140, -235],
}
PAUSE_VIEWS = ["PauseView", "StandalonePauseView", "NintendoPauseView"]

# The sound options, in the right-hand column across from field of view and brightness: slider
# (name, id suffix, label text id, centre; the label sits 30 above), then the HRTF switch beside
# the subtitles one.
SOUND_SLIDERS = [("SliderMasterVolume", "master", 851, [470, 130]),
                 ("SliderEffectsVolume", "effects", 852, [470, 50]),
                 ("SliderVoicesVolume", "voices", 853, [470, -30])]
SOUND_TOGGLE = ("ToggleHrtf", "hrtf", 854, [420, -290])


def _rect(node):
    for c in node.get("components", []):
        if c["type"] == "RectTransform":
            return c
    raise SystemExit("House.json: %s has no RectTransform" % node["name"])


def _child(node, name):
    for c in node.get("children", []):
        if c["name"] == name:
            return c
    raise SystemExit("House.json: no %s under %s" % (name, node["name"]))


def _place(node, anchor, position):
    r = _rect(node)
    r["anchorMin"] = list(anchor)
    r["anchorMax"] = list(anchor)
    r["anchoredPosition"] = list(position)


def _no_pointer_targets(node):
    # The gamepad's hint labels only tell; an icon that took presses would swallow a finger.
    if node["name"] == "Hint":
        for icon in node.get("children", []):
            for c in icon.get("components", []):
                if c["type"] == "Image":
                    c["raycastTarget"] = False
    for c in node.get("children", []):
        _no_pointer_targets(c)


def _renamed(node, old_id, new_id):
    """A copy of a control with its ids (and the references to them) moved to new ones."""
    text = json.dumps(node)
    return json.loads(text.replace('"%s' % old_id, '"%s' % new_id).replace('"@%s' % old_id, '"@%s' % new_id))


def _set_text(node, text_id):
    for c in node["components"]:
        if c["type"] == "LocalizedText":
            c["TextID"] = text_id


def _add_sound_options(view):
    """Adds (or brings up to date) the volume sliders and the HRTF switch, made after the view's
    own brightness slider and subtitles switch so they look and work alike."""
    names = {n for n, _, _, _ in SOUND_SLIDERS} | {n + "Label" for n, _, _, _ in SOUND_SLIDERS} | {SOUND_TOGGLE[0]}
    view["children"] = [c for c in view["children"] if c["name"] not in names]
    slider, label = _child(view, "SliderBrightness"), _child(view, "SliderBrightnessLabel")
    toggle = _child(view, "ToggleSubtitles")
    prefix = slider["id"][: -len("bright")]
    for name, suffix, text_id, (x, y) in SOUND_SLIDERS:
        s = _renamed(slider, slider["id"], prefix + suffix)
        s["name"] = name
        _rect(s)["anchoredPosition"] = [x, y]
        lab = json.loads(json.dumps(label))
        lab["name"] = name + "Label"
        _rect(lab)["anchoredPosition"] = [x, y + 30]
        _set_text(lab, text_id)
        view["children"] += [lab, s]
    name, suffix, text_id, position = SOUND_TOGGLE
    t = _renamed(toggle, toggle["id"], prefix + suffix)
    t["name"] = name
    _rect(t)["anchoredPosition"] = list(position)
    _set_text(_child(t, "Label"), text_id)
    view["children"].append(t)


def lay_out(frontend):
    screen = _child(frontend, "InGameScreen")
    for name, (anchor, position) in HUD.items():
        _place(_child(screen, name), anchor, position)
    interaction = _child(screen, "HUDInteractionControl")
    r = _rect(interaction)
    r.update({"anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0], "sizeDelta": [0, 0]})
    for name, (anchor, position) in INTERACTION.items():
        _place(_child(interaction, name), anchor, position)
    _no_pointer_targets(screen)
    for view in PAUSE_VIEWS:
        node = _child(frontend, view)
        for name, position in PAUSE.items():
            if any(c["name"] == name for c in node.get("children", [])):
                _rect(_child(node, name))["anchoredPosition"] = list(position)
        _add_sound_options(node)
