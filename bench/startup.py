#!/usr/bin/env python3
"""Times the planner from exec to its drawn menu against `dialog --msgbox`, on a pty of 80 x 25.

The two programs run in turn (interleaved, so that a busy moment of the machine falls on both),
each in an empty folder holding only the planner's data files. A run ends at the last byte the
program writes before it waits for a key (nothing more for a quiet spell); the resident memory is
read at that moment. Prints the medians and the ratio of the planner's time to dialog's.

    bench/startup.py [--binary build/release/src/shell/zarnik] [--runs 40]
"""

import argparse
import fcntl
import os
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
QUIET_SECONDS = 0.25  # no output for this long: the program waits for a key
LONGEST_SECONDS = 10.0


def ensure_dialog():
    if shutil.which("dialog"):
        return
    # Installs it when run as root, otherwise prints the apt-get command and fails.
    subprocess.run([os.path.join(ROOT, "tools", "ensure-deps.sh"), "bench"], check=True)


def memory_of(pid):
    """Resident kilobytes (all, anonymous, file pages) and the number of shared objects mapped."""
    fields = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            name, _, value = line.partition(":")
            fields[name] = value.strip()
    libraries = set()
    with open(f"/proc/{pid}/maps") as maps:
        for line in maps:
            parts = line.split(None, 5)
            if len(parts) == 6 and ".so" in os.path.basename(parts[5]):
                libraries.add(parts[5].strip())

    def kb(name):
        return int(fields.get(name, "0 kB").split()[0])

    return kb("VmRSS"), kb("RssAnon"), kb("RssFile"), len(libraries)


def time_one(command, folder, quiet_seconds=QUIET_SECONDS, at_rest=None, drawn=b""):
    """Seconds from exec to the last byte before the program waits, and its memory then.

    A quiet spell counts only once the bytes `drawn` have been written. at_rest, when given, is
    called with the process once it waits, before it is killed."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8",
               CUPS_SERVER="/nonexistent/cups.sock")
    start = time.perf_counter()
    process = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=slave, cwd=folder,
                               env=env, start_new_session=True, close_fds=True)
    os.close(slave)
    last = None
    written = b""  # the output's last 64 KiB until `drawn` is in it
    deadline = start + LONGEST_SECONDS
    try:
        while time.perf_counter() < deadline:
            ready, _, _ = select.select([master], [], [], quiet_seconds)
            if not ready:
                if last is not None and drawn in written:
                    break
                continue
            try:
                chunk = os.read(master, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                raise RuntimeError(f"{command[0]} ended before it waited for a key")
            last = time.perf_counter()
            if drawn not in written:
                written = (written + chunk)[-65536:]
        if last is None or drawn not in written:
            raise RuntimeError(f"{command[0]} drew nothing in {LONGEST_SECONDS} s")
        memory = memory_of(process.pid)
        if at_rest:
            at_rest(process)
    finally:
        process.send_signal(signal.SIGKILL)
        process.wait()
        os.close(master)
    return last - start, memory


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(ROOT, "build/release/src/shell/zarnik"))
    parser.add_argument("--data", default=os.path.join(ROOT, "data"))
    parser.add_argument("--runs", type=int, default=40)
    args = parser.parse_args()
    if not os.access(args.binary, os.X_OK):
        sys.exit(f"startup.py: no planner at {args.binary} (build it with ./run.sh or give --binary)")
    ensure_dialog()
    planner = [os.path.abspath(args.binary)]
    dialog = ["dialog", "--msgbox", "Ready to plan your running program.", "8", "44"]
    times = {"planner": [], "dialog": []}
    memory = {"planner": [], "dialog": []}
    with tempfile.TemporaryDirectory(prefix="zarnik-startup-") as folder:
        for name in ("zarnik.scr", "zarnik.def", "zarnik.hlp"):
            shutil.copy(os.path.join(args.data, name), folder)
        # One run of each first, so that both start from warm file caches.
        time_one(planner, folder)
        time_one(dialog, folder)
        for _ in range(args.runs):
            for name, command in (("planner", planner), ("dialog", dialog)):
                seconds, used = time_one(command, folder)
                times[name].append(seconds)
                memory[name].append(used)
    for name in ("planner", "dialog"):
        ms = [t * 1000 for t in times[name]]
        rss, anon, file_pages, libraries = (statistics.median(m[i] for m in memory[name])
                                            for i in range(4))
        print(f"{name:8} exec to drawn screen: median {statistics.median(ms):6.2f} ms "
              f"(min {min(ms):.2f}, max {max(ms):.2f}); resident {rss / 1024:.1f} MB "
              f"({anon / 1024:.1f} MB anonymous, {file_pages / 1024:.1f} MB file pages), "
              f"{libraries:.0f} shared objects")
    ratio = statistics.median(times["planner"]) / statistics.median(times["dialog"])
    print(f"ratio planner / dialog: {ratio:.2f} over {args.runs} interleaved runs")


if __name__ == "__main__":
    main()
