#!/usr/bin/env bash
# setup.sh [run|test]: installs on a Debian 12 machine (as root) what the program needs to be
# built and to run ("run", what the run command asks for), or that and what the tests,
# benchmarks and fuzzers use ("test", the default). Quick when everything is already there:
# apt is asked only for missing packages.
#
# Packages such as chrony and openbsd-inetd come with system daemons; the tests start their own
# on loopback, and a system time daemon must never run beside the program. So every package
# this script installs is left as it found the machine: its services neither running nor
# enabled at boot. Packages the machine already had are not touched. What this script
# installed is recorded in $record; `setup.sh check` verifies that none of it is enabled or
# running (the test command calls it after set-up).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
purpose=${1:-test}
record=/var/lib/tolvanegpstime/setup-installed.list

# Every line of scripts/packages/*.txt is a comment ("#"), blank, or a list marked with its
# purpose: "run: names..." or "test: names...".
packages_for() {
    local list line kind
    for list in "$here"/packages/*.txt; do
        while IFS= read -r line || [ -n "$line" ]; do
            line=${line%%#*}
            [ -n "${line//[[:space:]]/}" ] || continue
            kind=${line%%:*}
            kind=${kind//[[:space:]]/}
            if [ "$kind" != run ] && [ "$kind" != test ] || [ "$kind" = "$line" ]; then
                echo "setup: $list: a package line must start with \"run:\" or \"test:\": $line" >&2
                exit 2
            fi
            if [ "$kind" = run ] || [ "$1" = test ]; then
                for p in ${line#*:}; do echo "$p"; done
            fi
        done <"$list"
    done | sort -u
}

installed_packages() { dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' 2>/dev/null | awk '$1 ~ /^.i/ {print $2}' | sort -u; }

systemd_runs() { [ -d /run/systemd/system ]; }

# The unit files (system and user) and init scripts a package brings.
units_of() { dpkg-query -L "$1" 2>/dev/null | grep -E '^(/usr)?/lib/systemd/(system|user)/[^/]+\.(service|socket|timer|path)$' || true; }
initscripts_of() { dpkg-query -L "$1" 2>/dev/null | grep -E '^/etc/init\.d/[^/]+$' || true; }

# Stops a package's services and takes them out of every boot and session start: systemd's
# links (also without a running systemd) and the SysV rc links.
quiet_services() {
    local pkg=$1 unit name script link target
    for unit in $(units_of "$pkg"); do
        name=$(basename "$unit")
        case $unit in
            */systemd/user/*)
                systemctl --global disable "$name" >/dev/null 2>&1 || true
                ;;
            *)
                if systemd_runs; then systemctl disable --now "$name" >/dev/null 2>&1 || true; fi
                systemctl disable "$name" >/dev/null 2>&1 || true
                ;;
        esac
        # Whatever systemctl could not do offline: links anywhere under /etc/systemd that
        # point to this unit (wants links and aliases such as inetd.service).
        find /etc/systemd -type l 2>/dev/null | while read -r link; do
            target=$(readlink "$link")
            if [ "$(basename "$target")" = "$name" ] || [ "$target" = "$unit" ]; then rm -f "$link"; fi
        done
    done
    for script in $(initscripts_of "$pkg"); do
        name=$(basename "$script")
        if ! systemd_runs && "$script" status >/dev/null 2>&1; then "$script" stop >/dev/null 2>&1 || true; fi
        update-rc.d "$name" disable >/dev/null 2>&1 || true
    done
}

# `check`: none of what this script installed is enabled at boot or running.
check() {
    local bad=0 pkg unit name script
    [ -f "$record" ] || { echo "setup check: nothing installed by set-up recorded"; return 0; }
    while read -r pkg; do
        [ -n "$pkg" ] || continue
        dpkg-query -W "$pkg" >/dev/null 2>&1 || continue
        for unit in $(units_of "$pkg"); do
            name=$(basename "$unit")
            case $unit in */systemd/user/*) scope=(--global) ;; *) scope=() ;; esac
            if systemd_runs || [ ${#scope[@]} -gt 0 ]; then
                state=$(systemctl "${scope[@]}" is-enabled "$name" 2>/dev/null || true)
                if [ "$state" = enabled ] || [ "$state" = enabled-runtime ]; then
                    echo "setup check: $pkg: $name is enabled" >&2
                    bad=1
                fi
            fi
            if systemd_runs && [ ${#scope[@]} -eq 0 ] && systemctl is-active --quiet "$name" 2>/dev/null; then
                echo "setup check: $pkg: $name is running" >&2
                bad=1
            fi
            for link in /etc/systemd/system/*.wants/"$name" /etc/systemd/user/*.wants/"$name"; do
                if [ -L "$link" ]; then
                    echo "setup check: $pkg: $link would start $name" >&2
                    bad=1
                fi
            done
        done
        for script in $(initscripts_of "$pkg"); do
            name=$(basename "$script")
            if ls /etc/rc[2-5S].d/S[0-9][0-9]"$name" >/dev/null 2>&1; then
                echo "setup check: $pkg: /etc/rc?.d/S??$name would start it at boot" >&2
                bad=1
            fi
            # Only scripts of daemons answer "status" from a process (status_of_proc); the
            # others (one-shot settings) always say 0.
            if ! systemd_runs && grep -q status_of_proc "$script" && "$script" status >/dev/null 2>&1; then
                echo "setup check: $pkg: $name is running" >&2
                bad=1
            fi
        done
    done <"$record"
    [ "$bad" = 0 ] && echo "setup check: no service of what set-up installed is enabled or running"
    return $bad
}

# Machines set up by an earlier version of this script have no record: what its apt-get call
# (recognised by its command line) installed is adopted once, and quietened.
adopt_earlier_installs() {
    [ -f "$record" ] && return 0
    mkdir -p "$(dirname "$record")"
    : >"$record"
    local earlier
    earlier=$(zcat -f /var/log/apt/history.log* 2>/dev/null | awk '
        /^Commandline:/ { ours = index($0, "apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends") > 0 }
        /^Install:/ && ours {
            sub(/^Install: /, "")
            n = split($0, parts, /\), /)
            for (i = 1; i <= n; i++) { split(parts[i], p, ":"); print p[1] }
        }' | sort -u)
    for p in $earlier; do
        echo "$p" >>"$record"
        quiet_services "$p"
    done
}

case $purpose in
    run | test) ;;
    check) check; exit $? ;;
    *) echo "usage: setup.sh [run|test|check]" >&2; exit 2 ;;
esac

# Read whole first, so that a malformed list stops set-up instead of leaving packages out.
package_list=$(packages_for "$purpose")
mapfile -t packages <<<"$package_list"
adopt_earlier_installs

missing=()
before=$(installed_packages)
for p in "${packages[@]}"; do
    if ! grep -qxF "$p" <<<"$before"; then missing+=("$p"); fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    # Service starts are refused while apt works; afterwards the new services are disabled.
    own_policy=0
    if [ ! -e /usr/sbin/policy-rc.d ]; then
        printf '#!/bin/sh\nexit 101\n' >/usr/sbin/policy-rc.d
        chmod +x /usr/sbin/policy-rc.d
        own_policy=1
        trap 'rm -f /usr/sbin/policy-rc.d' EXIT
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q -o DPkg::Lock::Timeout=600
    apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}"
    # Everything new, the dependencies included, and nothing the machine already had.
    new=$(comm -13 <(echo "$before") <(installed_packages))
    for p in $new; do
        echo "$p" >>"$record"
        quiet_services "$p"
    done
    if [ "$own_policy" = 1 ]; then rm -f /usr/sbin/policy-rc.d; trap - EXIT; fi
fi
