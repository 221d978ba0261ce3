#!/usr/bin/env python3
"""Lists the functions of the planner that a start runs up to the drawn menu, for the link.

The link places these functions side by side (src/shell/CMakeLists.txt), so that a start reads a
few pages of the program's code instead of pages from all over it. Runs the Release build under
callgrind on a pty of 80 x 25, as bench/startup.py times it, takes the instructions run once the
menu is drawn and writes the names of the functions holding them, in the order of their
addresses. Run it again when start-up memory has grown (bench/startup.py tells).

    bench/start_up_functions.py [--binary build/release/src/shell/zarnik]
"""

import argparse
import bisect
import os
import re
import shutil
import subprocess
import sys
import tempfile

import startup

OUT = os.path.join(startup.ROOT, "src", "shell", "start_up_functions.txt")
HEADER = """\
# The functions a start of the planner runs up to the drawn menu, by their linkage names;
# written by bench/start_up_functions.py. The link places them together. A name no longer in
# the program is passed over; a function missing from here is only placed elsewhere.
"""


def function_symbols(binary):
    """The program's functions as (start, size, linkage name), by address."""
    listing = subprocess.run(["nm", "--defined-only", "--print-size", binary], check=True,
                             capture_output=True, text=True).stdout
    symbols = []
    for line in listing.splitlines():
        parts = line.split()
        if len(parts) == 4 and parts[2] in "tTwW":
            symbols.append((int(parts[0], 16), int(parts[1], 16), parts[3]))
    return sorted(symbols)


def addresses_run(profile, binary):
    """The addresses of the instructions of `binary` that the callgrind profile counted."""
    addresses = set()
    in_binary = False
    for line in open(profile):
        if line.startswith("ob="):
            in_binary = os.path.realpath(line[3:].strip()) == os.path.realpath(binary)
        elif in_binary:
            match = re.match(r"(0x[0-9a-f]+) ", line)
            if match:
                addresses.add(int(match.group(1), 16))
    return addresses


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary",
                        default=os.path.join(startup.ROOT, "build/release/src/shell/zarnik"))
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    if not os.access(binary, os.X_OK):
        sys.exit(f"start_up_functions.py: no planner at {binary}")
    if not shutil.which("valgrind"):
        subprocess.run([os.path.join(startup.ROOT, "tools", "ensure-deps.sh"), "bench"], check=True)
    with tempfile.TemporaryDirectory(prefix="zarnik-start-up-") as folder:
        for name in ("zarnik.scr", "zarnik.def", "zarnik.hlp"):
            shutil.copy(os.path.join(startup.ROOT, "data", name), folder)
        profile = os.path.join(folder, "callgrind.out")
        # valgrind's own words go to a file: the pty's first bytes are then the drawn menu.
        command = ["valgrind", "--tool=callgrind", "--dump-instr=yes", "--compress-pos=no",
                   "--compress-strings=no", f"--callgrind-out-file={profile}",
                   f"--log-file={os.path.join(folder, 'valgrind.log')}", binary]

        def dump(process):
            subprocess.run(["callgrind_control", "--dump", str(process.pid)], check=True,
                           capture_output=True)

        # Under valgrind a start takes a second or more, with pauses of its own.
        startup.time_one(command, folder, quiet_seconds=3.0, at_rest=dump)
        dumps = [f for f in os.listdir(folder) if f.startswith("callgrind.out.")]
        if not dumps:
            sys.exit("start_up_functions.py: callgrind wrote no profile")
        addresses = addresses_run(os.path.join(folder, sorted(dumps)[0]), binary)
    symbols = function_symbols(binary)
    starts = [start for start, _, _ in symbols]
    names = {}
    for address in sorted(addresses):
        i = bisect.bisect_right(starts, address) - 1
        if i >= 0 and address < symbols[i][0] + symbols[i][1]:
            names.setdefault(symbols[i][2], None)
    with open(OUT, "w") as out:
        out.write(HEADER)
        out.writelines(name + "\n" for name in names)
    print(f"{len(names)} functions written to {os.path.relpath(OUT, startup.ROOT)}")


if __name__ == "__main__":
    main()
