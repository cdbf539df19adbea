#!/usr/bin/env bash
# Time from start to the banner on screen, against `tput clear` started the
# same way: each is started on a fresh 80x25 pseudo-terminal and timed until
# its output shows what it is for (the banner text, or the clear sequence).
# Usage: bench/console_startup.sh [path/to/tolvan6] [runs]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
binary="$(realpath "${1:-$root/build/tolvan6}")"
runs="${2:-20}"
[ -x "$binary" ] || { echo "no binary at $binary (build it first)" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 is needed" >&2; exit 1; }
clear_seq="$(TERM=xterm-256color tput clear | od -An -tx1 | tr -d ' \n')"
python3 - "$binary" "$runs" "$clear_seq" <<'PY'
import fcntl, os, pty, select, signal, statistics, struct, sys, tempfile, termios, time

binary, runs, clear_hex = sys.argv[1], int(sys.argv[2]), sys.argv[3]

def time_until(argv, marker):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.chdir(tempfile.mkdtemp())
        os.execvp(argv[0], argv)
    start = time.perf_counter()
    seen = b""
    elapsed = None
    while elapsed is None:
        r, _, _ = select.select([fd], [], [], 5)
        if not r:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
        if marker in seen:
            elapsed = time.perf_counter() - start
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    try:
        while os.read(fd, 65536):
            pass
    except OSError:
        pass
    os.waitpid(pid, 0)
    os.close(fd)
    return elapsed

def measure(argv, marker):
    times = [time_until(argv, marker) for _ in range(runs)]
    times = [t for t in times if t is not None]
    return statistics.median(times) * 1000 if times else float("nan")

banner = measure([binary], b"TOLVAN6.EXE")
clear = measure(["tput", "clear"], bytes.fromhex(clear_hex))
print(f"start to banner: {banner:.2f} ms (median of {runs})")
print(f"tput clear:      {clear:.2f} ms (median of {runs})")
print(f"ratio:           {banner / clear:.2f}x (goal: within 2x)")
PY
