#!/usr/bin/env bash
# The loopback build never reaches past loopback, even when its run gives it no address at
# all: started without any address variable or addresses file, in a network namespace of its
# own whose default routes lead to a logger of every connection attempt (so the program sees
# itself online, and the clock tower fetches its feed). The hub opens the clock tower at start;
# a user opens the web page window from the menu and plays a radio station. Every address the
# run did not give must be 127.0.0.1 port 4 (the logger's server there notes each request), and
# nothing may leave loopback.
# Usage: loopback_e2e.sh <build dir>
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

. "$here/lib.sh"
e2e_own_netns "$0" "$@"
e2e_workdir
e2e_runtime_dir
# The hub opens normally, so that its menu can be used, and the clock tower opens at start.
printf '[WindowstateGPS]\nON=1\n[startupview]\nON=1\n' >"$XDG_CONFIG_HOME/TOLVANEGPSTime/settings.ini"

# Every attempt past loopback lands in the logger.
python3 "$here/net_logger.py" tlog0 "$work/attempts.log" "$work/logger.ready" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/logger.ready" ] && break; sleep 0.1; done
[ -s "$work/logger.ready" ] || { echo "FAIL: the logger did not start"; exit 1; }
ip link set tlog0 up
ip addr add 10.99.0.1/24 dev tlog0
ip route add default dev tlog0
ip -6 addr add fd00:99::1/64 dev tlog0 nodad 2>/dev/null || true
ip -6 route add default dev tlog0 2>/dev/null || true

# A display of our own: Xvfb picks a free number.
# shellcheck disable=SC2046 # the options are words
Xvfb -displayfd 3 -screen 0 1600x1000x24 $(e2e_xvfb_options) 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.1; done
display=:$(head -1 "$work/display")
export DISPLAY=$display

# No address of any kind from the run.
for v in $(env | grep -o '^TOLVANE_[A-Z0-9_]*' || true); do
    [ "$v" = TOLVANE_IN_NETNS ] || unset "$v"
done
e2e_app >"$work/stdout.txt" 2>"$work/stderr.txt"

fail() {
    echo "FAIL: $*"
    if [ -n "${LOOPBACK_E2E_SHOT:-}" ]; then import -display "$display" -window root "$LOOPBACK_E2E_SHOT" || true; fi
    echo "--- connection attempts"; cat "$work/attempts.log" 2>/dev/null || true
    echo "--- stderr"; head -30 "$work/stderr.txt" || true
    exit 1
}
# wait_for <tenths of a second> <command...>: true once the command is.
wait_for() {
    local n=$1; shift
    for _ in $(seq "$n"); do
        kill -0 "$app" 2>/dev/null || fail "the program ended"
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}
logged() { grep -q -- "$1" "$work/attempts.log"; }

# The clock tower comes with the hub, after the splash's eight seconds.
tower=$(e2e_wait_window "^  TOLVANE TIME SERVER V1.3") || fail "the clock tower did not show"
hub=$(e2e_wait_window "^ TOLVANE TIME SERVER V1.3") || fail "the hub did not show"
# The clock tower asks its feed at once (it is online).
wait_for 600 logged "loopback GET /no-address-given-for-TOLVANE_FEED_URL" ||
    fail "the clock tower did not ask for its feed on loopback"

# "Classic Radio", then "LBC London" (places in the window: twips / 15), with the clock
# tower above the hub.
xdotool windowraise "$tower"
eval "$(xdotool getwindowgeometry --shell "$tower")"
# The second click is taken in order after the first has shown the panel.
xdotool mousemove --sync $((X + (4080 + 7455 / 2) / 15)) $((Y + (2880 + 375 / 2) / 15)) click 1
xdotool mousemove --sync $((X + (1320 + 9720 + 2415 / 2) / 15)) $((Y + (3240 + 840 + 615 / 2) / 15)) click 1
wait_for 600 logged "loopback GET /no-address-given-for-TOLVANE_STREAM_LBC" ||
    fail "the radio did not ask for its stream on loopback"

# "Information" > "Visit Website".
opened=""
for _ in 1 2 3; do
    xdotool windowraise "$hub"
    xdotool windowfocus --sync "$hub" 2>/dev/null || xdotool windowfocus "$hub" || true
    xdotool key --clearmodifiers alt+i Return
    if e2e_wait_window "^TOLVANE TIME SERVER V1.0 NMEA" 10 >/dev/null; then opened=1; break; fi
    xdotool key Escape Escape || true
done
[ -n "$opened" ] || fail "the web page window did not open"
wait_for 600 logged "loopback GET /no-address-given-for-TOLVANE_WEB_PAGE" ||
    fail "the web page window did not ask for its page on loopback"

kill -0 "$app" 2>/dev/null || fail "the program ended"
if grep -v '^loopback ' "$work/attempts.log"; then fail "connection attempts left loopback"; fi
echo "--- requests on loopback"; cat "$work/attempts.log"
echo PASS
