#!/usr/bin/env bash
# Set up, build, install on PATH and start the generator in the current directory.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DT6_TESTS=OFF -DT6_BENCH=OFF >/dev/null
cmake --build "$root/build"
prefix="${PREFIX:-/usr/local}"
[ -w "$prefix" ] || prefix="$HOME/.local"
cmake --install "$root/build" --prefix "$prefix" >/dev/null
export PATH="$prefix/bin:$PATH"
exec tolvan6
