#!/usr/bin/env bash
# Set up, build everything and run every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh" --tests
cmake -S "$root" -B "$root/build-test" -G Ninja -DT6_TESTS=ON -DT6_BENCH=ON >/dev/null
cmake --build "$root/build-test"
cd "$root/build-test"
ctest --output-on-failure -j "$(nproc)" --timeout 600
