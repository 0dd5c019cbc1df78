#!/usr/bin/env bash
# Whole process against whole process: the receiver control's splitter and decoder (the
# nmeadecode tool) and gpsd's gpsdecode, on the same bytes: all the captures in
# testdata/nmea, concatenated and repeated (50 times unless told otherwise).
# Times with hyperfine when it is installed, otherwise with repeated runs of bash's time.
# Usage: bench/compare_gpsdecode.sh [build dir] [repeats] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
repeats=${2:-50}
runs=${3:-10}
ours="$build/nmeadecode"
[ -x "$ours" ] || cmake --build "$build" --target nmeadecode
command -v gpsdecode >/dev/null || { echo "gpsdecode is missing (Debian package gpsd-clients)"; exit 1; }

input=$(mktemp)
trap 'rm -f "$input"' EXIT
for _ in $(seq "$repeats"); do cat testdata/nmea/*.log; done >"$input"
echo "input: $(wc -c <"$input") bytes ($repeats x the captures)"
"$ours" <"$input" 2>&1 >/dev/null
echo "gpsdecode:  $(gpsdecode <"$input" | wc -l) reports"

if command -v hyperfine >/dev/null; then
    hyperfine --warmup 1 --runs "$runs" \
        -n nmeadecode "$ours < $input > /dev/null 2>&1" \
        -n gpsdecode "gpsdecode < $input > /dev/null 2>&1"
    exit 0
fi

# Median wall time of several runs.
median() {
    local times=()
    for _ in $(seq "$runs"); do
        local start end
        start=$(date +%s%N)
        "$@" <"$input" >/dev/null 2>&1
        end=$(date +%s%N)
        times+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}
"$ours" <"$input" >/dev/null 2>&1  # warm-up
gpsdecode <"$input" >/dev/null 2>&1
a=$(median "$ours")
b=$(median gpsdecode)
echo "median wall time over $runs runs: nmeadecode ${a} us, gpsdecode ${b} us"
awk -v a="$a" -v b="$b" 'BEGIN { printf "nmeadecode / gpsdecode = %.3f\n", a / b }'
