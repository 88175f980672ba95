#!/usr/bin/env bash
# Installs a built Debian package with apt, checks the installation the way
# the install tests check a prefix (layout, menu entries, every gadget
# started from its menu entry on a private X server), removes the package
# and checks that nothing of it is left.
#
#   scripts/check-package.sh build/release/package/lumi_<version>_<arch>.deb
#
# It changes the system (installs into /usr), so it is not part of
# `make test`: run it on a machine or chroot meant for it (root or sudo).
set -euo pipefail

deb=$(realpath "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
check=$root/tests/install/install_check.sh
programs=(LumiMonthly LumiClock LumiClock2 LumiClock3 LumiClock4 LumiClock5 LumiClock6 LumiClock7 LumiDaily)

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive

package=$(dpkg-deb -f "$deb" Package)
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    fail "$package is installed already; remove it first so the check starts from nothing"
fi

echo "== apt install $deb"
$sudo apt-get install -y -q "$deb"

# What the package put on the system, files and links (not shared folders).
owned=$(mktemp)
trap 'rm -f "$owned"' EXIT
dpkg-query -L "$package" | while read -r path; do
    [ -d "$path" ] && [ ! -L "$path" ] || echo "$path"
done >"$owned"
echo "$(wc -l <"$owned") files installed"

built=("${programs[@]/%/:built}")
echo "== layout"
$sudo "$check" layout /usr "${built[@]}"
echo "== menu entries"
"$check" entries /usr "${built[@]}"
echo "== every gadget started from its menu entry"
$sudo "$root/scripts/with-xvfb.sh" --timeout 540 -- "$check" run /usr "${built[@]}"

echo "== apt remove $package"
$sudo apt-get remove -y -q "$package"
left=$(while read -r path; do
    [ -e "$path" ] || [ -L "$path" ] && echo "$path"
done <"$owned" || true)
[ -z "$left" ] || fail "left after removing the package: $left"
[ ! -e /usr/lib/lumi ] || fail "/usr/lib/lumi is left after removing the package"
echo "passed: $package installed, checked and removed cleanly"
