#!/usr/bin/env bash
# Set up, build everything and run every test; says how long the build and
# the tests took.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh" --tests
started=$(date +%s.%N)
cmake -S "$root" -B "$root/build-test" -G Ninja -DT6_TESTS=ON -DT6_BENCH=ON >/dev/null
cmake --build "$root/build-test"
built=$(date +%s.%N)
cd "$root/build-test"
status=0
ctest --output-on-failure -j "$(nproc)" --timeout 600 || status=$?
tested=$(date +%s.%N)
# Why each skipped test was skipped: ctest itself says only that it was.
awk '/: Skipped$/ { getline why; pending = why; next }
     pending != "" && /^\[  SKIPPED \] [^ ]+ \(/ { print "Skipped " $4 ": " pending; pending = "" }' \
    Testing/Temporary/LastTest.log 2>/dev/null || true
awk -v s="$started" -v b="$built" -v t="$tested" \
    'BEGIN { printf "Build time: %.1f s\nTest time: %.1f s\n", b - s, t - b }'
exit $status
