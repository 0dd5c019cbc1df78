#!/usr/bin/env bash
# The program's idle cost: the loopback build under Xvfb, a receiver on a pseudo-terminal
# feeding a capture, the time servers on loopback, no view open. After the start-up sequence
# it reads the process's CPU time every 10 s and prints the median share of one core over
# the samples, then (with PERF=1) where the time goes. openbox, when installed, is the
# window manager, as on a desktop.
# Usage: idle_cost.sh <build dir> [samples (default 30)] [seconds of warm-up (default 45)]
set -euo pipefail
build=$(cd "$1" && pwd)
samples=${2:-30}
warmup=${3:-45}
. "$(dirname "$0")/../tests/e2e/lib.sh"
e2e_workdir

# The time servers on loopback, under the same locks on ports 123 and 37 as the tests.
e2e_peers

# The receiver on COM3.
e2e_receiver

# A display of our own.
e2e_display 1280x1024
# A desktop has a window manager: with one, the hub (minimised on a first run) is not painted.
if command -v openbox >/dev/null; then
    DISPLAY=$display openbox >/dev/null 2>&1 8>&- 9>&- &
    pids+=($!)
fi

e2e_app "DISPLAY=$display TZ=Europe/London" 2>/dev/null
sleep "$warmup"  # the splash and the start-up sequence

hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
shares=()
first=$(ticks)
prev=$first
for _ in $(seq "$samples"); do
    sleep 10
    now=$(ticks)
    shares+=("$(awk -v d=$((now - prev)) -v hz="$hz" 'BEGIN {printf "%.2f", 100 * d / hz / 10}')")
    prev=$now
done
printf '%s\n' "${shares[@]}" | sort -n | awk -v all=$((prev - first)) -v hz="$hz" -v n="$samples" \
    '{a[NR]=$1} END {printf "idle cost: median %.2f %% of a core over %d samples of 10 s (min %.2f, max %.2f); mean %.3f %%\n", (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2), NR, a[1], a[NR], 100 * all / hz / (10 * n)}'

if [ "${PERF:-0}" = 1 ]; then
    perf record -F 4999 --call-graph dwarf,16384 -p "$app" -o "$work/perf.data" -- sleep 20 \
        >"$work/perf.log" 2>&1 || cat "$work/perf.log"
    echo "--- inclusive, the program's own functions"
    perf report -i "$work/perf.data" --children --sort symbol --stdio -g none 2>/dev/null \
        | grep -E '^ +[0-9.]+%' | grep -E 'tolvane|Timer|QLineEdit|QWidget|Layout' | head -40
    echo "--- self"
    perf report -i "$work/perf.data" --no-children --sort dso,symbol --stdio -g none 2>/dev/null \
        | grep -E '^ +[0-9.]+%' | head -25
fi
