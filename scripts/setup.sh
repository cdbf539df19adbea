#!/usr/bin/env bash
# Installs what building, testing and compiling generated programs need.
set -euo pipefail
need=()
for pkg in cmake ninja-build g++ libgtest-dev libbenchmark-dev libncurses-dev \
           fp-compiler fp-units-rtl fp-units-base tmux groff-base ncurses-bin \
           libsqlite3-dev sqlite3 strace time; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if ((${#need[@]})); then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${need[@]}"
fi
