#!/usr/bin/env bash
# How far from the true time the GPS sync sets the PC clock. Runs the built program under Xvfb
# without the right to set the clock and catches every clock set it tries: a preload library
# (compiled here) records each clock_settime with the real time of the call and refuses it, so
# the real clock is never stepped (and without CAP_SYS_TIME the kernel would refuse it too).
# The script prints each set's error (time asked minus the time of the call) and the mean,
# minimum, maximum and spread (maximum minus minimum) of them.
#
# The receiver is one end of a pseudo-terminal pair; a feeder plays it on the other end:
#   burst  (default) each second's GGA and RMC written at once, just after the second begins;
#   paced  a u-blox receiver on a real line: each second RMC, VTG, GGA, GSA, GSV, GSV, GLL,
#          the burst starting 20 ms after the second, each byte written at the line's pace
#          (ten bits a byte) for each speed in SPEEDS (default "4800 9600"; GPS talker at
#          4800, combined-GNSS talker at 9600), the program opening the port at that speed.
#
# Everything runs in a network namespace of its own with only loopback up, so neither the
# program's network time sources nor anything else can reach past this machine.
#
# Usage: bench/sync_error.sh <build dir> [windows (3)] [TZ (Europe/Berlin)] [burst|paced]
# Each window is seconds 36 and 37 of a minute (about six sets); minutes 0, 14, 29 and 59 have
# none. Runs at several speeds go side by side. With CHECK_MS=n the script fails when a run's
# mean error is further than n ms from 0 (a run in CI, which must not fail on a loaded machine,
# uses a wide n to catch a set that is off by the time on the wire).
set -euo pipefail
build=$(cd "$1" && pwd)
windows=${2:-3}
zone=${3:-Europe/Berlin}
mode=${4:-burst}
speeds=${SPEEDS:-4800 9600}
here=$(cd "$(dirname "$0")" && pwd)

if [ "${SYNC_ERROR_INSIDE:-}" != 1 ]; then
    exec unshare --net env SYNC_ERROR_INSIDE=1 "$0" "$@"
fi
ip link set lo up
. "$here/../tests/e2e/lib.sh"

top=$(mktemp -d)
children=()
trap 'for p in "${children[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$top"' EXIT

# The catcher of clock sets.
cat >"$top/catch.c" <<'EOF'
#define _GNU_SOURCE
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/time.h>
#include <time.h>

static void record(const char* what, long long sec, long long nsec) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const char* path = getenv("SYNC_ERROR_SETS");
    FILE* f = path ? fopen(path, "a") : NULL;
    if (!f) return;
    fprintf(f, "%s %lld.%09ld %lld.%09lld\n", what, (long long)now.tv_sec, now.tv_nsec, sec, nsec);
    fclose(f);
}

int clock_settime(clockid_t id, const struct timespec* ts) {
    (void)id;
    if (ts) record("clock_settime", (long long)ts->tv_sec, (long long)ts->tv_nsec);
    errno = EPERM;
    return -1;
}

int settimeofday(const struct timeval* tv, const struct timezone* tz) {
    (void)tz;
    if (tv) record("settimeofday", (long long)tv->tv_sec, (long long)tv->tv_usec * 1000);
    errno = EPERM;
    return -1;
}
EOF
cc -shared -fPIC -O2 -o "$top/catch.so" "$top/catch.c"

# The feeder: burst or paced, at a speed, with a talker.
cat >"$top/feed.py" <<'EOF'
import datetime, functools, os, sys, time

device, mode, speed, talker = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]

def sentence(body):
    checksum = functools.reduce(lambda a, c: a ^ ord(c), body, 0)
    return f"${body}*{checksum:02X}\r\n".encode("ascii")

def burst(now, paced):
    hms = now.strftime("%H%M%S") + ".00"
    dmy = now.strftime("%d%m%y")
    t = talker
    gga = sentence(f"{t}GGA,{hms},5128.30120,N,00000.57230,W,1,08,0.90,45.2,M,47.0,M,,")
    rmc = sentence(f"{t}RMC,{hms},A,5128.30120,N,00000.57230,W,0.020,31.66,{dmy},,,A")
    if not paced:
        return gga + rmc
    vtg = sentence(f"{t}VTG,31.66,T,,M,0.020,N,0.037,K,A")
    gsa = sentence(f"{t}GSA,A,3,02,05,12,13,15,18,20,25,,,,,1.62,0.90,1.35")
    gsv1 = sentence("GPGSV,2,1,08,02,32,306,38,05,52,272,41,12,67,083,44,13,18,043,35")
    gsv2 = sentence("GPGSV,2,2,08,15,28,149,40,18,06,318,30,20,12,102,33,25,44,190,42")
    gll = sentence(f"{t}GLL,5128.30120,N,00000.57230,W,{hms},A,A")
    return rmc + vtg + gga + gsa + gsv1 + gsv2 + gll

paced = mode == "paced"
byte_s = 10.0 / speed
fd = os.open(device, os.O_WRONLY | os.O_NOCTTY)
while True:
    # The burst of the next second begins 20 ms after it (at once in burst mode: 10 ms).
    start = int(time.time()) + 1 + (0.020 if paced else 0.010)
    time.sleep(max(0.0, start - time.time()))
    data = burst(datetime.datetime.fromtimestamp(int(start), datetime.timezone.utc), paced)
    if not paced:
        os.write(fd, data)
        continue
    sent = 0
    while sent < len(data):
        due = start + (sent + 1) * byte_s
        now = time.time()
        if now < due:
            time.sleep(due - now)
            now = time.time()
        # Every byte whose time has come goes out (a late wake-up catches up, as a UART's
        # buffer would have sent them meanwhile).
        n = max(1, min(len(data) - sent, int((now - start) / byte_s) - sent))
        os.write(fd, data[sent:sent + n])
        sent += n
EOF

# run_one NAME SPEED TALKER: one program with its own receiver, display and folders; leaves
# the caught sets in $top/NAME.sets.
run_one() {
    local name=$1 speed=$2 talker=$3
    local work=$top/$name
    local pids=()
    trap 'e2e_kill_ours "${pids[@]}"; wait 2>/dev/null || true' EXIT
    mkdir -p "$work/run" "$work/config/TOLVANEGPSTime/ports"
    printf '[baudrate]\nrate=%s\n' "$speed" >"$work/config/TOLVANEGPSTime/settings.ini"
    socat pty,raw,echo=0,link="$work/gps" pty,raw,echo=0,link="$work/feed" &
    pids+=($!)
    for _ in $(seq 100); do [ -e "$work/gps" ] && [ -e "$work/feed" ] && break; sleep 0.1; done
    ln -s "$work/gps" "$work/config/TOLVANEGPSTime/ports/COM3"
    python3 "$top/feed.py" "$work/feed" "$mode" "$speed" "$talker" &
    pids+=($!)
    local fd
    mkfifo "$work/display"
    exec {fd}<>"$work/display"
    # shellcheck disable=SC2046 # the options are words
    Xvfb -displayfd "$fd" -screen 0 1280x1024x24 $(e2e_xvfb_options) >/dev/null 2>&1 &
    pids+=($!)
    local display
    read -r -t 30 display <&"$fd" || { echo "$name: no X display" >&2; return 1; }
    (cd "$work/run" && exec capsh --drop=cap_sys_time -- -c \
        "XDG_CONFIG_HOME='$work/config' DISPLAY=:$display TZ='$zone' LD_PRELOAD='$top/catch.so' \
         SYNC_ERROR_SETS='$top/$name.sets' exec '$build/TOLVANEGPSTime-loopback'") \
        >/dev/null 2>"$work/stderr.txt" &
    local app=$!
    pids+=($app)
    # A window of seconds 36 and 37 gives about six sets; wait for the windows asked for.
    local want=$((windows * 5))
    local deadline=$((SECONDS + 120 + 75 * windows))
    while [ $SECONDS -lt $deadline ]; do
        local n=0
        [ -f "$top/$name.sets" ] && n=$(wc -l <"$top/$name.sets")
        [ "$n" -ge "$want" ] && break
        kill -0 "$app" 2>/dev/null || { echo "$name: the program ended early" >&2; break; }
        sleep 1
    done
}

runs=()
if [ "$mode" = paced ]; then
    for s in $speeds; do
        talker=GP
        [ "$s" -ge 9600 ] && talker=GN
        runs+=("paced-$s:$s:$talker")
    done
else
    runs+=("burst-4800:4800:GP")
fi
echo "catching the GPS time sets of ${#runs[@]} run(s), $windows window(s) each (a few minutes)" >&2
for r in "${runs[@]}"; do
    IFS=: read -r name speed talker <<<"$r"
    run_one "$name" "$speed" "$talker" &
    children+=($!)
done
for p in "${children[@]}"; do wait "$p" || true; done
children=()

status=0
for r in "${runs[@]}"; do
    IFS=: read -r name speed talker <<<"$r"
    python3 - "$top/$name.sets" "$name" "$speed" "$talker" "${CHECK_MS:-}" <<'EOF' || status=1
import statistics, sys
path, name, speed, talker, check = sys.argv[1:6]
errors = []
try:
    for line in open(path):
        what, at, to = line.split()
        errors.append((float(to) - float(at)) * 1000)
except FileNotFoundError:
    pass
if not errors:
    sys.exit(f"{name}: no clock set was caught")
mean = statistics.mean(errors)
print(f"{name} ({speed} bit/s, {talker} talker): sets {len(errors)}  mean {mean:+.1f} ms  "
      f"min {min(errors):+.1f} ms  max {max(errors):+.1f} ms  "
      f"spread {max(errors) - min(errors):.1f} ms  sd {statistics.pstdev(errors):.1f} ms")
if check and abs(mean) > float(check):
    sys.exit(f"{name}: mean error {mean:+.1f} ms is further than {check} ms from 0")
EOF
done
exit $status
