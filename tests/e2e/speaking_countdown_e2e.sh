#!/usr/bin/env bash
# End to end, as a user sees it: the built program under Xvfb without the right to set the
# clock, started once with the speaking clock view (5) and once with the countdown view (7)
# stored as the start-up view. The fireworks must move between two screenshots; the countdown
# view must show its olive city buttons.
# Usage: speaking_countdown_e2e.sh <build dir> [screenshot folder]
set -euo pipefail
build=$(cd "$1" && pwd)
shots=${2:-}
. "$(dirname "$0")/lib.sh"
e2e_workdir
fail() { echo "FAIL: $*"; exit 1; }

e2e_runtime_dir
"$build/regsvr" "$build/Lumivex.ocx" >/dev/null

e2e_display 1280x1024

shot() { import -display "$display" -window root "$1"; }

# run <view> : starts the program with that start-up view, waits past the splash.
run() {
    # The hub starts minimised, as after any choice from its view menu.
    printf '[startupview]\nON=%s\n[WindowstateGPS]\nON=0\n' "$1" \
        >"$XDG_CONFIG_HOME/TOLVANEGPSTime/settings.ini"
    e2e_app "DISPLAY=$display" 2>>"$work/stderr.txt"
    sleep 15
    kill -0 "$app" 2>/dev/null || { cat "$work/stderr.txt"; fail "the program ended (view $1)"; }
    # Xvfb has no window manager to minimise the hub: take it off the screen so that the view
    # is seen whole.
    for w in $(DISPLAY=$display xdotool search --name "TOLVANE TIME SERVER" 2>/dev/null); do
        DISPLAY=$display xdotool windowunmap "$w" || true
    done
    sleep 0.5
}
stop() {
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
}

# View 5: fireworks over the skyline, the green clock.
run 5
shot "$work/v5a.png"
sleep 0.7
shot "$work/v5b.png"
stop
changed=$(compare -metric AE "$work/v5a.png" "$work/v5b.png" null: 2>&1 || true)
echo "view 5: $changed pixels changed between the two screenshots"
[ "${changed%%.*}" -gt 200 ] 2>/dev/null || fail "the fireworks did not move"
green=$(convert "$work/v5a.png" -fuzz 5% -fill black +opaque "rgb(0,255,0)" -format "%[fx:mean*w*h]" info:)
echo "view 5: ${green%%.*} green clock pixels"
[ "${green%%.*}" -gt 500 ] || fail "no green clock digits"

# View 7: the countdown with its olive city buttons.
run 7
shot "$work/v7.png"
stop
olive=$(convert "$work/v7.png" -fuzz 12% -fill black +opaque "rgb(128,128,0)" -format "%[fx:mean*w*h]" info:)
echo "view 7: ${olive%%.*} olive button pixels"
[ "${olive%%.*}" -gt 2000 ] || fail "no city buttons"

if [ -n "$shots" ]; then
    mkdir -p "$shots"
    cp "$work/v5a.png" "$shots/speaking-clock.png"
    cp "$work/v7.png" "$shots/countdown.png"
fi
echo PASS
