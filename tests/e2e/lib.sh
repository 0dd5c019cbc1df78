# The setup the end-to-end scripts and the benches share, sourced by them (bash). Each step
# records what it starts in `pids`, so that one trap ends it all however the script ends.
# Children close descriptors 8 and 9: a script holding the locks of ports 123 and 37 there
# (e2e_peers) must not leave them held by anything that outlives it.

e2e_lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# e2e_kill_ours PID...: ends each process given that is still a child of this shell. A process
# started here that has ended (a program already stopped, a server that gave up) has left its
# number free, and numbers come round again within a suite run (every few thousand processes):
# killing it by number could end another test's X server or the other test itself.
e2e_kill_ours() {
    local p stat ppid
    for p in "$@"; do
        stat=$(cat "/proc/$p/stat" 2>/dev/null) || continue
        stat=${stat##*) }  # the fields after the command's name (which may hold spaces)
        read -r _ ppid _ <<<"$stat"
        [ "$ppid" = "$BASHPID" ] && kill "$p" 2>/dev/null || true
    done
}

# e2e_own_netns "$0" "$@": runs the calling script again in a network namespace of its own in
# which only loopback is up; the second run finds itself there and goes on.
e2e_own_netns() {
    if [ "${TOLVANE_IN_NETNS:-}" != 1 ]; then
        exec unshare --net -- env TOLVANE_IN_NETNS=1 "$@"
    fi
    ip link set lo up
}

e2e_cleanup() {
    e2e_kill_ours "${pids[@]}"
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
    # A signal from outside ends the run with a word rather than silently.
    trap 'echo "e2e: $(basename "$0") ended by SIGTERM" >&2; exit 143' TERM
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

# e2e_xvfb_options [shared]: the options every test X server starts with.
#  -noreset: a server resets when its last client leaves and drops a client that connects in
#   that moment (the program starting just after a check by xdpyinfo, or between two runs).
#  -nolisten unix (unless "shared"): the server listens only on its abstract socket, which
#   belongs to the network namespace it was started in. Xvfb picks its display number by the
#   abstract sockets of its own namespace (-displayfd takes no lock file), so a server in a
#   namespace of a test's own takes :0, :1, ... whatever runs beside it, and a socket file of
#   its own in /tmp/.X11-unix would replace the file of the other server of that number: a
#   program that reaches its display through the file then shows on the wrong server and loses
#   it when that server ends.
#  "shared": the socket file as well, for a program run in a namespace of its own
#   (e2e_app_isolated), which can reach the server only through it. Only for a server started
#   in the namespace the whole suite runs in, where the abstract sockets keep the numbers apart.
e2e_xvfb_options() {
    if [ "${1:-}" = shared ]; then
        echo "-nolisten tcp -noreset"
    else
        echo "-nolisten tcp -nolisten unix -noreset"
    fi
}

# e2e_display WxH [shared]: an Xvfb display of our own (`display`, the server's process
# `e2e_xvfb`); "shared" as for e2e_xvfb_options. Xvfb picks a free display number itself and
# writes it (-displayfd) once it accepts clients; the display is taken once a client is served
# there while our server runs (a server that lost its number to another one ends, and a new one
# is started).
e2e_display() {
    local numfile=$work/display.$RANDOM attempt deadline options
    options=$(e2e_xvfb_options "${2:-}")
    for attempt in 1 2 3; do
        : >"$numfile"
        # shellcheck disable=SC2086 # the options are words
        Xvfb -displayfd 7 -screen 0 "$1"x24 $options 7>"$numfile" 8>&- 9>&- &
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
        e2e_kill_ours "$e2e_xvfb"
    done
    echo "e2e_display: Xvfb did not start" >&2
    return 1
}

# e2e_wait_window TITLE [seconds]: prints the id of the first shown window whose title matches
# TITLE (a regular expression) on $display once there is one (120 s unless told). Fails when the
# program ($app) has ended or the time is up. A window search can hang while windows come and go
# on a busy machine: each look is bounded.
e2e_wait_window() {
    local deadline=$((SECONDS + ${2:-120})) id
    while :; do
        id=$(DISPLAY=$display timeout 10 xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$app" 2>/dev/null || return 1
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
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
# loopback is up. Its display must be a shared one (e2e_display WxH shared).
e2e_app_isolated() {
    (cd "$work/run" && exec unshare --net sh -c "ip link set lo up; exec capsh --drop=cap_sys_time -- -c \
        \"$* exec '$build/TOLVANEGPSTime-loopback'\"" 8>&- 9>&-) &
    app=$!
    pids+=($app)
}
