#!/usr/bin/env bash
# End to end, as a user runs it: the built program under Xvfb, without the right to set the
# clock, a receiver on a pseudo-terminal (COM3), Lumivex registered for a fresh user.
#  1. start-up view 4: the seven-segment clock shows the PC's time in green segments (read
#     back from the screen and compared with the clock) and the hub's GPS status;
#  2. start-up view 6: the GPS receiver view says "User Mode" and flashes the rights notice.
# Usage: views_digital_e2e.sh <build dir> [form10-screenshot.png]
set -euo pipefail
build=$(cd "$1" && pwd)
shot=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
check="$here/views_digital_check.py"
. "$here/lib.sh"
e2e_workdir
fail() { echo "FAIL: $*"; exit 1; }

"$build/regsvr" "$build/Lumivex.ocx" >/dev/null

e2e_receiver

e2e_display 1280x1024
export DISPLAY=$display
export TZ=Europe/London

# start VIEW: runs the program with that start-up view; sets $app.
start() {
    printf '[startupview]\nON=%s\n' "$1" >"$XDG_CONFIG_HOME/TOLVANEGPSTime/settings.ini"
    e2e_app 2>>"$work/stderr.txt"
}
# window TITLE: the id of the program's window with that exact title, once it is there.
window() {
    local deadline=$((SECONDS + 120))
    while [ $SECONDS -lt $deadline ]; do
        id=$(xdotool search --name "^$1\$" 2>/dev/null | head -1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$app" 2>/dev/null || return 1
        sleep 0.2
    done
    return 1
}
# snap ID: raises the window and takes the screen as $work/shot.ppm; sets X Y (its corner).
snap() {
    xdotool windowraise "$1"
    eval "$(xdotool getwindowgeometry --shell "$1")"
    import -display "$display" -window root "$work/shot.png"
    convert "$work/shot.png" "$work/shot.ppm"
}

# ---- view 4: the seven-segment clock
start 4
form10=$(window "Form1") || fail "the seven-segment clock view did not open"
# The hub's status reaches the view once the receiver has been found and read (about 25 s).
status=0
for _ in $(seq 90); do
    snap "$form10"
    status=$(python3 "$check" status "$work/shot.ppm" "$X" "$Y")
    [ "$status" = 11 ] && break
    sleep 1
done
echo "status characters: $status"
[ "$status" = 11 ] || fail "the view does not show the hub's GPS data status (\"GPS Data ok\"/\"GPS Rx Data\")"

# The window may take a moment to repaint after it is raised: looked at again until it
# shows the time, or the time is up.
matched=0
deadline=$((SECONDS + 90))
while [ $SECONDS -lt $deadline ]; do
    before=$(date +%H%M%S)
    snap "$form10"
    after=$(date +%H%M%S)
    shown=$(python3 "$check" digits "$work/shot.ppm" "$X" "$Y")
    echo "digits shown: $shown (clock $before..$after)"
    if [ "$shown" = "$before" ] || [ "$shown" = "$after" ]; then matched=1; break; fi
    sleep 0.2
done
[ "$matched" = 1 ] || fail "the green segments do not show the PC's time"
if [ -n "$shot" ]; then
    convert "$work/shot.png" -crop "1267x780+$X+$Y" +repage "$shot"
fi
kill "$app"; wait "$app" 2>/dev/null || true

# ---- view 6: the GPS receiver view, without the right to set the clock
start 6
form7=$(window "TOLVANE TIME SERVER V1.3 NTP Server & NMEA 0183 GPS position & time decoder.") \
    || fail "the GPS receiver view did not open"
notice=no
mode=none
deadline=$((SECONDS + 90))
while [ $SECONDS -lt $deadline ]; do
    snap "$form7"
    mode=$(python3 "$check" mode "$work/shot.ppm" "$X" "$Y")
    [ "$(python3 "$check" notice "$work/shot.ppm" "$X" "$Y")" = yes ] && notice=yes
    [ "$mode" = "User Mode" ] && [ "$notice" = yes ] && break
    sleep 0.35
done
echo "mode label: $mode"
[ "$mode" = "User Mode" ] || fail "the mode label reads \"$mode\", not \"User Mode\", without the right to set the clock"
[ "$notice" = yes ] || fail "the rights notice does not show without the right to set the clock"
kill "$app"; wait "$app" 2>/dev/null || true
grep -q "Run-time error" "$work/stderr.txt" && fail "$(grep 'Run-time error' "$work/stderr.txt")"
echo PASS
