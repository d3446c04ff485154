#!/usr/bin/env bash
# Renders close-ups of the House that show its geometry as a player meets it: the hall from the
# spawn and its ceiling, a door's and an opening's edge, the stairs from below and above, and the
# view from inside the wardrobe, the bed and a crate with the enemy in the room. Each input script
# in closeups/ beside this file moves the player with `tp` and turns the view with `look`.
#   tools/house/closeups.sh [OUT_DIR] [WxH]     (default /tmp/house_closeups, 1280x720)
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-/tmp/house_closeups}
size=${2:-1280x720}
mkdir -p "$out"
for script in tools/house/closeups/*.json; do
    name=$(basename "$script" .json)
    # 330 frames: past the round-start fade and the hiding places' way in.
    env -u SDL_VIDEODRIVER LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 2560x1440x24" \
        build/release/bin/horror play --scene House --seed 1 --size "$size" --frames 330 --input "$script" \
        --screenshot "$out/$name.png" >/dev/null &
    # Four at a time: the software renderer takes every core it is given.
    while [ "$(jobs -r | wc -l)" -ge 4 ]; do wait -n; done
done
wait
ls "$out"/*.png
