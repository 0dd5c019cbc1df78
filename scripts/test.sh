#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build, then the
# same suite under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzzers
# for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

# The house style is checked first: a quick failure beats a long build.
find src tests tools bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run --Werror

scripts/build.sh build
(cd build && ctest --output-on-failure -j "$(nproc)")

scripts/build.sh build-asan -DTOLVANE_SANITIZE=ON -DTOLVANE_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$(nproc)")

if [ -x scripts/fuzz.sh ]; then scripts/fuzz.sh; fi
