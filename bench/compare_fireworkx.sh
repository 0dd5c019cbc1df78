#!/usr/bin/env bash
# CPU of the fireworks view against xscreensaver's fireworkx, side by side in one run: the
# program under Xvfb showing view 5 (its fireworks drawn every 30 ms over the whole screen),
# and fireworkx on a second Xvfb of the same size in a window of the view's size with the
# same frame delay (-delay 30000). After a warm-up (the splash and the start-up sequence), the
# CPU time of each process is read from /proc over the same stretch of wall time. The
# program's figure is the whole process: the hub and the network time windows run beside
# the view. The program runs without the right to set the clock, in a network namespace of
# its own, its receiver a pseudo-terminal fed with a capture.
# Usage: bench/compare_fireworkx.sh [build dir] [seconds measured] [seconds of warm-up] [WxH]
set -euo pipefail
cd "$(dirname "$0")/.."
. tests/e2e/lib.sh
. bench/bench_lib.sh
build=$(cd "${1:-build}" && pwd)
seconds=${2:-30}
warmup=${3:-25}
size=${4:-1920x1080}
fireworkx=/usr/libexec/xscreensaver/fireworkx
for tool in Xvfb xdpyinfo xdotool xwininfo unshare capsh socat; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/packages/)"; exit 1; }
done
[ -x "$fireworkx" ] || { echo "fireworkx is missing (scripts/packages/test-bench-peers.txt)"; exit 1; }

e2e_workdir
e2e_runtime_dir
"$build/regsvr" "$build/Lumivex.ocx" >/dev/null
printf '[startupview]\nON=5\n[WindowstateGPS]\nON=0\n' >"$XDG_CONFIG_HOME/TOLVANEGPSTime/settings.ini"
e2e_receiver

bench_display "$size" shared
view_display=$display
view_xvfb=$e2e_xvfb
bench_display "$size"
peer_display=$display
peer_xvfb=$e2e_xvfb

e2e_app_isolated "DISPLAY=$view_display" >"$work/app.log" 2>&1
bench_wait_window Form11 "$view_display" "$((warmup + 60))" || { cat "$work/app.log"; echo "view 5 did not show"; exit 1; }
bench_hide_hub "$view_display"
# The view's window decides the peer's size.
id=$(DISPLAY=$view_display xdotool search --onlyvisible --name Form11 | head -1)
geometry=$(xwininfo -display "$view_display" -id "$id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
DISPLAY=$peer_display "$fireworkx" -delay 30000 -geometry "$geometry+0+0" >/dev/null 2>&1 8>&- 9>&- &
peer=$!
pids+=($peer)

sleep "$warmup"
kill -0 "$app" 2>/dev/null || { cat "$work/app.log"; echo "the program ended"; exit 1; }
kill -0 "$peer" 2>/dev/null || { echo "fireworkx ended"; exit 1; }
echo "view 5 window: $geometry; fireworkx window: $geometry, -delay 30000"

a0=$(bench_cpu "$app"); p0=$(bench_cpu "$peer"); x0=$(bench_cpu "$view_xvfb"); y0=$(bench_cpu "$peer_xvfb")
sleep "$seconds"
a1=$(bench_cpu "$app"); p1=$(bench_cpu "$peer"); x1=$(bench_cpu "$view_xvfb"); y1=$(bench_cpu "$peer_xvfb")

awk -v s="$seconds" -v a0="$a0" -v a1="$a1" -v p0="$p0" -v p1="$p1" -v x0="$x0" -v x1="$x1" \
    -v y0="$y0" -v y1="$y1" 'BEGIN {
    a = a1 - a0; p = p1 - p0; x = x1 - x0; y = y1 - y0
    printf "CPU seconds over %d s of wall time (share of one core):\n", s
    printf "  TOLVANEGPSTime, view 5  %7.2f  (%5.1f %%)\n", a, 100 * a / s
    printf "  fireworkx -delay 30000  %7.2f  (%5.1f %%)\n", p, 100 * p / s
    printf "  for reference: their X servers %.2f and %.2f\n", x, y
    if (p > 0) printf "ratio TOLVANEGPSTime / fireworkx: %.2f\n", a / p
}'

if [ "${PERF:-0}" = 1 ]; then
    perf record -F 999 --call-graph dwarf,16384 -p "$app" -o "$work/perf.data" -- sleep 10 >"$work/perf.log" 2>&1 ||
        cat "$work/perf.log"
    [ -z "${PERF_KEEP:-}" ] || cp "$work/perf.data" "$PERF_KEEP"
    perf report -i "$work/perf.data" --no-children --sort dso,symbol --stdio -g none 2>/dev/null |
        grep -E '^ +[0-9.]+%' | head -30 || true
fi
