#!/usr/bin/env bash
# Runs Debian's policy checker over a built package and fails on any error
# or warning but the one the project knowingly carries: it has no public
# contact address yet, so the maintainer address (also in the changelog
# trailer) is a local one.
#
#   scripts/lint-package.sh build/release/package/lumi_<version>_<arch>.deb
set -euo pipefail

deb=$1
if ! command -v lintian >/dev/null; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends lintian
fi

report=$(lintian "$deb" 2>&1 | grep -v '^running with root privileges' || true)
echo "$report"
unexpected=$(grep -E '^[EW]: ' <<<"$report" |
    grep -vE ': bogus-mail-host(-in-debian-changelog)? .*@localhost' || true)
if [ -n "$unexpected" ]; then
    echo "FAILED: lintian found:" >&2
    echo "$unexpected" >&2
    exit 1
fi
echo "lintian: nothing but the local maintainer address"
