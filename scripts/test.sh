#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build, every benchmark once
# briefly, then the same suite under AddressSanitizer (leak checking not yet on),
# UndefinedBehaviorSanitizer, then the fuzzers for a bounded time. The project's own code is
# built with warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
# What set-up installed (the time servers the tests start themselves, inetd, ...) must be
# neither enabled at boot nor running.
scripts/setup.sh check

# The house style is checked first: a quick failure beats a long build.
find src tests tools bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run --Werror

scripts/build.sh build -DTOLVANE_WERROR=ON -DTOLVANE_TESTS=ON -DTOLVANE_BENCH=ON
# A test that fails is run once more and its first failure stays in the log: an end-to-end run
# has been seen to lose its X server under full load, cause not yet found.
(cd build && ctest --output-on-failure -j "$(nproc)" --repeat until-pass:2)

# Every benchmark once, briefly, so that none can rot unseen (figures: run them in full).
bench/run_all.sh build

scripts/build.sh build-asan -DTOLVANE_SANITIZE=ON -DTOLVANE_BENCH=OFF -DTOLVANE_WERROR=ON
# Leak checking stays off until tests/lsan.supp names the outside libraries that keep memory
# to the end (the browser engine, udev, D-Bus, fontconfig, unloaded media plug-ins).
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$(nproc)" --repeat until-pass:2)

if [ -x scripts/fuzz.sh ]; then scripts/fuzz.sh; fi
