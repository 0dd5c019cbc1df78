#!/usr/bin/env bash
# End to end, as a user sees it: the built program under Xvfb without the right to set the
# clock, started once with the speaking clock view (5) and once with the countdown view (7)
# stored as the start-up view. The fireworks must move in the sky between two screenshots; the
# countdown view must show its olive city buttons.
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

# run <view> <window title>: starts the program with that start-up view and waits, past the
# splash, until the view's window is on the screen (`win`).
run() {
    # The hub starts minimised, as after any choice from its view menu.
    printf '[startupview]\nON=%s\n[WindowstateGPS]\nON=0\n' "$1" \
        >"$XDG_CONFIG_HOME/TOLVANEGPSTime/settings.ini"
    e2e_app "DISPLAY=$display" 2>>"$work/stderr.txt"
    win=$(e2e_wait_window "^$2\$") || { cat "$work/stderr.txt"; fail "the window of view $1 did not open"; }
    # The hub comes up after the view.
    hub=$(e2e_wait_window "^ TOLVANE TIME SERVER V1") || { cat "$work/stderr.txt"; fail "the hub did not come up (view $1)"; }
}
# hub_hidden: the hub is off the screen.
hub_hidden() { DISPLAY=$display xwininfo -id "$hub" 2>/dev/null | grep -q 'Map State: IsUnMapped'; }
# front: the view whole on the screen. Xvfb has no window manager to minimise the hub: it is
# taken off the screen, and the view raised.
front() {
    for w in $(DISPLAY=$display xdotool search --name "TOLVANE TIME SERVER" 2>/dev/null); do
        DISPLAY=$display xdotool windowunmap "$w" 2>/dev/null || true
    done
    DISPLAY=$display xdotool windowraise "$win" 2>/dev/null || true
}
stop() {
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
}
# count <file> <colour> <fuzz>: pixels of about that colour.
count() {
    convert "$1" -fuzz "$3" -fill black +opaque "$2" -format "%[fx:round(mean*w*h)]" info: | cut -d. -f1
}

# View 5: fireworks over the skyline, the green clock. The rockets rise and burst in the sky
# between the banner strip at the top (the banners fly there too, so it is left out) and the
# labels and clock digits below: 190 to 420 pixels down, 0 to 840 across.
sky="840x230+0+190"
run 5 Form11
deadline=$((SECONDS + 90))
changed=0
green=0
while [ $SECONDS -lt $deadline ]; do
    kill -0 "$app" 2>/dev/null || fail "the program ended (view 5)"
    front
    shot "$work/v5a.png"
    green=$(count "$work/v5a.png" "rgb(0,255,0)" 5%)
    shot "$work/v5b.png"
    changed=$(compare -metric AE "$work/v5a.png[$sky]" "$work/v5b.png[$sky]" null: 2>&1 || true)
    changed=${changed%%.*}
    hub_hidden || continue
    [ "${changed:-0}" -gt 200 ] 2>/dev/null && [ "$green" -gt 500 ] && break
    sleep 0.2
done
stop
echo "view 5: $changed pixels of the sky changed between two screenshots; $green green clock pixels"
[ "${changed:-0}" -gt 200 ] 2>/dev/null || fail "the fireworks did not move"
[ "$green" -gt 500 ] || fail "no green clock digits"

# View 7: the countdown with its olive city buttons.
run 7 Form12
deadline=$((SECONDS + 90))
olive=0
while [ $SECONDS -lt $deadline ]; do
    kill -0 "$app" 2>/dev/null || fail "the program ended (view 7)"
    front
    shot "$work/v7.png"
    olive=$(count "$work/v7.png" "rgb(128,128,0)" 12%)
    hub_hidden || continue
    [ "$olive" -gt 2000 ] && break
    sleep 0.2
done
stop
echo "view 7: $olive olive button pixels"
[ "$olive" -gt 2000 ] || fail "no city buttons"

if [ -n "$shots" ]; then
    mkdir -p "$shots"
    cp "$work/v5a.png" "$shots/speaking-clock.png"
    cp "$work/v7.png" "$shots/countdown.png"
fi
echo PASS
