#!/usr/bin/env bash
# build.sh DIR [cmake options...]: configures (once) and builds into DIR.
# Options given again to a configured DIR are applied to it.
# BUILD_JOBS caps the parallel compiles (all cores when unset).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@"
elif [ $# -gt 0 ]; then
    # Options given to a configured folder are applied (the run and test commands share one).
    cmake -S . -B "$dir" "$@" >/dev/null
fi
cmake --build "$dir" -j "${BUILD_JOBS:-$(nproc)}"
