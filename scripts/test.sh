#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build, every benchmark once
# briefly, then the same suite under AddressSanitizer (with leak checking) and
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
(cd build && ctest --output-on-failure -j "$(nproc)")

# Every benchmark once, briefly, so that none can rot unseen (figures: run them in full).
bench/run_all.sh build

scripts/build.sh build-asan -DTOLVANE_SANITIZE=ON -DTOLVANE_BENCH=OFF -DTOLVANE_WERROR=ON
. scripts/sanitizer_env.sh
sanitized_ctest build-asan "$(nproc)"

if [ -x scripts/fuzz.sh ]; then scripts/fuzz.sh; fi
