#!/usr/bin/env bash
# Installs from Debian what is missing.
#   setup.sh           what building tolvan6 and compiling the generated
#                      programs need (scripts/start.sh)
#   setup.sh --tests   that, and what the tests and benchmarks need too
#                      (scripts/test.sh)
set -euo pipefail
# The generator's build and the compile command: the compiler and units the
# generated programs are built with, and the terminfo library they link.
programs=(cmake ninja-build g++ libncurses-dev libsqlite3-dev
          fp-compiler fp-units-rtl fp-units-base)
# The tests' terminals, manual, SQLite and package checks, the README's
# pictures (drawn with Pillow), and what the scale benchmark counts with.
tests=(libgtest-dev libbenchmark-dev tmux groff-base ncurses-bin sqlite3 lintian
       python3-pil fonts-dejavu-core strace time)
case "${1-}" in
  "") wanted=("${programs[@]}") ;;
  --tests) wanted=("${programs[@]}" "${tests[@]}") ;;
  *) echo "setup.sh: unknown argument: $1 (the only one is --tests)" >&2; exit 2 ;;
esac
need=()
for pkg in "${wanted[@]}"; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if ((${#need[@]})); then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${need[@]}"
fi
