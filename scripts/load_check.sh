#!/usr/bin/env bash
# The suite on a busy machine: one CPU burner per core (started and stopped here), and the
# whole suite run ROUNDS times in a row (3 unless told), in the plain build and in the
# sanitized one, with ctest -j JOBS (every core unless told). Any failure ends the check with
# the failing round's output. Both builds must be there (scripts/test.sh makes them).
# Long: every round is a full suite run. Not part of CI; run it by hand.
# Usage: scripts/load_check.sh [rounds] ; BURNERS, JOBS, BUILDS ("build build-asan") to change.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
burners=${BURNERS:-$(nproc)}
jobs=${JOBS:-$(nproc)}
read -r -a builds <<<"${BUILDS:-build build-asan}"
for b in "${builds[@]}"; do
    [ -f "$b/CTestTestfile.cmake" ] || { echo "load check: no test build in $b (run scripts/test.sh first)"; exit 2; }
done

burner_pids=()
stop_burners() {
    for p in "${burner_pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${burner_pids[@]}"; do wait "$p" 2>/dev/null || true; done
    burner_pids=()
}
trap stop_burners EXIT
for _ in $(seq "$burners"); do
    # A busy loop of the shell's own: no I/O, no children.
    bash -c 'while :; do :; done' &
    burner_pids+=($!)
done
echo "load check: $burners CPU burners running; load average $(cut -d' ' -f1-3 /proc/loadavg)"

# The sanitizers as the test command sets them (for both builds: the plain one ignores them).
. scripts/sanitizer_env.sh
logs=$(mktemp -d /tmp/tolvane-load-check.XXXXXX)
for round in $(seq "$rounds"); do
    for b in "${builds[@]}"; do
        log=$logs/$b-$round.log
        start=$SECONDS
        if sanitized_ctest "$b" "$jobs" >"$log" 2>&1; then
            echo "load check: round $round, $b: passed in $((SECONDS - start)) s ($(grep -oE '[0-9]+% tests passed.*' "$log" | head -1 || true); load $(cut -d' ' -f1 /proc/loadavg))"
        else
            echo "load check: round $round, $b: FAILED after $((SECONDS - start)) s; the failures:"
            grep -E '^\s*[0-9]+ - |Failed|FAIL' "$log" | tail -40
            echo "load check: the whole output is in $log"
            exit 1
        fi
    done
done
echo "load check: the suite passed $rounds times in a row in ${builds[*]} beside $burners CPU burners (logs in $logs)"
