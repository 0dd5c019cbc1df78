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
. bench/bench_lib.sh
bench_args 30 "$@"
bench_need Xvfb xdpyinfo xdotool tmux cmatrix unshare capsh

e2e_workdir
sock=tolvane-bench-$$
# The tmux server is no child of ours: it goes first, then everything e2e_workdir ends.
cleanup() {
    tmux -L "$sock" kill-server 2>/dev/null || true
    e2e_cleanup
}
trap cleanup EXIT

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
bench_hide_hub "$display"
sleep 2
echo "cmatrix window: $(tmux -L "$sock" display-message -p '#{window_width} x #{window_height}') cells"

bench_measure "$seconds" app="$app" cmatrix="$cmatrix" xvfb="$xvfb" tmux="$tmuxd"
bench_header
bench_line "TOLVANEGPSTime, view 8" app
bench_line "cmatrix -u 3" cmatrix
echo "  for reference: Xvfb ${bench_used[xvfb]}, tmux server ${bench_used[tmux]}"
bench_ratio "ratio TOLVANEGPSTime / cmatrix" app cmatrix
bench_ratio "with what shows them (Xvfb, tmux)" "app xvfb" "cmatrix tmux"

bench_perf "$app"
