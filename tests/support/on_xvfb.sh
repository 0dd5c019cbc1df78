#!/usr/bin/env bash
# on_xvfb.sh COMMAND...: runs the command on an Xvfb display of its own, on the X11 platform a
# user's desktop gives. Xvfb picks a free display number (-displayfd); the server ends with the
# command. The folders whose test programs need a real X server name it in their launcher.sh.
set -euo pipefail
numfile=$(mktemp)
. "$(dirname "$0")/../e2e/lib.sh"
# shellcheck disable=SC2046 # the options are words
Xvfb -displayfd 3 -screen 0 1600x1200x24 $(e2e_xvfb_options) 3>"$numfile" 2>/dev/null &
xvfb=$!
trap 'e2e_kill_ours "$xvfb"; rm -f "$numfile"' EXIT
for _ in $(seq 600); do
    [ -s "$numfile" ] && break
    kill -0 "$xvfb" 2>/dev/null || { echo "on_xvfb.sh: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
[ -s "$numfile" ] || { echo "on_xvfb.sh: Xvfb gave no display" >&2; exit 1; }
DISPLAY=:$(head -1 "$numfile") QT_QPA_PLATFORM=xcb "$@"
