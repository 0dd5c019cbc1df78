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
bench_args 25 "$@"
fireworkx=/usr/libexec/xscreensaver/fireworkx
bench_need Xvfb xdpyinfo xdotool xwininfo unshare capsh socat
[ -x "$fireworkx" ] || { echo "fireworkx is missing (scripts/packages/test-bench-peers.txt)"; exit 1; }

e2e_workdir
e2e_runtime_dir
"$build/regsvr" "$build/Lumivex.ocx" >/dev/null
printf '[startupview]\nON=5\n[WindowstateGPS]\nON=0\n' >"$XDG_CONFIG_HOME/TOLVANEGPSTime/settings.ini"
e2e_receiver

e2e_display "$size" shared
view_display=$display
view_xvfb=$e2e_xvfb
e2e_display "$size"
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

bench_measure "$seconds" app="$app" peer="$peer" xvfb="$view_xvfb" peerxvfb="$peer_xvfb"
bench_header
bench_line "TOLVANEGPSTime, view 5" app
bench_line "fireworkx -delay 30000" peer
echo "  for reference: their X servers ${bench_used[xvfb]} and ${bench_used[peerxvfb]}"
bench_ratio "ratio TOLVANEGPSTime / fireworkx" app peer

bench_perf "$app"
