#!/usr/bin/env bash
# Whole process against whole process: the receiver control's splitter and decoder (the
# nmeadecode tool) and gpsd's gpsdecode, on the same bytes: all the captures in
# testdata/nmea, concatenated and repeated (50 times unless told otherwise).
# The two do not do the same work, and the script says so with figures before it times them:
# nmeadecode prints one short line per fix sentence (GGA, RMC, GLL) and skips the rest;
# gpsdecode decodes every sentence it knows into gpsd's JSON reports (TPV with the fix, SKY with
# the satellite list and the dilutions, ...). The ratio is of two whole runs, not of equal work.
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
trap 'rm -f "$input" "$input.json"' EXIT
for _ in $(seq "$repeats"); do cat testdata/nmea/*.log; done >"$input"
echo "input: $(wc -c <"$input") bytes ($repeats x the captures)"
sentences=$(grep -c '^\$' "$input" || true)
echo "sentences in the input: $sentences"
echo "nmeadecode: $("$ours" <"$input" 2>/dev/null | wc -l) lines, one per GGA, RMC and GLL sentence;" \
    "by kind: $("$ours" <"$input" 2>/dev/null | cut -d' ' -f1 | sort | uniq -c | tr -s ' \n' ' ')"
echo "nmeadecode: $("$ours" <"$input" 2>&1 >/dev/null)"
gpsdecode <"$input" >"$input.json" 2>/dev/null || true
echo "gpsdecode:  $(wc -l <"$input.json") JSON reports of $(wc -c <"$input.json") bytes;" \
    "by class: $(grep -o '"class":"[A-Z0-9]*"' "$input.json" | cut -d'"' -f4 | sort | uniq -c | tr -s ' \n' ' ')"
echo "gpsdecode:  $(grep -c '"satellites":' "$input.json" || true) reports carry satellite lists," \
    "$(grep -c '"hdop":' "$input.json" || true) dilutions"
rm -f "$input.json"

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
