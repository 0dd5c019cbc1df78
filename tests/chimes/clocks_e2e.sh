#!/usr/bin/env bash
# End to end: the built program under Xvfb without the right to set the clock, a fresh
# configuration whose start-up view is "Daytime Clock Face", and a sound server of its own
# (a PulseAudio null sink). The clock window opens at start-up, draws its hands at second
# 24, and a screenshot shows both hands on the face where the time says they belong.
# Usage: clocks_e2e.sh <build dir> [screenshot.png]
set -euo pipefail
build=$(cd "$1" && pwd)
shot=${2:-}
. "$(dirname "$0")/../e2e/lib.sh"
e2e_workdir
fail() { echo "FAIL: $*"; echo "--- stderr"; head -20 "$work/stderr.txt" 2>/dev/null || true; exit 1; }

mkdir -p "$work/pulse/home" "$work/pulse/run"
chmod 700 "$work/pulse/run"
printf '[startupview]\nON=2\n' >"$XDG_CONFIG_HOME/TOLVANEGPSTime/settings.ini"

# A sound server of our own.
HOME=$work/pulse/home XDG_RUNTIME_DIR=$work/pulse/run pulseaudio -n --daemonize=no \
    --exit-idle-time=-1 --disable-shm=yes -L "module-null-sink sink_name=nullsink" \
    -L module-always-sink \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/run/native" \
    >"$work/pulse.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$work/pulse/run/native" ] && break; sleep 0.1; done
[ -S "$work/pulse/run/native" ] || fail "no sound server"

# A display of our own.
e2e_display 1280x1024

e2e_app "DISPLAY=$display TZ=UTC PULSE_SERVER=unix:$work/pulse/run/native" 2>"$work/stderr.txt"

# The clock window: 1018 x 743, borderless, centred. It opens after the splash (8 s).
win=""
for _ in $(seq 300); do
    kill -0 "$app" 2>/dev/null || fail "the program ended early"
    win=$(xwininfo -display "$display" -root -tree 2>/dev/null |
        awk '/ 1018x743\+/ { print $1; exit }')
    [ -n "$win" ] && break
    sleep 0.1
done
[ -n "$win" ] || fail "the Daytime Clock Face did not open at start-up"
opened=$(date -u +%s)

# Look at the hands at a moment safely inside a minute, after a second 24 since the window
# opened. While a chime or strike sounds the program repaints nothing, so minutes 59, 0 and 1
# (the full-hour chime and up to 71.5 s of strokes) are skipped; the quarter chimes end before
# second 24 of the following minute. On a busy machine the drawing or the raise of the window
# can come late: the look is taken again until it shows the time or the time is up.
#
# The face's centre in the window, where the hands turn: the face box sits at (258, 24) and the
# hands turn about (252, 257) in it. The face is cream (red 226 and more); the hands are dark
# steel with a pale green inlay (red 180 at most).
pixel() { convert "$work/clock.png" -format "%[pixel:p{$1,$2}]" info:; }
red() { convert "$work/clock.png" -format "%[fx:int(255*p{$1,$2}.r+0.5)]" info:; }
at() { # angle in degrees clockwise from 12, radius: prints "x y"
    python3 -c "import math,sys; a=math.radians($1); print(round(510+$2*math.sin(a)), round(281-$2*math.cos(a)))"
}
# look: one screenshot checked against the time of day it was taken at.
look() {
    local hm h m minuteDeg hourDeg mx my hx hy ox oy
    # Without a window manager the minimised hub stays on the screen: the clock comes to the front.
    DISPLAY=$display xdotool windowraise "$win" 2>/dev/null || true
    hm=$(date -u +%H:%M)
    import -display "$display" -window "$win" "$work/clock.png" || return 1
    [ "$(date -u +%H:%M)" = "$hm" ] || return 1
    h=$((10#${hm%%:*})) m=$((10#${hm##*:}))
    minuteDeg=$(((m + 1) * 6))
    hourDeg=$(python3 -c "print((($h % 12) + ($m + 1) / 60) * 30)")
    read -r mx my < <(at "$minuteDeg" 110)
    read -r hx hy < <(at "$hourDeg" 60)
    read -r ox oy < <(at "$((minuteDeg + 90))" 110)
    echo "time $hm: minute hand at ($mx,$my) $(pixel "$mx" "$my"), hour hand at ($hx,$hy) $(pixel "$hx" "$hy"), face at ($ox,$oy) $(pixel "$ox" "$oy")"
    python3 - "$(red "$mx" "$my")" "$(red "$hx" "$hy")" "$(red "$ox" "$oy")" <<'PY'
import sys
minute, hour, face = (float(x) for x in sys.argv[1:4])
ok = minute <= 200 and hour <= 200 and face >= 215
print("minute red", minute, "hour red", hour, "face red", face, "->", "ok" if ok else "wrong")
sys.exit(0 if ok else 1)
PY
}
ok=0
while [ "$ok" = 0 ]; do
    kill -0 "$app" 2>/dev/null || fail "the program ended"
    now=$(date -u +%s)
    s=$((now % 60)) m=$(((now / 60) % 60))
    [ $((now - opened)) -lt 400 ] || fail "the hands are not where the time says"
    if [ $((now - opened)) -gt $(((24 - opened % 60 + 60) % 60 + 2)) ] && [ "$s" -ge 27 ] &&
        [ "$s" -le 55 ] && [ "$m" -ne 59 ] && [ "$m" -ne 0 ] && [ "$m" -ne 1 ]; then
        if look; then ok=1; break; fi
    fi
    sleep 0.5
done
[ -n "$shot" ] && cp "$work/clock.png" "$shot"
kill -0 "$app" 2>/dev/null || fail "the program ended"
echo PASS
