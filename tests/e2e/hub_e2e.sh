#!/usr/bin/env bash
# End to end, as a user runs it: the built program under Xvfb, without the right to set the
# clock, a fresh configuration, a pseudo-terminal on COM3 playing a receiver, and time servers
# of its own on loopback (the program's loopback build asks 127.0.0.1 only: nothing of the run
# leaves the machine). Then the ways out: a close request from the desktop asks the question
# and keeps the program; SIGTERM ends it at once, its port and lock file released.
# Usage: hub_e2e.sh <build dir> [screenshot.png]
set -euo pipefail
build=$(cd "$1" && pwd)
shot=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
e2e_workdir

# The time servers on loopback.
e2e_peers

# The receiver: one end of a pty pair is COM3, the feeder writes to the other.
e2e_receiver

# A display of our own.
e2e_display 1280x1024

# The program, with CAP_SYS_TIME dropped: every clock set is refused and reported.
e2e_app "DISPLAY=$display TZ=Europe/London" 2>"$work/stderr.txt"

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

# The ways out. The hub's frame offers moving only (no close box): the Motif hints say
# functions and decorations, functions = move, decorations = border and title.
hub_caption=" TOLVANE TIME SERVER V1.3 NTP Server & NMEA 0183 GPS position & time decoder."
hub_id=$(xwininfo -display "$display" -name "$hub_caption" 2>/dev/null | awk '/Window id:/ {print $4}')
hints=$(xprop -display "$display" -id "${hub_id:-0}" _MOTIF_WM_HINTS 2>&1 || true)
# The receiver's lock file (QSerialPort's, named after the pty) while the port is open.
pts=$(readlink "$work/gps")
lockname="LCK..${pts#/dev/}"; lockname=${lockname//\//_}
lock_held=""
for d in /var/lock /run/lock /tmp; do [ -e "$d/$lockname" ] && lock_held="$d/$lockname"; done
settings_before=$(sha256sum <"$XDG_CONFIG_HOME/TOLVANEGPSTime/settings.ini" || true)
# A close request as Alt+F4 sends it: the question comes up, the program stays.
asked=0
if [ -n "$hub_id" ] && python3 "$here/wm_close.py" "$display" "$hub_id"; then
    for _ in $(seq 50); do
        xwininfo -display "$display" -name "Question" >/dev/null 2>&1 && { asked=1; break; }
        sleep 0.1
    done
fi
alive_after_close=0
kill -0 "$app" 2>/dev/null && alive_after_close=1
# SIGTERM, with the question still open: the program ends at once and cleanly.
kill -TERM "$app" 2>/dev/null || true
ended=0
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || { ended=1; break; }; sleep 0.1; done
status=0
[ "$ended" = 1 ] && { wait "$app" || status=$?; }
lock_left=""
for d in /var/lock /run/lock /tmp; do [ -e "$d/$lockname" ] && lock_left="$d/$lockname"; done
settings_after=$(sha256sum <"$XDG_CONFIG_HOME/TOLVANEGPSTime/settings.ini" || true)

echo "--- gpstimesync.log"; cat "$work/run/gpstimesync.log" 2>/dev/null || true
echo "--- stderr"; head -20 "$work/stderr.txt" || true
echo "--- settings.ini"; cat "$XDG_CONFIG_HOME/TOLVANEGPSTime/settings.ini" 2>/dev/null || true
echo "--- hub $hub_id: $hints; lock $lockname held at '$lock_held', left at '$lock_left'"

fail() { echo "FAIL: $*"; exit 1; }
[ "$ok" = 1 ] || fail "no sync log entry and refused set within the time"
# Entries are written in second 36 of the PC clock.
grep -qE '^GPS Time Sync   .+  [0-9]{2}:[0-9]{2}:36'$'\r''$' "$work/run/gpstimesync.log" \
    || fail "no entry written at second 36"
# The refused set names the date and GPS local time it tried (YYYY-MM-DD HH:MM:SS.mmm) and why
# it failed.
grep -qE 'could not set the time to [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}: Operation not permitted' "$work/stderr.txt" \
    || fail "the refused set is not reported with the time tried"
grep -qiE '^rate=4800$' "$XDG_CONFIG_HOME/TOLVANEGPSTime/settings.ini" || fail "baudrate/rate is not 4800"
# Both network sources had their answers from the loopback servers (their sets refused).
grep -q "SNTP: could not set" "$work/stderr.txt" || fail "no SNTP answer from the loopback server"
grep -q "TIME: could not set" "$work/stderr.txt" || fail "no TIME answer from the loopback server"
[ -n "$hub_id" ] || fail "no hub window"
echo "$hints" | grep -qE '= 0x3, 0x4, 0xa, 0x0, 0x0$' || fail "the hub's frame offers more than moving: $hints"
[ "$asked" = 1 ] || fail "a close request did not ask the question"
[ "$alive_after_close" = 1 ] || fail "a close request ended the program"
[ "$ended" = 1 ] || fail "SIGTERM did not end the program within 5 s"
[ "$status" = 0 ] || fail "SIGTERM: exit status $status"
[ -n "$lock_held" ] || fail "no lock file $lockname while the port was open"
[ -z "$lock_left" ] || fail "the lock file $lock_left was left behind"
[ "$settings_before" = "$settings_after" ] || fail "settings.ini changed on the way out"
echo PASS
