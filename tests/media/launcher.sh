#!/usr/bin/env bash
# Runs the media test program (or its test listing) on an Xvfb display of its own: the player's
# screen is a native video window there, shown and hidden while the sound plays, and clicks
# reach the buttons as the window system sends them.
exec "$(dirname "$0")/../support/on_xvfb.sh" "$@"
