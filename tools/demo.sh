#!/usr/bin/env bash
# Sets up the machine, builds the plug-in (Release), installs it where Linux VST3 hosts look (~/.vst3),
# then loads the installed bundle through the command-line host: prints what a host sees and renders
# a short demo through it (demo.wav in the current folder).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PARLOTTA_BUILD_DIR:-$root/build}"

"$root/tools/build.sh" --target Parlotta_VST3 parlotta-host

installed="$HOME/.vst3/Parlotta.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$installed"
cp -R "$build/Parlotta_artefacts/Release/VST3/Parlotta.vst3" "$installed"
echo "Installed $installed"

host="$build/tools/host/parlotta-host"
"$host" info "$installed"
"$host" render "$installed" --signal impulse --seconds 6 --set decay=4 --set mix=50 --out demo.wav
