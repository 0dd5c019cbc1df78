#!/usr/bin/env bash
# CPU of the screensaver view against cmatrix, side by side in one run: the program under
# Xvfb at 1920 x 1080 showing view 8 (161 x 73 cells, a rain tick every 30 ms), and cmatrix
# in a detached tmux window of 161 x 73 cells with the same 30 ms delay (cmatrix -u 3).
# After a warm-up (the splash and the start-up sequence), the CPU time of each process is
# read from /proc over the same stretch of wall time. The program's figure is the whole
# process: the hub and the network time windows run beside the view. The X server and the
# tmux server are shown for reference; the ratio compares the program with cmatrix.
# The program runs without the right to set the clock and in a network namespace of its own.
# Usage: bench/compare_cmatrix.sh [build dir] [seconds measured] [seconds of warm-up]
set -euo pipefail
cd "$(dirname "$0")/.."
. tests/e2e/lib.sh
build=$(cd "${1:-build}" && pwd)
seconds=${2:-30}
warmup=${3:-30}
for tool in Xvfb xdpyinfo xdotool tmux cmatrix unshare capsh; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/packages/screensaver.txt)"; exit 1; }
done

e2e_workdir
sock=tolvane-bench-$$
# The tmux server is no child of ours: it goes first, then everything e2e_workdir ends.
cleanup() {
    tmux -L "$sock" kill-server 2>/dev/null || true
    e2e_cleanup
}
trap cleanup EXIT

# CPU seconds (user + system) a process has used so far.
ticks=$(getconf CLK_TCK)
cpu() { awk -v t="$ticks" '{ split($0, a, ") "); split(a[2], f, " "); printf "%.2f", (f[12] + f[13]) / t }' "/proc/$1/stat"; }

printf '[startupview]\nON=8\n[WindowstateGPS]\nON=0\n' >"$XDG_CONFIG_HOME/TOLVANEGPSTime/settings.ini"

e2e_display 1920x1080 shared
xvfb=$e2e_xvfb

e2e_app_isolated "DISPLAY=$display" >/dev/null 2>&1

tmux -L "$sock" -f /dev/null new-session -d -x 161 -y 73 "cmatrix -u 3"
tmux -L "$sock" set-option -g status off >/dev/null
tmux -L "$sock" resize-window -x 161 -y 73 >/dev/null 2>&1 || true
cmatrix=$(tmux -L "$sock" list-panes -F '#{pane_pid}')
tmuxd=$(tmux -L "$sock" display-message -p '#{pid}')

# The process started above becomes the program itself (each step of the start execs the
# next): measure that one, never another instance that happens to run on the machine.
started=$app
app=
for _ in $(seq 300); do
    kill -0 "$started" 2>/dev/null || break
    if [ "$(readlink "/proc/$started/exe" 2>/dev/null)" = "$build/TOLVANEGPSTime-loopback" ]; then
        app=$started
        break
    fi
    sleep 0.1
done
[ -n "$app" ] || { echo "the program did not start"; exit 1; }
sleep "$warmup"
kill -0 "$app" 2>/dev/null || { echo "the program ended during the warm-up"; exit 1; }
# No window manager minimises the hub here: it steps aside so the view shows whole.
for w in $(DISPLAY=$display xdotool search --name "TOLVANE TIME SERVER" 2>/dev/null); do
    DISPLAY=$display xdotool windowunmap "$w" || true
done
sleep 2
echo "cmatrix window: $(tmux -L "$sock" display-message -p '#{window_width} x #{window_height}') cells"

a0=$(cpu "$app"); c0=$(cpu "$cmatrix"); x0=$(cpu "$xvfb"); t0=$(cpu "$tmuxd")
sleep "$seconds"
a1=$(cpu "$app"); c1=$(cpu "$cmatrix"); x1=$(cpu "$xvfb"); t1=$(cpu "$tmuxd")

awk -v s="$seconds" -v a0="$a0" -v a1="$a1" -v c0="$c0" -v c1="$c1" -v x0="$x0" -v x1="$x1" \
    -v t0="$t0" -v t1="$t1" 'BEGIN {
    a = a1 - a0; c = c1 - c0; x = x1 - x0; t = t1 - t0
    printf "CPU seconds over %d s of wall time (share of one core):\n", s
    printf "  TOLVANEGPSTime, view 8  %7.2f  (%5.1f %%)\n", a, 100 * a / s
    printf "  cmatrix -u 3            %7.2f  (%5.1f %%)\n", c, 100 * c / s
    printf "  for reference: Xvfb %.2f, tmux server %.2f\n", x, t
    if (c > 0) printf "ratio TOLVANEGPSTime / cmatrix: %.2f\n", a / c
    if (c + t > 0) printf "with what shows them (Xvfb, tmux): %.2f / %.2f = %.2f\n", a + x, c + t, (a + x) / (c + t)
}'

if [ "${PERF:-0}" = 1 ]; then
    perf record -F 999 --call-graph dwarf,16384 -p "$app" -o "$work/perf.data" -- sleep 10 \
        >"$work/perf.log" 2>&1 || cat "$work/perf.log"
    [ -z "${PERF_KEEP:-}" ] || cp "$work/perf.data" "$PERF_KEEP"
fi
