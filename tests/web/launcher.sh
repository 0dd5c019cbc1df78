#!/usr/bin/env bash
# Runs a web test program (or its test listing) on an Xvfb display of its own: the pages are
# windows of the web host placed inside the program's windows, which needs an X server.
exec "$(dirname "$0")/../support/on_xvfb.sh" "$@"
