#!/usr/bin/env bash
# Runs a web test program (or its test listing) on an Xvfb display of its own: the pages are
# windows of the web host placed inside the program's windows, which needs an X server.
# Xvfb picks a free display number (-displayfd).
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
