#!/usr/bin/env bash
# The pictures of the README: the real tolvan6 and the program it writes,
# driven key by key in a tmux pane of 80x25 (the README's quick start), each
# screen captured with its colours and drawn as a PNG into docs/ by
# scripts/render_screen.py. Run it again when a screen changes.
#   BUILD  the build folder whose tolvan6 is shown, brought up to date
#          first (default build/, made there, Release, when it is new)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd -P)"
build="${BUILD:-$root/build}"
docs="$root/docs"

# tmux, Debian's Python with Pillow and the DejaVu fonts the cells are drawn
# in come with the tests' packages.
bash "$root/scripts/setup.sh" --tests
# The pictures show the sources as they stand: the build is brought up to date.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DT6_TESTS=OFF -DT6_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target tolvan6 >/dev/null
tolvan6="$build/tolvan6"

work="$(mktemp -d)"
server="t6pictures$$-0"
starts=0
export TERM="${TERM:-xterm-256color}"
[ "$TERM" = dumb ] && TERM=xterm-256color
pane() { tmux -L "$server" -f /dev/null "$@"; }
cleanup() { pane kill-server 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

# A program of the work folder in a fresh pane of 80x25, 16 colours.
start() {
  pane kill-server 2>/dev/null || true
  starts=$((starts + 1))
  server="t6pictures$$-$starts"
  pane new-session -d -s main -x 80 -y 25 \
    "cd '$work' && env -u NO_COLOR TERM=xterm-256color LANG=C.UTF-8 $1; sleep 600"
}
screen() { pane capture-pane -p -t main; }
# Waits until the screen shows TEXT (at most 30 s).
wait_for() {
  local i
  for ((i = 0; i < 300; i++)); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  echo "screenshots.sh: the screen never showed \"$1\":" >&2
  screen >&2
  exit 1
}
keys() { pane send-keys -t main "$@"; sleep 0.15; }
type_text() { pane send-keys -t main -l "$1"; sleep 0.15; }
# docs/NAME.png from the screen as it stands, with the cursor where the
# screen shows one (block: the placement screen's).
snap() {
  local name="$1" shape="${2:-line}" at
  sleep 0.3
  pane capture-pane -e -p -t main >"$work/$name.txt"
  at="$(pane display -p -t main '#{cursor_flag} #{cursor_x} #{cursor_y}')"
  set -- $at
  if [ "$1" = 1 ] && [ "$shape" != none ]; then
    /usr/bin/python3 "$root/scripts/render_screen.py" "$work/$name.txt" "$docs/$name.png" "$2" "$3" "$shape"
  else
    /usr/bin/python3 "$root/scripts/render_screen.py" "$work/$name.txt" "$docs/$name.png"
  fi
  echo "docs/$name.png"
}

mkdir -p "$docs"

# ---- The generator: the quick start ----
start "'$tolvan6'"
wait_for "PROGRAM NAME:"
type_text stock; keys Enter
wait_for "Variable name ="
type_text item; keys Enter
wait_for "Which type for this variable?"
type_text 10
snap generator-fields
keys Enter
wait_for "Another variable? (Y/N)"
type_text y
type_text qty; keys Enter
wait_for "Which type for this variable?"
type_text 19; keys Enter
wait_for "Another variable? (Y/N)"
type_text n
wait_for "Number of places before decimal?"
keys Enter
wait_for "after decimal?"
keys Enter
wait_for "Sort key #"
keys Enter
wait_for "Write program? (Y/N)"
type_text y
wait_for "Title for program:"
type_text "Stock list"; keys Enter
wait_for "Move cursor to location for item prompt"
keys -N 30 Left; keys -N 4 Up; keys Enter
type_text "Item:"; keys Enter
wait_for "Now move cursor to location for item input"
keys Right; keys Enter
wait_for "Move cursor to location for qty prompt"
keys -N 2 Down; keys -N 6 Left
snap generator-placement block
keys Enter
type_text "Qty:"; keys Enter
wait_for "Now move cursor to location for qty input"
keys Right; keys Enter
wait_for "Do you want to add formulas? (Y/N)"
type_text n
wait_for "Type COMPILE STOCK to compile."
(cd "$work" && "$root/scripts/compile" stock >/dev/null)

# ---- The program it wrote ----
start ./STOCK
wait_for "EDIT RECORD"
keys F4   # the clock off: the pictures stay the same from run to run
for record in "Widget 12" "Bolt 250" "Hinge 40"; do
  set -- $record
  keys F9
  wait_for "Record "
  type_text "$1"; keys Enter
  type_text "$2"
  [ "$1" = Hinge ] && snap program-add
  keys Enter
  wait_for "Add another record? (Y/N)"
  type_text n
  wait_for "EDIT RECORD"
done
wait_for "Records: 3"
snap program-menu none
keys F8
wait_for "<B>egin"
snap program-browse none
keys Escape; type_text y
wait_for "Records: 3"
keys Down; keys Down; keys Enter
wait_for "Key in search info"
keys Enter; type_text ">20"; keys Enter
wait_for "Output to printer? (Y/N)"
type_text n
wait_for "Bolt"
snap program-report none
# What changed, to review and commit with the change of the screens.
git -C "$root" status --short -- docs 2>/dev/null || true
