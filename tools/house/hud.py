"""Where the House's on-screen controls sit and what they show: the heads-up display's buttons,
their pictures and prompts, the touch stick and look pad, the round's texts and the pause menus.

Every layout fits a canvas 960 units wide and 720 high (a 4:3 window); wider windows only give
the edge-anchored controls more room, and an upright phone's canvas keeps that width and grows
taller (engine/ui/Layout.h), so nothing here is ever off the screen. The buttons of the heads-up
display hang from the window's edges, and each has a square of its own: a finger meant for one
never lands on another. Canvas units; 110 wide buttons leave 10 between neighbours.

Pictures are sprites drawn by tools/icons/icons.py; prompts (HUDPrompt) read the input mapping.
The script sets every field it owns outright, so running it again changes nothing.
"""
import json

BOTTOM_LEFT, BOTTOM_RIGHT, TOP_RIGHT, TOP = [0, 0], [1, 0], [1, 1], [0.5, 1]
CENTRE, BOTTOM = [0.5, 0.5], [0.5, 0]

# Control: (anchor, centre from the anchor).
HUD = {
    "HUDPauseControl": (TOP_RIGHT, [-70, -70]),
    "HUDCrouchControl": (BOTTOM_RIGHT, [-80, 80]),
    "HUDAttackControl": (BOTTOM_RIGHT, [-200, 80]),
    "HUDDropControl": (BOTTOM_RIGHT, [-80, 400]),
    "HUDHideControl": (BOTTOM_RIGHT, [-220, 400]),
    # Wide, so in the band the buttons leave free across a narrow screen.
    "HUDTrapEscapeControl": ([0.5, 0], [0, 262]),
}

# The interaction control spans the screen: its Use button sits above the crouch button, its
# item name left of the button and its refusals just above the crosshair, clear of the name.
INTERACTION = {
    "ButtonInteract": (BOTTOM_RIGHT, [-80, 200]),
    "TextItemName": (BOTTOM_RIGHT, [-290, 200]),
    "Hint": (BOTTOM_RIGHT, [-200, 270]),
    "TextHint": (CENTRE, [0, 55]),
}

# The texts of the middle column, top to bottom, each clear of the next and of the crosshair
# (a dot with a ring of 32 at the centre): (view or control, anchor, centre, size).
COLUMN = [
    ("TutorialView", TOP, [0, -65], [640, 90]),
    ("HUDMessageControl", CENTRE, [0, 180], [900, 60]),
    ("RespawnView/TextRespawn", CENTRE, [0, 0], [900, 50]),
    ("InGameScreen/Captions", BOTTOM, [0, 132], [900, 50]),
]

# Each button's picture (sprite) and the input button its prompt names. A control with two
# faces has two pictures, one per face.
PICTURES = {
    "HUDInteractionControl/ButtonInteract": ("Interact", {"ImageUse": "hud_use", "ImagePlace": "hud_place",
                                                          "ImageTake": "hud_take"}),
    "HUDDropControl/ButtonDrop": ("Drop", {"Icon": "hud_drop"}),
    "HUDCrouchControl/ButtonCrouch": ("Crouch", {"ImageCrouch": "hud_crouch", "ImageStand": "hud_stand"}),
    "HUDPauseControl/ButtonPause": ("PauseMenu", {"Icon": "hud_pause"}),
    "HUDAttackControl/ButtonAttack": ("WeaponShoot", {"Icon": "hud_attack"}),
    "HUDHideControl/ButtonHide": ("Hide", {"ImageHide": "hud_hide", "ImageUnhide": "hud_leave"}),
}
# The gamepad's hint labels: the control and the input button their prompt names.
HINTS = {
    "HUDInteractionControl": "Interact",
    "HUDDropControl": "Drop",
    "HUDCrouchControl": "Crouch",
    "HUDPauseControl": "PauseMenu",
    "HUDAttackControl": "WeaponShoot",
    "HUDHideControl": "Hide",
    "HUDTrapEscapeControl": "Disarm",
}
TAKE_TEXT = 411

# Inside a 110 button: the picture above its name, the prompt's cap in the top left corner.
PICTURE = ([0, 12], [60, 60])
NAME = ([0, -50], [118, 20], 14)  # from the picture's centre; as wide as the control, for long names
CAP = ([19, -19], [30, 30], 16)   # from the button's top left corner

# The pause menus' rows, from the menu's centre: sliders one under the other with their labels
# on the left, then the switches in two columns, then the buttons in a row.
PAUSE_TITLE = ([0, 300], [600, 50])
PAUSE_SLIDERS = ["HorizontalLookSensitivity", "VerticalLookSensitivity", "MusicVolume", "SliderMasterVolume",
                 "SliderEffectsVolume", "SliderVoicesVolume", "SensitivityBoost", "SensitivityBoostAfter",
                 "SliderFieldOfView", "SliderBrightness"]
PAUSE_SLIDER_TOP, PAUSE_ROW = 235, 36
PAUSE_LABEL = (-190, [330, 30])
PAUSE_SLIDER = (175, [320, 24])
PAUSE_TOGGLES = ["ToggleInvertLookHorizontal", "ToggleInvertLookVertical", "ToggleCameraShake",
                 "ToggleHoldToCrouch", "ToggleSubtitles", "ToggleHrtf"]
PAUSE_TOGGLE_COLUMNS, PAUSE_TOGGLE_GAP = [-440, 20], 48
PAUSE_TOGGLE_LABEL = ([190, 0], [300, 40])
# x with the reset button, x without it.
PAUSE_BUTTONS = {"ButtonResume": (-270, -140), "ButtonResetToDefault": (0, 0), "ButtonMainMenu": (270, 140)}
PAUSE_BUTTON_Y, PAUSE_BUTTON_GAP = -305, 80  # the lowest the buttons go, and their distance from the last row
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


def _find(node, name):
    return next((c for c in node.get("children", []) if c["name"] == name), None)


def _child(node, name):
    found = _find(node, name)
    if found is None:
        raise SystemExit("House.json: no %s under %s" % (name, node["name"]))
    return found


def _path(node, path):
    for name in path.split("/"):
        node = _child(node, name)
    return node


def _component(node, kind):
    comps = node.setdefault("components", [])
    for c in comps:
        if c["type"] == kind:
            return c
    c = {"type": kind}
    comps.append(c)
    return c


def _ensure(node, name, at=None):
    """The child of that name, made (at the given index, else last) when missing."""
    found = _find(node, name)
    if found is None:
        found = {"name": name, "components": []}
        children = node.setdefault("children", [])
        children.insert(len(children) if at is None else at, found)
    return found


def _place(node, anchor, position, size=None):
    r = _rect(node) if any(c["type"] == "RectTransform" for c in node.get("components", [])) else None
    if r is None:
        r = {"type": "RectTransform"}
        node.setdefault("components", []).insert(0, r)
    r["anchorMin"] = list(anchor)
    r["anchorMax"] = list(anchor)
    r["anchoredPosition"] = list(position)
    if size is not None:
        r["sizeDelta"] = list(size)


def _stretch(node):
    _place(node, [0, 0], [0, 0], [0, 0])
    _rect(node)["anchorMax"] = [1, 1]


def _image(node, sprite=None, color=None, raycast=False):
    image = _component(node, "Image")
    if sprite is not None:
        image["sprite"] = sprite
    if color is not None:
        image["color"] = list(color)
    if not raycast:
        image["raycastTarget"] = False
    return image


def _text(node, size, text_id=None):
    _component(node, "Text")["fontSize"] = size
    if text_id is not None:
        _component(node, "LocalizedText")["TextID"] = text_id


def _prompt(node, action, cap_size, font):
    """Makes node a prompt's cap for an input button: an image, a HUDPrompt and a label."""
    _image(node, "prompt_key")
    _component(node, "HUDPrompt")["Action"] = action
    label = _ensure(node, "Label")
    _stretch(label)
    _text(label, font)


def _dress_button(button, action, pictures):
    """A HUD button's pictures, each above its name, and its prompt's cap."""
    for name, sprite in pictures.items():
        if name == "Icon":
            # A button whose only face was its name: the name goes under a picture of its own.
            label = _child(button, "Label")
            icon = _ensure(button, "Icon", 0)
            _place(icon, CENTRE, PICTURE[0], PICTURE[1])
            _image(icon, sprite)
            _place(label, CENTRE, [PICTURE[0][0] + NAME[0][0], PICTURE[0][1] + NAME[0][1]], NAME[1])
            _text(label, NAME[2])
            continue
        if name == "ImageTake" and _find(button, name) is None:
            # The take face is the use face with its own picture and name, shown for items.
            use = _child(button, "ImageUse")
            take = {"name": "ImageTake", "active": False,
                    "components": [dict(c) for c in use["components"]],
                    "children": [{"name": "Text", "components": [dict(c) for c in _child(use, "Text")["components"]]}]}
            button["children"].insert(button["children"].index(use) + 1, take)
        face = _child(button, name)
        _place(face, CENTRE, PICTURE[0], PICTURE[1])
        _image(face, sprite)
        text = _child(face, "Text")
        _place(text, CENTRE, NAME[0], NAME[1])
        _text(text, NAME[2], TAKE_TEXT if name == "ImageTake" else None)
    cap = _ensure(button, "Prompt")
    _place(cap, [0, 1], CAP[0], CAP[1])
    _prompt(cap, action, CAP[1][1], CAP[2])


def _dress_hint(control, action):
    """The gamepad's label: a prompt's cap for the button, then what it does, ending at the
    control's right edge so a control at the screen's edge keeps its label on the screen."""
    hint = _child(control, "Hint")
    if control["name"] == "HUDInteractionControl":
        _place(hint, *INTERACTION["Hint"], [220, 32])
    else:
        _place(hint, CENTRE, [-40, -50], [220, 32])
    icon = _child(hint, "Icon")
    _place(icon, CENTRE, [-85, 0], [30, 30])
    _prompt(icon, action, 30, 16)
    _place(_child(hint, "HintText"), CENTRE, [25, 0], [150, 30])


def _touch_controls(screen):
    """The stick at its resting place bottom left, the look pad's mark on the right half."""
    touch = _ensure(screen, "HUDTouchControls", 1)
    _stretch(touch)
    c = _component(touch, "HUDTouchControls")
    c["Stick"] = "@move"
    c["Pad"] = "@look"
    base = _ensure(touch, "StickBase")
    _place(base, BOTTOM_LEFT, [170, 170], [200, 200])
    _image(base, "hud_stick_base", [1, 1, 1, 0.55])
    knob = _ensure(base, "StickKnob")
    _place(knob, CENTRE, [0, 0], [84, 84])
    _image(knob, "hud_stick_knob", [1, 1, 1, 0.8])
    mark = _ensure(touch, "LookPadMark")
    # Left of the attack button, under the captions: clear of every text a round shows.
    _place(mark, BOTTOM_RIGHT, [-345, 58], [90, 90])
    _image(mark, "hud_look", [1, 1, 1, 0.6])


def _trap_escape(control):
    """Break free: the picture left, the name over the progress bar right of it."""
    _place(control, BOTTOM, HUD["HUDTrapEscapeControl"][1], [320, 90])
    icon = _ensure(control, "Icon", 0)
    _place(icon, CENTRE, [-115, 0], [64, 64])
    _image(icon, "hud_disarm")
    # The bar's track shows what a hold fills before anything is filled.
    track = _ensure(control, "ProgressTrack", [c["name"] for c in control["children"]].index("Progress"))
    _place(track, CENTRE, [35, -18], [220, 18])
    _image(track, None, [0, 0, 0, 0.6])
    _place(_child(control, "Progress"), CENTRE, [35, -18], [220, 18])
    _place(_child(control, "Text"), CENTRE, [35, 16], [220, 30])
    cap = _ensure(control, "Prompt")
    _place(cap, [0, 1], CAP[0], CAP[1])
    _prompt(cap, "Disarm", CAP[1][1], CAP[2])


def _crosshair(control):
    _place(_child(control, "ImageBasic"), CENTRE, [0, 0], [10, 10])
    _image(_child(control, "ImageBasic"), "hud_crosshair_dot")
    _place(_child(control, "ImageInteraction"), CENTRE, [0, 0], [32, 32])
    _image(_child(control, "ImageInteraction"), "hud_crosshair_ring")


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


def _pause_layout(view):
    """Rows that fit 960 x 720 whichever of the controls a menu has."""
    names = {c["name"] for c in view.get("children", [])}
    if "Title" in names:
        _place(_child(view, "Title"), CENTRE, *PAUSE_TITLE)
    y = PAUSE_SLIDER_TOP
    for base in PAUSE_SLIDERS:
        slider = next((n for n in (base, base + "Slider") if n in names), None)
        if slider is None:
            continue
        _place(_child(view, slider), CENTRE, [PAUSE_SLIDER[0], y], PAUSE_SLIDER[1])
        if slider + "Label" in names:
            _place(_child(view, slider + "Label"), CENTRE, [PAUSE_LABEL[0], y], PAUSE_LABEL[1])
        y -= PAUSE_ROW
    y -= PAUSE_TOGGLE_GAP - PAUSE_ROW + 10
    toggles = [t for t in PAUSE_TOGGLES if t in names]
    for i, name in enumerate(toggles):
        column, row = i % 2, i // 2
        toggle = _child(view, name)
        _place(toggle, CENTRE, [PAUSE_TOGGLE_COLUMNS[column], y - row * PAUSE_TOGGLE_GAP])
        if _find(toggle, "Label") is not None:
            _place(_child(toggle, "Label"), CENTRE, *PAUSE_TOGGLE_LABEL)
    # The buttons follow the last row, so a short menu has no gap above them.
    last = y - ((len(toggles) + 1) // 2 - 1) * PAUSE_TOGGLE_GAP if toggles else y + PAUSE_ROW
    button_y = max(PAUSE_BUTTON_Y, last - PAUSE_BUTTON_GAP)
    three = "ButtonResetToDefault" in names
    for name, (x3, x2) in PAUSE_BUTTONS.items():
        if name in names:
            _rect(_child(view, name))["anchoredPosition"] = [x3 if three else x2, button_y]


def _views(frontend):
    # The failure panel follows the death's fade to black: opaque, so the dead view does not show
    # through once the fade has gone.
    for c in _child(frontend, "GameFailedView")["components"]:
        if c["type"] == "Image":
            c["color"] = [0, 0, 0, 1]
    # The attempt banner darkens a band behind its line, not the whole screen: the HUD around
    # it stays as readable as in play.
    band = _rect(_child(frontend, "RespawnView"))
    band.update({"anchorMin": [0, 0.5], "anchorMax": [1, 0.5], "anchoredPosition": [0, 115], "sizeDelta": [0, 90]})


def lay_out(frontend):
    _views(frontend)
    screen = _child(frontend, "InGameScreen")
    for name, (anchor, position) in HUD.items():
        _place(_child(screen, name), anchor, position)
    interaction = _child(screen, "HUDInteractionControl")
    r = _rect(interaction)
    r.update({"anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0], "sizeDelta": [0, 0]})
    for name, (anchor, position) in INTERACTION.items():
        _place(_child(interaction, name), anchor, position)
    _place(_child(interaction, "TextHint"), CENTRE, INTERACTION["TextHint"][1], [700, 40])
    for path, (action, pictures) in PICTURES.items():
        _dress_button(_path(screen, path), action, pictures)
    for name, action in HINTS.items():
        _dress_hint(_child(screen, name), action)
    for c in _child(_child(screen, "HUDInteractionControl"), "Hint")["components"]:
        if c["type"] == "HUDHintControl":
            c["m_NegativeTextID"] = TAKE_TEXT
    _trap_escape(_child(screen, "HUDTrapEscapeControl"))
    _crosshair(_child(screen, "HUDCrosshairControl"))
    _touch_controls(screen)
    for path, anchor, position, size in COLUMN:
        node = _path(screen, path.split("/", 1)[1]) if path.startswith("InGameScreen/") else (
            _path(frontend, path) if "/" in path else _child(screen, path) if _find(screen, path) else _child(frontend, path))
        _place(node, anchor, position, size)
        for child in node.get("children", []):
            # A control's text fills its control.
            if child["name"] in ("TextMessage", "TextCaption"):
                _place(child, CENTRE, [0, 0], size)
            # Captions and messages sit over whatever the world shows: a dark plate keeps them read.
            if child["name"] in ("TextMessage", "TextCaption"):
                for c in child["components"]:
                    if c["type"] == "Text":
                        c["backdrop"] = [0, 0, 0, 0.7]
    card = _child(_child(frontend, "TutorialView"), "Card")
    _place(_child(card, "ImageButton"), CENTRE, [-270, 0], [64, 64])
    _place(_child(card, "TextDescription"), CENTRE, [40, 0], [520, 80])
    _no_pointer_targets(screen)
    for view in PAUSE_VIEWS:
        node = _child(frontend, view)
        _add_sound_options(node)
        _pause_layout(node)
