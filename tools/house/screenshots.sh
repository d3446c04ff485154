#!/usr/bin/env bash
# Renders the README's pictures of the House with `horror play --screenshot` on a virtual display
# (xvfb-run and Mesa's software GL): the start screen, a lit room (the kitchen), the crypt, the
# enemy closing in, and the view of a won round. Each input script is in shots/ beside this file.
set -euo pipefail
cd "$(dirname "$0")/../.."
shots=tools/house/shots
shot() { # NAME SCENE FRAMES [ARGS...]
    local name=$1 scene=$2 frames=$3
    shift 3
    env -u SDL_VIDEODRIVER LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
        build/release/bin/horror play --scene "$scene" --size 960x540 --frames "$frames" \
        --screenshot "docs/House_shot_$name.png" "$@" >/dev/null
    echo "docs/House_shot_$name.png"
}
shot start StartScreen 30 &
shot room House 240 --input $shots/room.json &
shot dungeon House 240 --input $shots/dungeon.json &
wait
# The script walks with the Vertical axis, which moves the player under the gamepad controls;
# the footsteps are what turns the enemy round.
shot pursuit House 330 --controller gamepad --input $shots/pursuit.json &
shot success StartScreen 520 --input $shots/success.json &
wait
