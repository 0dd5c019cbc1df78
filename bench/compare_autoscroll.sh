#!/usr/bin/env bash
# CPU of view 7 with "Auto Scroll Cities On" against the same view with it off, side by side
# in one run: two copies of the program, each under an Xvfb of its own at the same size with
# the countdown view as its start-up view and a settings folder of its own. In both, a city
# button shows the picture area; in one, "Auto Scroll Cities On" is pressed as well, so that
# its tick reads the band's city picture ten times a second. After a warm-up, the CPU time of
# each process is read from /proc over the same stretch of wall time. The programs run
# without the right to set the clock, each in a network namespace of its own.
# Usage: bench/compare_autoscroll.sh [build dir] [seconds measured] [seconds of warm-up] [WxH]
set -euo pipefail
cd "$(dirname "$0")/.."
. tests/e2e/lib.sh
. bench/bench_lib.sh
bench_args 20 "$@"
bench_need Xvfb xdpyinfo xdotool unshare capsh

e2e_workdir
e2e_runtime_dir
declare -A pid xvfb disp
for mode in on off; do
    export XDG_CONFIG_HOME=$work/config-$mode
    mkdir -p "$XDG_CONFIG_HOME/TOLVANEGPSTime"
    "$build/regsvr" "$build/Lumivex.ocx" >/dev/null
    printf '[startupview]\nON=7\n[WindowstateGPS]\nON=0\n' >"$XDG_CONFIG_HOME/TOLVANEGPSTime/settings.ini"
    e2e_display "$size" shared
    disp[$mode]=$display
    xvfb[$mode]=$e2e_xvfb
    e2e_app_isolated "XDG_CONFIG_HOME=$XDG_CONFIG_HOME DISPLAY=$display" >"$work/app-$mode.log" 2>&1
    pid[$mode]=$app
done

# click MODE X Y: a click on the view at that place (pixels).
click() {
    local id
    id=$(DISPLAY=${disp[$1]} xdotool search --onlyvisible --name Form12 | head -1)
    DISPLAY=${disp[$1]} xdotool mousemove --window "$id" "$2" "$3" click 1
}
for mode in on off; do
    bench_wait_window Form12 "${disp[$mode]}" 90 || { cat "$work/app-$mode.log"; echo "view 7 did not show"; exit 1; }
    bench_hide_hub "${disp[$mode]}"
done
sleep 3
# "London" (600, 360 twips: 40, 24 px; 105 x 25 px) shows the picture area; "Auto Scroll
# Cities On" (6000, 840 twips: 400, 56 px; 105 x 25 px) switches the tick's reading on.
for mode in on off; do click "$mode" 92 36; done
click on 452 68
sleep "$warmup"
for mode in on off; do
    kill -0 "${pid[$mode]}" 2>/dev/null || { cat "$work/app-$mode.log"; echo "the program ($mode) ended"; exit 1; }
done
grep -qi '^Auto *= *1' "$work/config-on/TOLVANEGPSTime/settings.ini" ||
    { echo "auto-scroll did not switch on"; exit 1; }

bench_measure "$seconds" on="${pid[on]}" off="${pid[off]}"
bench_header
bench_line "view 7, Auto Scroll Cities On" on
bench_line "view 7, Auto Scroll Cities Off" off
bench_ratio "ratio on / off" on off
