#!/usr/bin/env bash
# End to end, as a user runs it: the built program under Xvfb, without the right to set the
# clock, a fresh configuration, a pseudo-terminal on COM3 playing a receiver, and time servers
# of its own on loopback (the program's loopback build asks 127.0.0.1 only: nothing of the run
# leaves the machine).
# Usage: hub_e2e.sh <build dir> [screenshot.png]
set -euo pipefail
build=$(cd "$1" && pwd)
shot=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/TOLVANEGPSTime/ports" "$work/run"

# The time servers on loopback, chronyd (-x: it never touches the clock) for SNTP and
# openbsd-inetd's internal service for TIME, holding the same locks on ports 123 and 37 as
# the tests that start them (tests/support/Peers.cpp).
exec 8>/tmp/tolvane-peer-ntp-123.lock 9>/tmp/tolvane-peer-time-37.lock
flock 8
flock 9
cat >"$work/chrony.conf" <<CONF
port 123
bindaddress 127.0.0.1
allow 127.0.0.1
local stratum 8
cmdport 0
pidfile $work/chronyd.pid
CONF
/usr/sbin/chronyd -x -d -f "$work/chrony.conf" >"$work/chronyd.log" 2>&1 8>&- 9>&- &
pids+=($!)
echo "127.0.0.1:time stream tcp nowait root internal" >"$work/inetd.conf"
/usr/sbin/inetd -d -i "$work/inetd.conf" >"$work/inetd.log" 2>&1 8>&- 9>&- &
pids+=($!)

# The receiver: one end of a pty pair is COM3, the feeder writes to the other.
socat pty,raw,echo=0,link="$work/gps" pty,raw,echo=0,link="$work/feed" 8>&- 9>&- &
pids+=($!)
for _ in $(seq 50); do [ -e "$work/gps" ] && [ -e "$work/feed" ] && break; sleep 0.1; done
ln -s "$work/gps" "$XDG_CONFIG_HOME/TOLVANEGPSTime/ports/COM3"
python3 "$here/nmea_feed.py" "$work/feed" 8>&- 9>&- &
pids+=($!)

# A display of our own.
display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp 8>&- 9>&- &
pids+=($!)
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

# The program, with CAP_SYS_TIME dropped: every clock set is refused and reported.
(cd "$work/run" && exec capsh --drop=cap_sys_time -- -c \
    "DISPLAY=$display TZ=Europe/London exec '$build/TOLVANEGPSTime-loopback'" 2>"$work/stderr.txt" 8>&- 9>&-) &
app=$!
pids+=($app)

# The first sync can be up to three minutes away: start-up takes about 25 s, and minutes 59
# and 0 are never synced, so a start just after second 36 of minute 58 waits for minute 1.
deadline=$((SECONDS + 250))
ok=0
while [ $SECONDS -lt $deadline ]; do
    if ! kill -0 "$app" 2>/dev/null; then echo "the program ended early"; break; fi
    if [ -s "$work/run/gpstimesync.log" ] && grep -q "could not set the time" "$work/stderr.txt" \
        && grep -q "SNTP: could not set" "$work/stderr.txt" \
        && grep -q "TIME: could not set" "$work/stderr.txt"; then
        ok=1
        break
    fi
    sleep 1
done

if [ -n "$shot" ] && command -v import >/dev/null; then
    import -display "$display" -window root "$shot" || true
fi

echo "--- gpstimesync.log"; cat "$work/run/gpstimesync.log" 2>/dev/null || true
echo "--- stderr"; head -20 "$work/stderr.txt" || true
echo "--- settings.ini"; cat "$XDG_CONFIG_HOME/TOLVANEGPSTime/settings.ini" 2>/dev/null || true

fail() { echo "FAIL: $*"; exit 1; }
[ "$ok" = 1 ] || fail "no sync log entry and refused set within the time"
# Entries are written in second 36 of the PC clock.
grep -qE '^GPS Time Sync   .+  [0-9]{2}:[0-9]{2}:36'$'\r''$' "$work/run/gpstimesync.log" \
    || fail "no entry written at second 36"
# The refused set names the GPS local time it tried (HH:MM:SS) and why it failed.
grep -qE 'could not set the time to [0-9]{2}:[0-9]{2}:[0-9]{2}: Operation not permitted' "$work/stderr.txt" \
    || fail "the refused set is not reported with the time tried"
grep -qiE '^rate=4800$' "$XDG_CONFIG_HOME/TOLVANEGPSTime/settings.ini" || fail "baudrate/rate is not 4800"
# Both network sources had their answers from the loopback servers (their sets refused).
grep -q "SNTP: could not set" "$work/stderr.txt" || fail "no SNTP answer from the loopback server"
grep -q "TIME: could not set" "$work/stderr.txt" || fail "no TIME answer from the loopback server"
echo PASS
