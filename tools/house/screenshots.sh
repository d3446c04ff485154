#!/usr/bin/env bash
# Renders the README's pictures of the House with `horror play --screenshot` on a virtual display
# (xvfb-run and Mesa's software GL): the start screen, a furnished room (the kitchen), the crypt,
# the zombie and the butcher closing in, the butcher's scene in the dining room, and the view of a
# won round. Each input script is in shots/ beside this file.
set -euo pipefail
cd "$(dirname "$0")/../.."
shots=tools/house/shots
shot() { # NAME SIZE SCENE FRAMES [ARGS...]
    local name=$1 size=$2 scene=$3 frames=$4
    shift 4
    env -u SDL_VIDEODRIVER LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
        build/release/bin/horror play --scene "$scene" --size "$size" --frames "$frames" \
        --prefs "$(mktemp -u)" --screenshot "docs/House_shot_$name.png" "$@" >/dev/null
    echo "docs/House_shot_$name.png"
}
shot start 960x540 StartScreen 30 &
shot room 1280x720 House 200 --input $shots/room.json &
shot dungeon 960x540 House 240 --input $shots/dungeon.json &
wait
# The script walks with the Vertical axis, which moves the player under the gamepad controls;
# the footsteps are what turns the enemy round.
shot pursuit 1280x720 House 330 --controller gamepad --input $shots/pursuit.json &
# The dark mode brings the butcher; the hall is one of the rooms still lit.
shot butcher 1280x720 StartScreen 580 --controller gamepad --input $shots/butcher.json &
shot scripted 1280x720 House 400 --input $shots/scripted.json &
wait
shot success 960x540 StartScreen 520 --input $shots/success.json
