#!/usr/bin/env bash
# The package as a player gets it: made by CPack from this build, unpacked into a scratch root
# (as dpkg would install it), and run from there with the source tree out of reach.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cpack -G DEB -B "$scratch/out" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/out/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "package: $(basename "$deb"); depends: $depends"
for lib in libsdl2 libbullet fonts-dejavu-core; do
  case $depends in *"$lib"*) ;; *) echo "the package does not depend on $lib" >&2; exit 1 ;; esac
done
dpkg -x "$deb" "$scratch/root"
horror=$scratch/root/usr/bin/horror
"$horror" --version | grep -q '^horror [0-9]\+\.[0-9]\+\.[0-9]\+ (commit '
# Installed content is found beside the program; the trace says which version wrote it.
"$horror" sim --scene House --seconds 5 --trace "$scratch/trace" 
head -1 "$scratch/trace" | grep -q '"type":"program","version":"'
tail -1 "$scratch/trace" | grep -q '"scene":"House"'
for f in "$scratch"/root/usr/share/applications/*.desktop; do
  if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$f"; fi
done
for f in "$scratch"/root/usr/share/metainfo/*.xml; do
  if command -v appstreamcli >/dev/null; then appstreamcli validate --no-net "$f" >/dev/null; fi
done
test -f "$scratch/root/usr/share/icons/hicolor/256x256/apps/horror.png"
echo "the package installs and plays"
