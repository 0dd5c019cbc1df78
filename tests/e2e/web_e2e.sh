#!/usr/bin/env bash
# End to end for the web page window: the built program under Xvfb, without the right to set
# the clock, in a network namespace of its own that has only loopback (so neither the program
# nor the browser engine inside it can reach anything else), its page address pointed at a
# loopback server. A user opens "Information" > "Visit Website" from the hub's menu with the
# keyboard; the web page window must come up and show the page.
# Usage: web_e2e.sh <build dir> [screenshot.png]
set -euo pipefail
build=$(cd "$1" && pwd)
shot=${2:-}
if [ -n "$shot" ]; then shot=$(cd "$(dirname "$shot")" && pwd)/$(basename "$shot"); fi
here=$(cd "$(dirname "$0")" && pwd)

. "$here/lib.sh"
e2e_own_netns "$0" "$@"
e2e_workdir

e2e_runtime_dir
# The hub opens normally (not minimised), so that its menu can be used.
printf '[WindowstateGPS]\nON=1\n' >"$XDG_CONFIG_HOME/TOLVANEGPSTime/settings.ini"

python3 "$here/web_page_server.py" "$work/port" "$work/requests.log" &
pids+=($!)
for _ in $(seq 600); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")

e2e_display 1600x1000
export DISPLAY=$display

e2e_app "TOLVANE_WEB_PAGE='http://127.0.0.1:$port/embed/video?autoplay=1' \
     TOLVANE_MAP_SERVICE='http://127.0.0.1:$port' TOLVANE_MAP_LOCATE_SERVICE='http://127.0.0.1:$port'" \
    >"$work/stdout.txt" 2>"$work/stderr.txt"

fail() {
    echo "FAIL: $*"
    echo "--- requests"; cat "$work/requests.log" 2>/dev/null || true
    echo "--- stderr"; grep -v '^ *\*' "$work/stderr.txt" | head -30 || true
    exit 1
}

# The hub comes after the splash's eight seconds.
hub=$(e2e_wait_window "^ TOLVANE TIME SERVER V1.3") || fail "the hub did not show"

# "Information" > "Visit Website", as a user does it from the keyboard: Alt+I, then Return
# once the menu's window is up (the program has one more window on the screen).
# No window of the program (one that was just replaced) is a count of 0, not a failure.
shown_windows() { { xdotool search --onlyvisible --pid "$app" 2>/dev/null || true; } | wc -l; }
opened=""
deadline=$((SECONDS + 120))
while [ $SECONDS -lt $deadline ]; do
    kill -0 "$app" 2>/dev/null || fail "the program ended early"
    xdotool windowfocus --sync "$hub" 2>/dev/null || xdotool windowfocus "$hub" || true
    before=$(shown_windows)
    xdotool key --clearmodifiers alt+i
    for _ in $(seq 50); do
        [ "$(shown_windows)" -gt "$before" ] && break
        sleep 0.1
    done
    xdotool key Return
    for _ in $(seq 50); do
        opened=$(xdotool search --onlyvisible --name "^TOLVANE TIME SERVER V1.0 NMEA" 2>/dev/null | head -1 || true)
        [ -n "$opened" ] && break 2
        sleep 0.1
    done
    xdotool key Escape Escape || true
done
[ -n "$opened" ] || fail "the web page window did not open from the menu"

# The page is asked for and drawn: the player page's background shows inside the window.
for _ in $(seq 1200); do
    grep -q "GET /embed/video?autoplay=1 HTTP" "$work/requests.log" 2>/dev/null && break
    sleep 0.1
done
grep -q "GET /embed/video?autoplay=1 HTTP" "$work/requests.log" || fail "the page was not requested"
drawn=""
px=""
for _ in $(seq 600); do
    # The window is looked up on every round: while it comes up the window system may replace
    # the one first found (a slow start under the sanitizers shows it).
    X="" Y=""
    win=$(xdotool search --onlyvisible --name "^TOLVANE TIME SERVER V1.0 NMEA" 2>/dev/null | tail -1 || true)
    [ -n "$win" ] && eval "$(xdotool getwindowgeometry --shell "$win" 2>/dev/null || true)"
    if [ -n "$X" ] && [ -n "$Y" ]; then
        # A point of the page's own background, right of the player box.
        px=$(import -display "$display" -window root -crop "1x1+$((X + 24 + 960))+$((Y + 88 + 200))" \
            -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -1 || true)
        if [ "$px" = "#1D2733" ]; then drawn=1; break; fi
    fi
    sleep 0.2
done
[ -n "$drawn" ] || fail "the page is not drawn in the window (saw $px at the sample point)"
if [ -n "$shot" ]; then import -display "$display" -window root "$shot"; fi
kill -0 "$app" 2>/dev/null || fail "the program ended"
echo "--- requests"; cat "$work/requests.log"
echo PASS
