# Helpers the side-by-side benchmarks share, sourced after tests/e2e/lib.sh (bash).

# bench_display WxH [shared]: an Xvfb display on a number the server picks itself (-displayfd),
# so that runs beside each other never meet; its name in `display`, its process in `e2e_xvfb`.
# "shared" for a program run in a namespace of its own (see e2e_xvfb_options).
bench_display() {
    local fifo=$work/displayfd.$RANDOM
    mkfifo "$fifo"
    # shellcheck disable=SC2046 # the options are words
    Xvfb -displayfd 7 -screen 0 "$1"x24 $(e2e_xvfb_options "${2:-}") 7>"$fifo" 2>/dev/null 8>&- 9>&- &
    e2e_xvfb=$!
    pids+=($e2e_xvfb)
    local n
    read -r -t 60 n <"$fifo" || { echo "Xvfb gave no display"; exit 1; }
    rm -f "$fifo"
    display=:$n
    for _ in $(seq 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
}

# CPU seconds (user + system) a process has used so far.
bench_ticks=$(getconf CLK_TCK)
bench_cpu() {
    awk -v t="$bench_ticks" '{ split($0, a, ") "); split(a[2], f, " "); printf "%.2f", (f[12] + f[13]) / t }' \
        "/proc/$1/stat"
}

# bench_wait_window NAME DISPLAY SECONDS: waits until a window of that name is mapped.
bench_wait_window() {
    for _ in $(seq $(($3 * 10))); do
        DISPLAY=$2 xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# bench_hide_hub DISPLAY: no window manager minimises the hub here; it steps aside so that the
# view shows whole.
bench_hide_hub() {
    for w in $(DISPLAY=$1 xdotool search --name "TOLVANE TIME SERVER" 2>/dev/null); do
        DISPLAY=$1 xdotool windowunmap "$w" || true
    done
}
