#!/usr/bin/env bash
# Builds the fuzz target of the design-file loader with clang (compile and
# link only; it is not run), so that it cannot fall behind the code it
# calls. clang comes from Debian where it is missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if ! command -v clang++ >/dev/null 2>&1; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q clang
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja \
  -DT6_FUZZ=ON -DT6_TESTS=OFF -DT6_BENCH=OFF >/dev/null
cmake --build "$root/build-fuzz" --target design_file_fuzz
