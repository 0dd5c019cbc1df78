# The setup the end-to-end scripts and the benches share, sourced by them (bash). Each step
# records what it starts in `pids`, so that one trap ends it all however the script ends.
# Children close descriptors 8 and 9: a script holding the locks of ports 123 and 37 there
# (e2e_peers) must not leave them held by anything that outlives it.

e2e_lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

e2e_cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}

# A work folder removed at exit (`work`), with the program's folder to run in ($work/run) and
# a fresh configuration of its own (XDG_CONFIG_HOME).
e2e_workdir() {
    work=$(mktemp -d)
    pids=()
    trap e2e_cleanup EXIT
    # A script that `set -e` ends says where: a check that fails must never pass in silence.
    set -E
    trap 'echo "e2e: line $LINENO of $(basename "$0") failed: $BASH_COMMAND" >&2' ERR
    export XDG_CONFIG_HOME=$work/config
    mkdir -p "$XDG_CONFIG_HOME/TOLVANEGPSTime" "$work/run"
}

# A runtime folder of the run's own (XDG_RUNTIME_DIR), as a session has one.
e2e_runtime_dir() {
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
}

# The time servers on loopback: chronyd (-x: it never touches the clock) for SNTP and
# openbsd-inetd's internal service for TIME, holding the same locks on ports 123 and 37 as
# the tests that start them (tests/support/Peers.cpp) on descriptors 8 and 9.
e2e_peers() {
    exec 8>/tmp/tolvane-peer-ntp-123.lock 9>/tmp/tolvane-peer-time-37.lock
    flock 8
    flock 9
    printf 'port 123\nbindaddress 127.0.0.1\nallow 127.0.0.1\nlocal stratum 8\ncmdport 0\npidfile %s\n' \
        "$work/chronyd.pid" >"$work/chrony.conf"
    /usr/sbin/chronyd -x -d -f "$work/chrony.conf" >"$work/chronyd.log" 2>&1 8>&- 9>&- &
    pids+=($!)
    echo "127.0.0.1:time stream tcp nowait root internal" >"$work/inetd.conf"
    /usr/sbin/inetd -d -i "$work/inetd.conf" >"$work/inetd.log" 2>&1 8>&- 9>&- &
    pids+=($!)
}

# The receiver: one end of a pseudo-terminal pair is COM3 ($work/gps), the NMEA feeder
# writes to the other ($work/feed).
e2e_receiver() {
    mkdir -p "$XDG_CONFIG_HOME/TOLVANEGPSTime/ports"
    socat pty,raw,echo=0,link="$work/gps" pty,raw,echo=0,link="$work/feed" 8>&- 9>&- &
    pids+=($!)
    for _ in $(seq 50); do [ -e "$work/gps" ] && [ -e "$work/feed" ] && break; sleep 0.1; done
    ln -s "$work/gps" "$XDG_CONFIG_HOME/TOLVANEGPSTime/ports/COM3"
    python3 "$e2e_lib_dir/nmea_feed.py" "$work/feed" 8>&- 9>&- &
    pids+=($!)
}

# e2e_display WxH: an Xvfb display of our own (`display`, the server's process `e2e_xvfb`).
# Xvfb picks a free display number itself and writes it (-displayfd) once it accepts clients;
# the display is taken once a client is served there while our server runs (a server that lost
# its number to another one ends, and a new one is started).
e2e_display() {
    local numfile=$work/display.$RANDOM attempt deadline
    for attempt in 1 2 3; do
        : >"$numfile"
        Xvfb -displayfd 7 -screen 0 "$1"x24 -nolisten tcp 7>"$numfile" 8>&- 9>&- &
        e2e_xvfb=$!
        pids+=($e2e_xvfb)
        deadline=$((SECONDS + 60))
        while ! grep -q '[0-9]' "$numfile" && kill -0 "$e2e_xvfb" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
            sleep 0.1
        done
        display=:$(tr -dc '0-9' <"$numfile")
        while [ "$display" != : ] && kill -0 "$e2e_xvfb" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
            if xdpyinfo -display "$display" >/dev/null 2>&1 && kill -0 "$e2e_xvfb" 2>/dev/null; then return 0; fi
            sleep 0.1
        done
        kill "$e2e_xvfb" 2>/dev/null || true
    done
    echo "e2e_display: Xvfb did not start" >&2
    return 1
}

# e2e_app [VAR=value ...]: the loopback build of the program (every network source on
# 127.0.0.1) started in $work/run with CAP_SYS_TIME dropped, so that every clock set is
# refused and reported; the words given are its environment. Its process is `app`; the
# call's redirections are the program's.
e2e_app() {
    (cd "$work/run" && exec capsh --drop=cap_sys_time -- -c \
        "$* exec '$build/TOLVANEGPSTime-loopback'" 8>&- 9>&-) &
    app=$!
    pids+=($app)
}

# e2e_app_isolated [VAR=value ...]: as e2e_app, in a network namespace of its own where only
# loopback is up.
e2e_app_isolated() {
    (cd "$work/run" && exec unshare --net sh -c "ip link set lo up; exec capsh --drop=cap_sys_time -- -c \
        \"$* exec '$build/TOLVANEGPSTime-loopback'\"" 8>&- 9>&-) &
    app=$!
    pids+=($app)
}
