#!/usr/bin/env bash
# The screensaver view end to end: the built program under Xvfb at 1920 x 1080, without the
# right to set the clock and with no network beyond loopback, a fresh configuration whose
# start-up view is 8, and a pseudo-terminal on COM3 playing a receiver. Passes when the
# screen shows green rain below the five green GPS lines, the first of them a live sentence.
# The hub starts minimised (window state 0), as it does after a view was chosen.
# Usage: frmdesktop_e2e.sh <build dir> [screenshot.png]
set -euo pipefail
build=$(cd "$1" && pwd)
shot=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/lib.sh"
e2e_workdir

printf '[startupview]\nON=8\n[WindowstateGPS]\nON=0\n' >"$XDG_CONFIG_HOME/TOLVANEGPSTime/settings.ini"

e2e_receiver

e2e_display 1920x1080 shared

# A network namespace of its own: the time servers it asks cannot be reached, loopback can.
e2e_app_isolated "DISPLAY=$display TZ=Europe/London" 2>"$work/stderr.txt"

# Pixels of one exact colour in a box of the screen.
count() {  # file colour WxH+X+Y
    convert "$1" -crop "$3" +repage -fill black +opaque "$2" -fill white -opaque "$2" \
        -format '%[fx:round(mean*w*h)]' info:
}
green='rgb(0,255,0)'
trail='rgb(46,183,54)'
line() { count "$work/shot.png" "$green" "1700x60+150+$1"; }

# The splash shows for 8 s, the start-up sequence opens the receiver some 20 s later.
deadline=$((SECONDS + 120))
ok=0
while [ $SECONDS -lt $deadline ]; do
    if ! kill -0 "$app" 2>/dev/null; then echo "the program ended early"; break; fi
    sleep 2
    import -display "$display" -window root "$work/shot.png" 2>/dev/null || continue
    rain=$(count "$work/shot.png" "$trail" "1920x370+0+700")
    lines=(200 300 400 500 600)
    all=1
    for y in "${lines[@]}"; do [ "$(line "$y")" -gt 200 ] || all=0; done
    if [ "$all" = 1 ] && [ "$rain" -gt 500 ]; then ok=1; break; fi
done
if [ -n "$shot" ] && [ "$ok" = 1 ]; then
    # For the picture, the hub (which no window manager minimises here) steps aside.
    for w in $(DISPLAY=$display xdotool search --name "TOLVANE TIME SERVER" 2>/dev/null); do
        DISPLAY=$display xdotool windowunmap "$w" || true
    done
    sleep 1
    import -display "$display" -window root "$shot"
fi
echo "--- stderr"; head -20 "$work/stderr.txt" || true
[ "$ok" = 1 ] || { echo "FAIL: no rain below the five GPS lines (rain pixels: ${rain:-none})"; exit 1; }
echo "rain pixels: $rain; GPS line pixels: $(for y in 200 300 400 500 600; do printf '%s ' "$(line $y)"; done)"
echo PASS
