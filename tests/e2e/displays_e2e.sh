#!/usr/bin/env bash
# The X servers the end-to-end tests start (tests/e2e/lib.sh) keep to themselves while other
# tests run beside them:
#  - a shared display (one a program in a namespace of its own is shown on) stays that
#    program's display while servers of the same number run in other tests' namespaces, and
#    after they end;
#  - no display resets when its last client leaves (what a client left behind is still there
#    for the next one, and a client connecting in that moment is not dropped).
# Usage: displays_e2e.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# Inside a namespace of its own: servers through e2e_display until one has the number asked
# for (the number of the shared display outside), then they wait for the word to end.
if [ -n "${DISPLAYS_E2E_TAKE:-}" ]; then
    ip link set lo up
    . "$here/lib.sh"
    e2e_workdir
    for _ in $(seq 0 "$DISPLAYS_E2E_TAKE"); do
        e2e_display 800x600
        [ "$display" = ":$DISPLAYS_E2E_TAKE" ] && break
    done
    [ "$display" = ":$DISPLAYS_E2E_TAKE" ] || { echo "no server of number :$DISPLAYS_E2E_TAKE here"; exit 1; }
    : >"$DISPLAYS_E2E_READY"
    deadline=$((SECONDS + 120))
    while [ ! -e "$DISPLAYS_E2E_END" ] && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
    exit 0
fi

. "$here/lib.sh"
e2e_workdir
failures=0
check() {  # what expected actual
    if [ "$2" = "$3" ]; then
        echo "ok: $1 ($3)"
    else
        echo "FAIL: $1: expected \"$2\", got \"$3\""
        failures=$((failures + 1))
    fi
}
# The screen size a client sees on a display: from here, or from a namespace of its own as
# e2e_app_isolated runs the program.
size_here() { xdpyinfo -display "$1" 2>/dev/null | awk '/dimensions:/ { print $2 }' || true; }
size_isolated() {
    unshare --net sh -c "xdpyinfo -display '$1' 2>/dev/null" | awk '/dimensions:/ { print $2 }' || true
}

# A shared display for a program in a namespace of its own, and another namespace's servers of
# the same number.
e2e_display 640x480 shared
shared=$display
check "the shared display from a namespace of its own" 640x480 "$(size_isolated "$shared")"
DISPLAYS_E2E_TAKE=${shared#:} DISPLAYS_E2E_READY=$work/ready DISPLAYS_E2E_END=$work/end \
    unshare --net -- "$0" >"$work/other.log" 2>&1 &
other=$!
pids+=($other)
deadline=$((SECONDS + 120))
while [ ! -e "$work/ready" ] && kill -0 "$other" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
if [ -e "$work/ready" ]; then
    check "the shared display while another namespace runs a server $shared" 640x480 "$(size_isolated "$shared")"
    check "the shared display from here meanwhile" 640x480 "$(size_here "$shared")"
    : >"$work/end"
    wait "$other" || true
    check "the shared display once that server has ended" 640x480 "$(size_isolated "$shared")"
else
    echo "FAIL: the other namespace's servers did not come up"
    cat "$work/other.log"
    failures=$((failures + 1))
fi

# No reset when the last client leaves: a property set on the root window by one client is read
# by the next, on a shared display and on a plain one.
for kind in shared plain; do
    if [ $kind = shared ]; then e2e_display 320x240 shared; else e2e_display 320x240; fi
    xprop -display "$display" -root -f _TOLVANE_E2E 8s -set _TOLVANE_E2E kept
    for round in 1 2 3; do
        check "a $kind display after its last client left ($round)" '_TOLVANE_E2E(STRING) = "kept"' \
            "$(xprop -display "$display" -root _TOLVANE_E2E 2>&1 || true)"
    done
done

[ "$failures" = 0 ] || { echo "FAIL: $failures check(s) failed"; exit 1; }
echo PASS
