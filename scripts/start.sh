#!/usr/bin/env bash
# Set up, build, install and start the generator.
#   PREFIX  where to install: created when it does not exist (default
#           /usr/local, or ~/.local when /usr/local is not writable)
#   BUILD   the build folder (default: build/ in the clone)
# With --uninstall it removes what it installed into PREFIX (the same PREFIX
# and BUILD as the install) and builds and starts nothing.
# tolvan6 writes its files in the current folder; started from inside the
# clone it runs in work/, which git ignores, so the clone stays clean.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd -P)"
build="${BUILD:-$root/build}"
if [ -n "${PREFIX:-}" ]; then
  prefix="$PREFIX"
else
  prefix=/usr/local
  [ -w "$prefix" ] || prefix="$HOME/.local"
fi

case "${1-}" in
  "") ;;
  --uninstall)
    [ $# -eq 1 ] || { echo "start.sh: --uninstall takes nothing after it" >&2; exit 2; }
    if [ ! -d "$prefix" ]; then
      echo "start.sh: nothing to uninstall: $prefix does not exist" >&2
      exit 1
    fi
    prefix="$(cd "$prefix" && pwd -P)"
    if [ ! -f "$build/installed_files.txt" ]; then
      echo "start.sh: nothing to uninstall: nothing was installed from $build (the same BUILD as the install is needed)" >&2
      exit 1
    fi
    if ! out="$(cmake -DFILES="$build/installed_files.txt" -DFOLDERS="$build/installed_folders.txt" \
                      -DPREFIX="$prefix" -P "$root/scripts/uninstall.cmake" 2>&1)"; then
      printf '%s\n' "$out" | grep '^uninstall: ' | sed 's/^/start.sh: /' >&2
      exit 1
    fi
    # The PREFIX folder, and those above it, that the install made go too
    # once they are empty.
    made="$build/made_folders.txt"
    gone=""
    if [ -f "$made" ]; then
      left=()
      while IFS= read -r folder; do
        [ -n "$folder" ] || continue
        if [ -d "$folder" ] && ! [ -L "$folder" ] && rmdir "$folder" 2>/dev/null; then
          [ "$folder" = "$prefix" ] && gone=yes
        elif [ -e "$folder" ]; then
          left+=("$folder")
        fi
      done <"$made"
      if ((${#left[@]})); then printf '%s\n' "${left[@]}" >"$made"; else rm -f "$made"; fi
    fi
    if [ -n "$gone" ]; then
      echo "Removed tolvan6 from $prefix, and $prefix itself, which the install made."
    else
      echo "Removed tolvan6 from $prefix."
    fi
    exit 0 ;;
  *) echo "start.sh: unknown argument: $1 (the only one is --uninstall)" >&2; exit 2 ;;
esac

bash "$root/scripts/setup.sh"
# The folders that mkdir makes for the PREFIX, the deepest first, so that
# --uninstall can take them away again.
missing=()
folder="$prefix"
while [ ! -e "$folder" ] && [ ! -L "$folder" ]; do
  missing+=("$folder")
  folder="$(dirname "$folder")"
done
if ! mkdir -p "$prefix" 2>/dev/null || [ ! -w "$prefix" ]; then
  echo "start.sh: cannot install into $prefix: it is not writable (choose another PREFIX)" >&2
  exit 1
fi
prefix="$(cd "$prefix" && pwd -P)"

mkdir -p "$build"
for folder in "${missing[@]}"; do
  (cd "$folder" && pwd -P)
done >>"$build/made_folders.txt"
log="$build/start.log"
# Release without tests: the tests build in build-test (scripts/test.sh).
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DT6_TESTS=OFF -DT6_BENCH=OFF &&
       cmake --build "$build"; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "start.sh: the build failed; its whole output is in $log" >&2
  exit 1
fi

if ! cmake --install "$build" --prefix "$prefix" >>"$log" 2>&1; then
  tail -n 20 "$log" >&2
  echo "start.sh: installing into $prefix failed; the output is in $log" >&2
  exit 1
fi
bin="$prefix/bin"
case ":$PATH:" in
  *":$bin:"*) installed="Installed tolvan6 and compile in $bin (on your PATH)."; tolvan6=tolvan6 ;;
  *) installed="Installed tolvan6 and compile in $bin, not on your PATH: export PATH=\"$bin:\$PATH\""
     tolvan6="$(printf '%q' "$bin/tolvan6")" ;;
esac
echo "$installed"

here="$(pwd -P)"
case "$here/" in
  "$root/"*) work="$root/work"; mkdir -p "$work"; where="$work (in the clone; git ignores it)" ;;
  *) work="$here"; where="$work, the current folder" ;;
esac
# A command that works as it stands, bin/ on the PATH or not.
again="cd $(printf '%q' "$work") && $tolvan6"
if [ -t 0 ] && [ -t 1 ]; then
  echo "Starting tolvan6 in $where."
  cd "$work"
  status=0
  PATH="$bin:$PATH" "$bin/tolvan6" || status=$?
  # The full screen covered the two lines: they come again below it.
  echo "$installed"
  echo "To start tolvan6 again: $again"
  exit "$status"
fi
echo "Not starting tolvan6 without a terminal; start it with  $again"
