#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for a bounded time: the NMEA ones seeded with the real receiver captures, the
# settings file reader with fuzz/seeds/ini, the feed reader with fuzz/seeds/feed, the SNTP and
# TIME reply handlers from nothing.
# Any crash, leak or sanitizer report fails the run; the input that caused it is kept in
# build-fuzz/artifacts. FUZZ_SECONDS sets the total time (default 105 s, shared among them).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-fuzz
total=${FUZZ_SECONDS:-105}
targets=(fuzz_nmea_stream fuzz_nmea_interpreter fuzz_gps_receiver fuzz_ini_store fuzz_sntp_reply
    fuzz_time_reply fuzz_feed_reader)
seedsOf() {
    case $1 in
        fuzz_nmea_* | fuzz_gps_*) (cd testdata/nmea && pwd) ;;
        fuzz_ini_*) (cd fuzz/seeds/ini && pwd) ;;
        fuzz_feed_*) (cd fuzz/seeds/feed && pwd) ;;
        *) ;;
    esac
}

# The project's own code with warnings as errors, as in the other builds (clang warns of some
# things gcc does not).
if [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTOLVANE_FUZZ=ON -DTOLVANE_TESTS=OFF -DTOLVANE_BENCH=OFF -DTOLVANE_WERROR=ON
else
    cmake -S . -B "$build" -DTOLVANE_WERROR=ON >/dev/null
fi
# Only the fuzz targets: they compile the sources they exercise themselves.
cmake --build "$build" --target "${targets[@]}"

per=$((total / ${#targets[@]}))
[ "$per" -ge 1 ] || per=1
mkdir -p "$build/artifacts"
failed=0
for t in "${targets[@]}"; do
    corpus=$(mktemp -d)
    log="$build/artifacts/$t.log"
    echo "fuzz: $t for ${per}s"
    if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/$t" -max_total_time="$per" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/artifacts/$t-" -print_final_stats=1 "$corpus" $(seedsOf "$t") >"$log" 2>&1; then
        echo "fuzz: $t FAILED; its report:"
        tail -50 "$log"
        failed=1
    else
        grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$log" | sed "s/^/fuzz: $t /" || true
    fi
    rm -rf "$corpus"
done
exit $failed
