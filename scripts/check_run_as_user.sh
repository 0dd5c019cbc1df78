#!/usr/bin/env bash
# Checks the run command's way of starting the program as the user who called sudo. Run it by
# hand, as root, from a clone whose build the run command can make. It creates a throwaway user
# (removed at the end) with a login session of its own: an X server (Xvfb), a session bus and
# a sound server (a PulseAudio null sink). Everything runs in a network namespace with only
# loopback, and with CAP_SYS_TIME out of the bounding set, so that nothing reaches past this
# machine and the program can never set the clock (the run command then starts it without the
# right, and says so). scripts/run.sh is called as sudo calls it (SUDO_USER, DISPLAY).
# It checks that the program runs as that user without any capability, in the folder the run
# command was called from, with the user's settings folder (settings.ini, registry.ini with the
# Lumivex registration), that the speaking clock plays through the user's sound server, and
# that the web page window opens with the browser engine running as the user, sandboxed.
# Usage: scripts/check_run_as_user.sh
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" = 0 ] || { echo "run it as root"; exit 2; }
if [ "${CHECK_RUN_AS_USER_INSIDE:-}" != 1 ]; then
    exec unshare --net -- env CHECK_RUN_AS_USER_INSIDE=1 setpriv --bounding-set=-sys_time "$0" "$@"
fi
ip link set lo up

user=tolvanecheck$$
home=/tmp/$user.home
pids=()
uid=""
cleanup() {
    set +e
    pkill -KILL -u "$user" 2>/dev/null
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    [ -n "$uid" ] && rm -rf "/run/user/$uid"
    userdel -r "$user" >/dev/null 2>&1
    rm -rf "$home" "$work"
}
work=$(mktemp -d)
trap cleanup EXIT
fail() {
    echo "--- run command's standard error"; grep -v '^ *\*' "$work/run.err" | head -30
    echo "FAIL: $*"
    exit 1
}
# wait_for SECONDS WHAT COMMAND...: until the command succeeds.
wait_for() {
    local deadline=$((SECONDS + $1)) what=$2
    shift 2
    until "$@"; do
        [ $SECONDS -lt $deadline ] || fail "$what"
        sleep 0.2
    done
}

useradd -m -d "$home" -s /bin/bash "$user"
uid=$(id -u "$user")
chmod 755 "$home"
runtime=/run/user/$uid
mkdir -p "$runtime"
chown "$user:" "$runtime"
chmod 700 "$runtime"
as_user() { runuser -u "$user" -- env -i HOME="$home" XDG_RUNTIME_DIR="$runtime" PATH=/usr/bin:/bin "$@"; }
# The program folder must be readable by the user, as a clone in a home folder is.
as_user test -x "$repo/build/TOLVANEGPSTime" || as_user test -r "$repo/scripts/run.sh" ||
    fail "$repo is not readable for another user"

# The user's session: a display, a session bus and a sound server.
: >"$work/display"
# Only the abstract socket, which is this namespace's own, and no reset when a client leaves
# (see e2e_xvfb_options in tests/e2e/lib.sh).
Xvfb -displayfd 7 -screen 0 1600x1000x24 -nolisten tcp -nolisten unix -noreset -ac 7>"$work/display" &
pids+=($!)
wait_for 60 "Xvfb did not start" grep -q '[0-9]' "$work/display"
display=:$(tr -dc '0-9' <"$work/display")
as_user dbus-daemon --session --address="unix:path=$runtime/bus" --nofork --nopidfile >/dev/null 2>&1 &
pids+=($!)
as_user pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
    -L "module-null-sink sink_name=nullsink" -L module-always-sink -L module-native-protocol-unix \
    >"$work/pulse.log" 2>&1 &
pids+=($!)
wait_for 60 "no sound server" test -S "$runtime/pulse/native"
wait_for 60 "no session bus" test -S "$runtime/bus"

# A first start with the speaking clock view (5), the hub not minimised (its menu is used).
mkdir -p "$home/.config/TOLVANEGPSTime" "$home/calldir"
printf '[startupview]\nON=5\n[WindowstateGPS]\nON=1\n' >"$home/.config/TOLVANEGPSTime/settings.ini"
chown -R "$user:" "$home/.config" "$home/calldir"

(cd "$home/calldir" && exec env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DISPLAY="$display" \
    SUDO_USER="$user" HOME=/root "$repo/scripts/run.sh" >"$work/run.out" 2>"$work/run.err") &
pids+=($!)
run=$!
find_program() { pgrep -u "$user" -x TOLVANEGPSTime | head -1; }
wait_for 1500 "the program did not start as $user" sh -c "pgrep -u $user -x TOLVANEGPSTime >/dev/null"
app=$(find_program)
echo "program: pid $app, user $(ps -o user= -p "$app"), folder $(readlink "/proc/$app/cwd")"
grep -q "outside this session's bounding set" "$work/run.err" ||
    fail "the run command did not say that the right to set the clock is unavailable here"
[ "$(awk '/^CapEff:/ {print $2}' "/proc/$app/status")" = 0000000000000000 ] || fail "the program holds capabilities"
[ "$(awk '/^CapPrm:/ {print $2}' "/proc/$app/status")" = 0000000000000000 ] || fail "the program may raise capabilities"
[ "$(readlink "/proc/$app/cwd")" = "$home/calldir" ] || fail "the program does not run in the folder the run command was called from"
tr '\0' '\n' <"/proc/$app/environ" | grep -qx "XDG_RUNTIME_DIR=$runtime" || fail "the program has not the user's runtime folder"
tr '\0' '\n' <"/proc/$app/environ" | grep -qx "DBUS_SESSION_BUS_ADDRESS=unix:path=$runtime/bus" ||
    fail "the program has not the user's session bus"

# The settings folder is the user's: the registration of Lumivex went there, as the user.
registry=$home/.config/TOLVANEGPSTime/registry.ini
wait_for 60 "no registry.ini in the user's settings folder" test -s "$registry"
[ "$(stat -c %U "$registry")" = "$user" ] || fail "registry.ini belongs to $(stat -c %U "$registry")"
grep -qi "lumivex" "$registry" || fail "Lumivex is not registered in $registry"
echo "settings folder: $(ls "$home/.config/TOLVANEGPSTime" | tr '\n' ' ')owned by $(stat -c %U "$home/.config/TOLVANEGPSTime")"

# Sound: "Turn On Speaking Clock" (12735,3690 twips, 2175 x 420) on the speaking clock view;
# at second 50 the voice plays through the user's sound server.
export DISPLAY=$display
view=""
wait_for 120 "the speaking clock view did not open" sh -c "xdotool search --onlyvisible --name '^Form11\$' >/dev/null"
view=$(xdotool search --onlyvisible --name '^Form11$' | head -1)
for w in $(xdotool search --name "TOLVANE TIME SERVER" 2>/dev/null); do xdotool windowunmap "$w" || true; done
xdotool windowraise "$view"
eval "$(xdotool getwindowgeometry --shell "$view")"
xdotool mousemove --sync $((X + 921)) $((Y + 260)) click 1
playing() { as_user pactl list sink-inputs 2>/dev/null | grep -q "application.process.id = \"$app\""; }
wait_for 120 "the speaking clock did not play through the user's sound server" playing
echo "sound: $(as_user pactl list sink-inputs | grep -E 'application.name|process.binary' | tr -s ' ' | tr '\n' ' ')"

# The web page window from the hub's menu ("Information" > "Visit Website").
for w in $(xdotool search --name "TOLVANE TIME SERVER" 2>/dev/null); do xdotool windowmap "$w" || true; done
hub=$(xdotool search --onlyvisible --name "^ TOLVANE TIME SERVER V1.3" | head -1)
[ -n "$hub" ] || fail "no hub window"
opened=""
deadline=$((SECONDS + 120))
while [ -z "$opened" ] && [ $SECONDS -lt $deadline ]; do
    xdotool windowraise "$hub"
    xdotool windowfocus --sync "$hub" 2>/dev/null || xdotool windowfocus "$hub" || true
    xdotool key --clearmodifiers alt+i
    sleep 2 # the menu opens: there is nothing to wait on but its window
    xdotool key Return
    for _ in $(seq 50); do
        opened=$(xdotool search --onlyvisible --name "^TOLVANE TIME SERVER V1.0 NMEA" 2>/dev/null | head -1 || true)
        [ -n "$opened" ] && break
        sleep 0.2
    done
    [ -n "$opened" ] || xdotool key Escape Escape || true
done
[ -n "$opened" ] || fail "the web page window did not open"
engine() { pgrep -u "$user" -f QtWebEngineProcess >/dev/null; }
wait_for 60 "the browser engine's processes did not start as $user" engine
echo "web page window: open; engine processes of $user: $(pgrep -u "$user" -f QtWebEngineProcess | wc -l)"
if pgrep -a -f QtWebEngineProcess | grep -- '--no-sandbox' | grep -q .; then
    fail "the browser engine runs without its sandbox"
fi
if pgrep -u root -f QtWebEngineProcess >/dev/null; then fail "browser engine processes run as root"; fi
# The engine stays up (it would end at once without a usable sandbox).
sleep 5
engine || fail "the browser engine's processes ended: $(grep -i sandbox "$work/run.err" | head -3)"
kill -0 "$app" || fail "the program ended"
echo PASS
