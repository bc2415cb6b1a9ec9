#!/usr/bin/env bash
# Installs the named Debian packages that are not installed yet; does nothing (and prints nothing) when all are.
# Usage: tools/packaging/need-packages.sh PACKAGE...
set -euo pipefail

missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}" >&2
# Several builds may ask at once (the Linux and Windows configure steps); apt allows one at a time.
flock /tmp/parlotta-packages.lock bash -c '
  '"$sudo"' apt-get update -qq
  DEBIAN_FRONTEND=noninteractive '"$sudo"' apt-get install -y -qq --no-install-recommends "$@" >/dev/null
' installPackages "${missing[@]}"
