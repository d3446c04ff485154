#!/usr/bin/env bash
# Copies the README's screen pictures out of a gallery run (script/gallery --out DIR), English at
# 1280x720, so they show the program as it stands:  tools/gallery/readme_pictures.sh [DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=${1:-build/gallery}
for screen in start desktop_hud_door pause respawn failed; do
  cp "$dir/1280x720/cn/$screen.png" "docs/Screen_$screen.png"
done
echo "docs/Screen_*.png copied from $dir"
