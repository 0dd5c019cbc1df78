#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine (run as root).
# Quick when everything is already there: apt is asked only for missing packages.
set -euo pipefail

# One list per area in scripts/packages/*.txt: package names separated by blanks or lines,
# "#" starts a comment.
packages=()
for list in "$(dirname "$0")"/packages/*.txt; do
    while read -r line; do
        line=${line%%#*}
        for p in $line; do packages+=("$p"); done
    done <"$list"
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    # Packages such as chrony and openbsd-inetd would start system daemons on install;
    # the tests start their own on loopback, and a system time daemon must never run
    # here, so service starts are refused while apt works.
    own_policy=0
    if [ ! -e /usr/sbin/policy-rc.d ]; then
        printf '#!/bin/sh\nexit 101\n' > /usr/sbin/policy-rc.d
        chmod +x /usr/sbin/policy-rc.d
        own_policy=1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q -o DPkg::Lock::Timeout=600
    apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}"
    if [ "$own_policy" = 1 ]; then rm -f /usr/sbin/policy-rc.d; fi
fi
