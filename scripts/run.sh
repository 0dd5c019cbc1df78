#!/usr/bin/env bash
# Installs what the program needs, builds it, gives the binary the one right it needs (setting
# the clock: CAP_SYS_TIME), registers the control library and starts the program. Run it as
# root through sudo: the program then runs as the user who called sudo, on that user's display
# and session, in the folder the command was called from (where the sync log goes).
set -euo pipefail
called_from=$PWD
cd "$(dirname "$0")/.."
top=$PWD
scripts/setup.sh run
scripts/build.sh build -DTOLVANE_TESTS=OFF -DTOLVANE_BENCH=OFF
program=$top/build/TOLVANEGPSTime

# The right to set the clock, and no other. Where this session's bounding set lacks it (a
# container, or a caller that dropped it) the kernel would refuse to start a binary that asks
# for it, so the binary goes without.
if grep -q '^CapBnd:' /proc/self/status && capsh --decode="$(awk '/^CapBnd:/ {print $2}' /proc/self/status)" |
    grep -q cap_sys_time; then
    setcap cap_sys_time+ep "$program"
else
    setcap -r "$program" 2>/dev/null || true
    echo "run: CAP_SYS_TIME is outside this session's bounding set: the program starts without the right to set the clock" >&2
fi

user=${SUDO_USER:-}
if [ "$(id -u)" -ne 0 ] || [ -z "$user" ] || [ "$user" = root ]; then
    # Nobody to hand the program to: it runs as whoever called.
    if [ "$(id -u)" -eq 0 ]; then
        echo "run: started by root itself (not through sudo): TOLVANEGPSTime runs as root, and its web page window without the browser's sandbox" >&2
    fi
    if [ -x build/regsvr ]; then build/regsvr build/Lumivex.ocx; fi
    cd "$called_from"
    exec "$program"
fi

# As the user who called sudo, with that user's display, session bus and folders. sudo keeps
# DISPLAY and XAUTHORITY; the rest follows from the user's account and login session.
uid=$(id -u "$user")
home=$(getent passwd "$user" | cut -d: -f6)
env_of_user=(HOME="$home" USER="$user" LOGNAME="$user" SHELL=/bin/bash PATH=/usr/local/bin:/usr/bin:/bin)
for v in DISPLAY XAUTHORITY WAYLAND_DISPLAY LANG LC_ALL LC_TIME LC_NUMERIC TZ XDG_CONFIG_HOME PULSE_SERVER; do
    if [ -n "${!v:-}" ]; then env_of_user+=("$v=${!v}"); fi
done
runtime=${XDG_RUNTIME_DIR:-/run/user/$uid}
if [ "$runtime" = /run/user/0 ] || [ ! -d "$runtime" ] || [ "$(stat -c %u "$runtime")" != "$uid" ]; then
    runtime=/run/user/$uid
fi
if [ -d "$runtime" ]; then
    env_of_user+=(XDG_RUNTIME_DIR="$runtime")
    if [ -S "$runtime/bus" ]; then env_of_user+=(DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus"); fi
fi
as_user() { runuser -u "$user" -- env -i "${env_of_user[@]}" "$@"; }

# The registration is the user's own (in the user's settings folder).
if [ -x build/regsvr ]; then as_user "$top/build/regsvr" "$top/build/Lumivex.ocx"; fi
cd "$called_from"
if ! as_user test -w .; then
    echo "run: $called_from is not writable for $user: the program runs in $home, and its sync log goes there" >&2
    cd "$home"
fi
exec runuser -u "$user" -- env -i "${env_of_user[@]}" "$program"
