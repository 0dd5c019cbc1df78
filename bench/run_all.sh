#!/usr/bin/env bash
# Every benchmark once, briefly: the Google Benchmark programs with a short minimum time and
# the measurement scripts with their shortest settings, so that none of them can rot unseen.
# The figures of such a run mean nothing; run each benchmark in full for them (README).
# The slow one (the GPS sync error, which waits for a sync) runs beside the others.
# Usage: bench/run_all.sh <build dir>
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
failed=()

bench/sync_error.sh "$build" 1 >"$logs/sync_error.log" 2>&1 &
sync_pid=$!

for b in "$build"/*_bench; do
    [ -x "$b" ] || continue
    name=$(basename "$b")
    echo "bench: $name"
    if ! "$b" --benchmark_min_time=0.01 >"$logs/$name.log" 2>&1; then
        failed+=("$name")
        cat "$logs/$name.log"
    fi
done

# script name, then its arguments: the shortest run each allows.
scripts=(
    "compare_gpsdecode.sh $build 1 1"
    "compare_cmatrix.sh $build 2 5"
    "compare_fireworkx.sh $build 2 5"
    "compare_autoscroll.sh $build 2 5"
    "idle_cost.sh $build 1 5"
)
for s in "${scripts[@]}"; do
    read -r -a cmd <<<"$s"
    echo "bench: ${cmd[0]}"
    if ! "bench/${cmd[0]}" "${cmd[@]:1}" >"$logs/${cmd[0]}.log" 2>&1; then
        failed+=("${cmd[0]}")
    fi
    cat "$logs/${cmd[0]}.log"
done

echo "bench: sync_error.sh (waits for one sync)"
if ! wait "$sync_pid"; then failed+=(sync_error.sh); fi
cat "$logs/sync_error.log"

if [ ${#failed[@]} -gt 0 ]; then
    echo "bench: FAILED: ${failed[*]}"
    exit 1
fi
echo "bench: every benchmark ran"
