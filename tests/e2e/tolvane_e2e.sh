#!/usr/bin/env bash
# End to end: the clock tower window with its media panel, as a user opens it. The built
# program under Xvfb without the right to set the clock, a fresh configuration whose start-up
# view is the clock tower, every media address pointed at a loopback server of ours; then a
# click on "Classic Radio" must show the radio panel, and the news feed must have been fetched.
# Usage: tolvane_e2e.sh <build dir> [screenshot.png]
set -euo pipefail
build=$(cd "$1" && pwd)
shot=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
e2e_workdir
fail() {
    echo "--- feed server"; cat "$work/feed.log" 2>/dev/null || true
    echo "--- stderr"; head -20 "$work/stderr.txt" 2>/dev/null || true
    echo "FAIL: $*"
    exit 1
}

e2e_runtime_dir
# The clock tower (view 1) opens at start-up.
printf '[startupview]\nON=1\n' >"$XDG_CONFIG_HOME/TOLVANEGPSTime/settings.ini"

python3 "$here/feed_server.py" "$work/port" 2>"$work/feed.log" &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")
base="http://127.0.0.1:$port"
{
    for k in STREAM_LBC STREAM_HEART STREAM_CAPITAL STREAM_LONDONFM STREAM_TALKRADIO \
        STREAM_CLASSICFM STREAM_JAZZ247 LINK_SKYNEWS LINK_NEWS18 LINK_GBNEWS LINK_TALKTV \
        LINK_NASATV LINK_ABCNEWS LINK_90S LINK_POPHITS LINK_ABC7 LINK_FOXNEWS LINK_HOUSE \
        LINK_BEHINDSCENES LINK_TALKSHOW FEED_PRESET1 FEED_PRESET2; do
        echo "$k=$base/${k,,}"
    done
    echo "FEED_TITLE=Loopback News"
    echo "FEED_URL=$base/feed.xml"
} >"$work/addresses"

e2e_display 1280x1024
export DISPLAY=$display

e2e_app "TOLVANE_TEST_MEDIA_ADDRESSES='$work/addresses' TZ=Europe/London" 2>"$work/stderr.txt"

# The clock tower's title begins with two blanks (the hub's with one). When the PC counts as
# offline, the window first says so in a message box: it is answered.
wid=
deadline=$((SECONDS + 60))
while [ $SECONDS -lt $deadline ]; do
    kill -0 "$app" 2>/dev/null || fail "the program ended early"
    box=$(xdotool search --name '^TOLVANEGPSTime$' 2>/dev/null | head -1 || true)
    [ -n "$box" ] && xdotool key --window "$box" Return 2>/dev/null || true
    wid=$(xdotool search --onlyvisible --name '^  TOLVANE TIME SERVER' 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    sleep 0.5
done
[ -n "$wid" ] || fail "the clock tower window did not open"
sleep 2

# "Classic Radio": 4080,2880 twips, 7455 x 375, so its middle is at 408,204 pixels.
# The hub may lie over it (no window manager here): bring the clock tower to the front.
xdotool windowraise "$wid"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove --sync $((X + 408)) $((Y + 204)) click 1
sleep 2
[ -n "$shot" ] || shot=$work/shot.png
import -display "$display" -window root "$shot"

# The panel (1320,3240 twips: from 88,216 pixels) shows the wooden cabinet: well inside it, a
# warm brown where the tower's stone was.
pixel=$(convert "$shot" -crop "1x1+$((X + 88 + 480))+$((Y + 216 + 500))" -depth 8 \
    -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)
read -r r g b <<<"$pixel"
echo "panel pixel: $r $g $b"
[ "$r" -gt $((b + 40)) ] || fail "the radio panel is not shown after Classic Radio"
grep -q "request GET /feed.xml" "$work/feed.log" || grep -qi "not connected" "$work/stderr.txt" ||
    xdotool search --name '^TOLVANEGPSTime$' >/dev/null 2>&1 ||
    fail "online, yet the news feed was not fetched"
kill -0 "$app" 2>/dev/null || fail "the program ended"
echo "--- feed server"; cat "$work/feed.log"
echo PASS
