#!/usr/bin/env bash
# How far from the true time the GPS sync sets the PC clock. Runs the built program under Xvfb
# without the right to set the clock, with a receiver on a pseudo-terminal that writes each
# second's GGA and RMC just after the second begins. Every refused set is reported on standard
# error with the time tried; each line is stamped with the moment it appeared, and the script
# prints the mean, minimum and maximum of (time tried - true local time) over the syncs.
#
# Everything runs in a network namespace of its own with only loopback up, so neither the
# program's network time sources nor anything else can reach past this machine.
#
# Usage: bench/sync_error.sh <build dir> [syncs (10)] [TZ (Europe/Berlin)]
# The refusals are reported at most once a minute, so ten syncs take about twelve minutes.
set -euo pipefail
build=$(cd "$1" && pwd)
syncs=${2:-10}
zone=${3:-Europe/Berlin}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/e2e/lib.sh"

if [ "${SYNC_ERROR_INSIDE:-}" != 1 ]; then
    exec unshare --net env SYNC_ERROR_INSIDE=1 "$0" "$@"
fi
ip link set lo up

e2e_workdir
e2e_receiver
e2e_display 1280x1024 >/dev/null 2>&1

# Each line of standard error, stamped with the wall-clock time at which it was read.
stamp() {
    python3 -u -c '
import sys, time
for line in sys.stdin:
    sys.stdout.write("%.6f\t%s" % (time.time(), line))
    sys.stdout.flush()
'
}

mkfifo "$work/stderr.fifo"
stamp <"$work/stderr.fifo" >"$work/stderr.txt" &
pids+=($!)
e2e_app "DISPLAY=$display TZ=$zone" >/dev/null 2>"$work/stderr.fifo"

echo "waiting for $syncs refused GPS time sets (about $((syncs + 3)) minutes)" >&2
deadline=$((SECONDS + 90 * syncs + 900))
while [ $SECONDS -lt $deadline ]; do
    n=$(grep -c "could not set the time to" "$work/stderr.txt" || true)
    [ "$n" -ge "$syncs" ] && break
    kill -0 "$app" 2>/dev/null || { echo "the program ended early" >&2; break; }
    sleep 2
done

TZ=$zone python3 - "$work/stderr.txt" "$syncs" <<'EOF'
import datetime, re, sys, time
pattern = re.compile(r"could not set the time to (\d\d):(\d\d):(\d\d)(?:\.(\d{3}))?")
errors = []
for line in open(sys.argv[1]):
    stamp, _, text = line.partition("\t")
    m = pattern.search(text)
    if not m:
        continue
    seen = float(stamp)
    local = datetime.datetime.fromtimestamp(seen)
    h, mi, s = int(m[1]), int(m[2]), int(m[3])
    ms = int(m[4]) if m[4] else 0
    tried = local.replace(hour=h, minute=mi, second=s, microsecond=ms * 1000)
    diff = tried.timestamp() - seen
    # The time of day tried belongs to the day nearest to the moment it was seen.
    if diff > 43200:
        diff -= 86400
    if diff < -43200:
        diff += 86400
    errors.append(diff)
    print("%s  tried %s  error %+.3f s" % (local.strftime("%H:%M:%S.%f")[:-3], m[0][26:], diff))
if not errors:
    sys.exit("no refused GPS time set was reported")
print("syncs %d  mean %+.3f s  min %+.3f s  max %+.3f s"
      % (len(errors), sum(errors) / len(errors), min(errors), max(errors)))
if len(errors) < int(sys.argv[2]):
    sys.exit("fewer syncs than asked for")
EOF
