"""Where the House's on-screen controls sit: the heads-up display's buttons and the pause menus'.

The buttons of the heads-up display hang from the window's edges, so they stay on the screen
whatever its shape, and each has a square of its own: a finger meant for one never lands on
another. Canvas units; 110 wide buttons leave 10 between neighbours.
"""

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


def _views(frontend):
    # The failure panel follows the death's fade to black: opaque, so the dead view does not show
    # through once the fade has gone.
    for c in _child(frontend, "GameFailedView")["components"]:
        if c["type"] == "Image":
            c["color"] = [0, 0, 0, 1]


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
    _no_pointer_targets(screen)
    for view in PAUSE_VIEWS:
        node = _child(frontend, view)
        for name, position in PAUSE.items():
            if any(c["name"] == name for c in node.get("children", [])):
                _rect(_child(node, name))["anchoredPosition"] = list(position)
