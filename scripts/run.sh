#!/usr/bin/env bash
# Installs what is missing, builds, registers the control library and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
# The control library registers itself for the current user before the program can place it.
if [ -f build/regsvr ] && [ -x build/regsvr ]; then build/regsvr build/Lumivex.ocx; fi
cd build
exec ./TOLVANEGPSTime
