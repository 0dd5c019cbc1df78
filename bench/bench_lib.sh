# Helpers the side-by-side benchmarks share, sourced after tests/e2e/lib.sh (bash). Their
# displays come from e2e_display there (Xvfb picks its own number with -displayfd).

# bench_args WARMUP [build dir] [seconds measured] [seconds of warm-up] [WxH]: the arguments
# the side-by-side benchmarks take, in build, seconds, warmup and size (defaults: build, 30 s,
# WARMUP s, 1920x1080).
bench_args() {
    warmup=${4:-$1}
    build=$(cd "${2:-build}" && pwd)
    seconds=${3:-30}
    size=${5:-1920x1080}
}

# bench_need TOOL ...: stops the benchmark unless every tool is installed.
bench_need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/packages/)"; exit 1; }
    done
}

# CPU seconds (user + system) a process has used so far.
bench_ticks=$(getconf CLK_TCK)
bench_cpu() {
    awk -v t="$bench_ticks" '{ split($0, a, ") "); split(a[2], f, " "); printf "%.2f", (f[12] + f[13]) / t }' \
        "/proc/$1/stat"
}

# bench_measure SECONDS NAME=PID ...: the CPU seconds each process uses over the same SECONDS
# of wall time, read before and after from /proc, in bench_used[NAME].
declare -A bench_used
bench_measure() {
    local seconds=$1 entry
    shift
    declare -A before
    for entry in "$@"; do before[${entry%%=*}]=$(bench_cpu "${entry#*=}"); done
    sleep "$seconds"
    for entry in "$@"; do
        bench_used[${entry%%=*}]=$(awk -v a="${before[${entry%%=*}]}" -v b="$(bench_cpu "${entry#*=}")" \
            'BEGIN { printf "%.2f", b - a }')
    done
    bench_seconds=$seconds
}

# bench_header: the first line of the figures of the last bench_measure.
bench_header() {
    printf 'CPU seconds over %d s of wall time (share of one core):\n' "$bench_seconds"
}

# bench_line LABEL NAME: one process's CPU seconds and share of a core.
bench_line() {
    awk -v l="$1" -v c="${bench_used[$2]}" -v s="$bench_seconds" \
        'BEGIN { printf "  %-32s %7.2f  (%5.2f %%)\n", l, c, 100 * c / s }'
}

# bench_ratio TEXT "NAME ..." "NAME ...": the CPU seconds of the first names together over
# those of the second ones together; nothing when the second ones used none.
bench_ratio() {
    local name a=0 b=0
    for name in $2; do a=$(awk -v x="$a" -v y="${bench_used[$name]}" 'BEGIN { print x + y }'); done
    for name in $3; do b=$(awk -v x="$b" -v y="${bench_used[$name]}" 'BEGIN { print x + y }'); done
    awk -v t="$1" -v a="$a" -v b="$b" 'BEGIN { if (b > 0) printf "%s: %.2f\n", t, a / b }'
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

# bench_perf PID: with PERF=1, where the process spends its time over 10 s (perf, call graphs;
# PERF_KEEP=FILE keeps the recording).
bench_perf() {
    [ "${PERF:-0}" = 1 ] || return 0
    perf record -F 999 --call-graph dwarf,16384 -p "$1" -o "$work/perf.data" -- sleep 10 >"$work/perf.log" 2>&1 ||
        cat "$work/perf.log"
    [ -z "${PERF_KEEP:-}" ] || cp "$work/perf.data" "$PERF_KEEP"
    perf report -i "$work/perf.data" --no-children --sort dso,symbol --stdio -g none 2>/dev/null |
        grep -E '^ +[0-9.]+%' | head -30 || true
}
