#!/usr/bin/env bash
# Runs the media test program (or its test listing) on an Xvfb display of its own, on the X11
# platform a user's desktop gives: the player's screen is a native video window there, shown
# and hidden while the sound plays, and clicks reach the buttons as the window system sends
# them. Xvfb picks a free display number (-displayfd).
set -euo pipefail
numfile=$(mktemp)
. "$(dirname "$0")/../e2e/lib.sh"
# shellcheck disable=SC2046 # the options are words
Xvfb -displayfd 3 -screen 0 1600x1200x24 $(e2e_xvfb_options) 3>"$numfile" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$numfile"' EXIT
for _ in $(seq 600); do
    [ -s "$numfile" ] && break
    kill -0 "$xvfb" 2>/dev/null || { echo "launcher.sh: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
[ -s "$numfile" ] || { echo "launcher.sh: Xvfb gave no display" >&2; exit 1; }
DISPLAY=:$(head -1 "$numfile") QT_QPA_PLATFORM=xcb "$@"
