#!/usr/bin/env bash
# What the program holds in memory with no view open, against a bare Qt Widgets window of the
# hub's size (build/bare_window) measured in the same run under one Xvfb. The program is the
# loopback build, without the right to set the clock, in a network namespace with only
# loopback; its hub opens normally and no view is stored. After the hub shows and the given
# settle time has passed, it prints the resident set (RSS) and proportional set (PSS) of each,
# counting every process each has started (the program's helpers, if any), and the ratios.
# With MEMORY_GOAL set (a ratio, e.g. 2) it fails when the program's RSS ratio is above it.
# Usage: memory.sh <build dir> [settle seconds (default 10)]
set -euo pipefail
build=$(cd "$1" && pwd)
settle=${2:-10}
for exe in TOLVANEGPSTime-loopback bare_window; do
    [ -x "$build/$exe" ] || { echo "memory.sh: $build/$exe is not built" >&2; exit 2; }
done

. "$(dirname "$0")/../tests/e2e/lib.sh"
e2e_own_netns "$0" "$@"
e2e_workdir
e2e_runtime_dir
# No view stored, the hub shown normally (as the bare window is).
printf '[WindowstateGPS]\nON=1\n[startupview]\nON=0\n' >"$XDG_CONFIG_HOME/TOLVANEGPSTime/settings.ini"

e2e_display 1280x1024
export DISPLAY=$display

e2e_app >"$work/app.out" 2>"$work/app.err"
"$build/bare_window" >/dev/null 2>&1 &
bare=$!
pids+=("$bare")

# The hub comes after the splash's eight seconds; a loaded machine may take much longer.
for _ in $(seq 1200); do
    kill -0 "$app" 2>/dev/null || { echo "memory.sh: the program ended" >&2; cat "$work/app.err" >&2; exit 1; }
    xdotool search --onlyvisible --name "^ TOLVANE TIME SERVER V1.3" >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool search --onlyvisible --name "^ TOLVANE TIME SERVER V1.3" >/dev/null 2>&1 ||
    { echo "memory.sh: the hub did not show" >&2; exit 1; }
sleep "$settle"

# The process and every process below it.
tree() {
    local p=$1 c
    echo "$p"
    for c in $(cat /proc/"$p"/task/*/children 2>/dev/null); do tree "$c"; done
}
# kB of a field of smaps_rollup summed over a process tree.
sum() {
    local field=$1 total=0 p v
    for p in $(tree "$2"); do
        v=$(awk -v f="$field:" '$1 == f {print $2}' /proc/"$p"/smaps_rollup 2>/dev/null || echo 0)
        total=$((total + ${v:-0}))
    done
    echo "$total"
}
app_rss=$(sum Rss "$app") app_pss=$(sum Pss "$app")
bare_rss=$(sum Rss "$bare") bare_pss=$(sum Pss "$bare")
nproc_app=$(tree "$app" | wc -l)
printf 'program (no view open): RSS %6.1f MB  PSS %6.1f MB  (%d process%s)\n' \
    "$(awk -v k="$app_rss" 'BEGIN{print k/1024}')" "$(awk -v k="$app_pss" 'BEGIN{print k/1024}')" \
    "$nproc_app" "$([ "$nproc_app" = 1 ] && echo "" || echo es)"
printf 'bare Qt Widgets window:  RSS %6.1f MB  PSS %6.1f MB\n' \
    "$(awk -v k="$bare_rss" 'BEGIN{print k/1024}')" "$(awk -v k="$bare_pss" 'BEGIN{print k/1024}')"
ratio=$(awk -v a="$app_rss" -v b="$bare_rss" 'BEGIN{printf "%.2f", a/b}')
printf 'ratio: RSS %s  PSS %s\n' "$ratio" "$(awk -v a="$app_pss" -v b="$bare_pss" 'BEGIN{printf "%.2f", a/b}')"
# sed, not head: it reads sort's whole output, so sort never writes into a closed pipe.
echo "--- libraries the program has mapped (largest resident first)"
awk '/^[0-9a-f]+-[0-9a-f]+ / {name = $6} /^Rss:/ && name ~ /\.so/ {rss[name] += $2}
     END {for (n in rss) printf "%8d kB  %s\n", rss[n], n}' /proc/"$app"/smaps | sort -rn | sed -n "1,${LIBS:-8}p"
if [ -n "${MEMORY_GOAL:-}" ] && awk -v r="$ratio" -v g="$MEMORY_GOAL" 'BEGIN{exit !(r > g)}'; then
    echo "FAIL: the program holds $ratio times the bare window's RSS (goal at most $MEMORY_GOAL)"
    exit 1
fi
