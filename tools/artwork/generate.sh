#!/bin/sh
# Regenerates the six panel pictures in Resources/: renders the controls with Blender (Cycles on the CPU),
# lays the frames out as sprite sheets, paints the panel, then checks the results.
#
#   tools/artwork/generate.sh [PREVIEW_DIR]
#
# With PREVIEW_DIR, the check also writes previews of the assembled panel there. Installs what it needs
# from Debian's packages. BLENDER_THREADS (default 1) sets Blender's render threads.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
python=/usr/bin/python3
threads=${BLENDER_THREADS:-1}
export PYTHONDONTWRITEBYTECODE=1

packages="blender python3 python3-numpy python3-pil python3-cairo python3-gi python3-gi-cairo gir1.2-pango-1.0
fontconfig fonts-league-spartan fonts-lobstertwo"
missing=""
for package in $packages; do
    dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing="$missing $package"
done
if [ -n "$missing" ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    echo "installing:$missing"
    $sudo apt-get update
    # shellcheck disable=SC2086  # one word per package
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

render() {
    script=$1
    shift
    echo "rendering $script"
    if ! blender -b --factory-startup -t "$threads" --python-exit-code 1 --python "$here/$script" -- "$work" "$@" \
        >"$work/$script.log" 2>&1; then
        tail -n 40 "$work/$script.log"
        echo "blender failed on $script" >&2
        exit 1
    fi
}

start=$(date +%s)
render knobs.py
render small_parts.py
echo "rendered in $(( $(date +%s) - start )) s"

mkdir -p "$root/Resources"
"$python" "$here/assemble.py" "$work" "$root/Resources"
"$python" "$here/panel.py" "$root/Resources/parlotta-bg.jpg"
"$python" "$here/preview.py" "$root/Resources" "$@"
