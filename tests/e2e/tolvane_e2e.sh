#!/usr/bin/env bash
# End to end: the clock tower window with its media panel, as a user opens it, online and
# offline on purpose. Each path runs in a network namespace of its own: "online" has a default
# route through a virtual interface to nowhere (the PC counts as online, yet nothing leaves the
# namespace), "offline" has only loopback. The built program runs under Xvfb without the right
# to set the clock, a fresh configuration whose start-up view is the clock tower, every media
# address pointed at a loopback server of ours.
#  - online: no offline message; the news feed is fetched; "Classic Radio" shows the radio panel.
#  - offline: the offline message box comes up (seen while it is up, its text on the program's
#    standard error), is answered, the feed is not fetched, and "Classic Radio" still works.
# Usage: tolvane_e2e.sh <build dir> [screenshot.png (the online path)]
set -euo pipefail
build=$(cd "$1" && pwd)
shot=${2:-}
if [ -n "$shot" ]; then shot=$(cd "$(dirname "$shot")" && pwd)/$(basename "$shot"); fi
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${TOLVANE_E2E_PATH:-}" ]; then
    status=0
    for path in online offline; do
        echo "=== $path"
        unshare --net -- env TOLVANE_E2E_PATH=$path "$0" "$@" || status=1
    done
    exit $status
fi
path=$TOLVANE_E2E_PATH
ip link set lo up
if [ "$path" = online ]; then
    # A pair of virtual interfaces, both ends inside the namespace: what goes out of one end
    # arrives at the other, which has no address and drops it.
    ip link add tolvane0 type veth peer name tolvane1
    ip addr add 192.0.2.1/24 dev tolvane0
    ip link set tolvane1 up
    ip link set tolvane0 up
    ip route add default via 192.0.2.254 dev tolvane0
fi

. "$here/lib.sh"
e2e_workdir
fail() {
    echo "--- routes"; ip route show 2>&1 || true
    echo "--- feed server"; cat "$work/feed.log" 2>/dev/null || true
    echo "--- stderr"; head -20 "$work/stderr.txt" 2>/dev/null || true
    echo "FAIL ($path): $*"
    exit 1
}
# The premise of each path: a default route, or none.
if [ "$path" = online ]; then
    [ -n "$(ip route show default)" ] || fail "no default route in the online namespace"
else
    [ -z "$(ip route show default; ip -6 route show default)" ] || fail "a default route in the offline namespace"
fi

e2e_runtime_dir
# The clock tower (view 1) opens at start-up.
printf '[startupview]\nON=1\n' >"$XDG_CONFIG_HOME/TOLVANEGPSTime/settings.ini"

python3 "$here/feed_server.py" "$work/port" 2>"$work/feed.log" &
pids+=($!)
deadline=$((SECONDS + 60))
until [ -s "$work/port" ]; do
    [ $SECONDS -lt $deadline ] || fail "the feed server did not start"
    sleep 0.1
done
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

offline_text="You're not connected to the internet"
# A window search can hang while windows come and go on a busy machine: each look is bounded.
box() { timeout 10 xdotool search --name '^TOLVANEGPSTime$' 2>/dev/null | head -1 || true; }
tower() { timeout 10 xdotool search --onlyvisible --name '^  TOLVANE TIME SERVER' 2>/dev/null | head -1 || true; }

if [ "$path" = offline ]; then
    # The box comes up as the clock tower loads; it is checked while it waits for its answer.
    deadline=$((SECONDS + 120))
    until [ -n "$(box)" ] && grep -q "$offline_text" "$work/stderr.txt"; do
        kill -0 "$app" 2>/dev/null || fail "the program ended early"
        [ $SECONDS -lt $deadline ] || fail "no offline message box"
        sleep 0.2
    done
    grep -q "message box \"TOLVANEGPSTime\": $offline_text, This means the radio and RSS Feed will not function.Press OK to Continue!" \
        "$work/stderr.txt" || fail "the offline message reads otherwise: $(grep 'message box' "$work/stderr.txt")"
    xwininfo -id "$(box)" | grep -q 'Map State: IsViewable' || fail "the offline message box is not shown"
    echo "offline message box up: $(grep -o "$offline_text[^!]*!" "$work/stderr.txt")"
    deadline=$((SECONDS + 60))
    while [ -n "$(box)" ]; do
        [ $SECONDS -lt $deadline ] || fail "the offline message box does not go on Return"
        xdotool key --window "$(box)" Return 2>/dev/null || true
        sleep 0.5
    done
fi

deadline=$((SECONDS + 120))
wid=""
until [ -n "$wid" ]; do
    kill -0 "$app" 2>/dev/null || fail "the program ended early"
    [ $SECONDS -lt $deadline ] || fail "the clock tower window did not open"
    if [ "$path" = online ] && [ -n "$(box)" ]; then
        fail "online, yet a message box came up: $(grep 'message box' "$work/stderr.txt")"
    fi
    sleep 0.2
    wid=$(tower)
done

# "Classic Radio": 4080,2880 twips, 7455 x 375, so its middle is at 408,204 pixels. The
# panel (1320,3240 twips: from 88,216 pixels) shows the station picture (from 296,248 pixels,
# 391 x 185), a night-blue ground below its globe and its words: two points of that ground,
# (320,420) and (660,420), are dark blue with the panel shown, and the tower's dial and stone
# (warm, or light) without it. The hub may lie over the tower (no window manager here): the
# tower is raised before each click, and clicked again until the panel shows.
panel_shown() {
    import -display "$display" -window root "$work/shot.png" 2>/dev/null || return 1
    local at r g b blue=1
    pixel=""
    drawn=1
    for at in "320 420" "660 420"; do
        set -- $at
        read -r r g b <<<"$(convert "$work/shot.png" -crop "1x1+$((X + $1))+$((Y + $2))" -depth 8 \
            -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)"
        pixel="$pixel($r,$g,$b)"
        [ $((r + g + b)) -gt 30 ] || drawn=0
        [ "$b" -gt $((r + 12)) ] && [ "$r" -lt 60 ] || blue=0
    done
    [ "$blue" = 1 ]
}
# The probe must tell the two apart: before the click, once the tower is drawn there, it
# sees no panel.
deadline=$((SECONDS + 60))
drawn=0
until [ "$drawn" = 1 ]; do
    [ $SECONDS -lt $deadline ] || fail "the tower is not drawn where the panel probe looks: ${pixel:-none}"
    xdotool windowraise "$wid"
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    if panel_shown; then fail "the panel probe sees a panel before Classic Radio: $pixel"; fi
    [ "$drawn" = 1 ] || sleep 0.25
done
echo "before Classic Radio: $pixel"
deadline=$((SECONDS + 120))
shown=0
while [ $SECONDS -lt $deadline ]; do
    kill -0 "$app" 2>/dev/null || fail "the program ended"
    xdotool windowraise "$wid"
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    xdotool mousemove --sync $((X + 408)) $((Y + 204)) click 1
    for _ in $(seq 20); do
        if panel_shown; then shown=1; break 2; fi
        sleep 0.25
    done
done
echo "panel pixels: ${pixel:-none}"
[ "$shown" = 1 ] || fail "the radio panel is not shown after Classic Radio"
if [ "$path" = online ] && [ -n "$shot" ]; then cp "$work/shot.png" "$shot"; fi

if [ "$path" = online ]; then
    deadline=$((SECONDS + 60))
    until grep -q "request GET /feed.xml" "$work/feed.log"; do
        [ $SECONDS -lt $deadline ] || fail "online, yet the news feed was not fetched"
        sleep 0.2
    done
    if grep -q "message box" "$work/stderr.txt"; then
        fail "online, yet: $(grep 'message box' "$work/stderr.txt")"
    fi
else
    if grep -q "request GET /feed.xml" "$work/feed.log"; then fail "offline, yet the news feed was fetched"; fi
fi
kill -0 "$app" 2>/dev/null || fail "the program ended"
echo "--- feed server"; cat "$work/feed.log"
echo "PASS ($path)"
