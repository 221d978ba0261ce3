#!/usr/bin/env python3
"""Lists the functions of the planner that a start runs up to the drawn menu, for the link.

The link places these functions side by side (src/shell/CMakeLists.txt), so that a start reads a
few pages of the program's code instead of pages from all over it. Runs the Release build under
callgrind on a pty of 80 x 25, as bench/startup.py times it, and writes the names of the
program's functions run up to the drawn menu, in the order of their addresses. Run it again when
start-up memory has grown (bench/startup.py tells).

    bench/start_up_functions.py [--binary build/release/src/shell/zarnik]
"""

import argparse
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
    """The program's functions as (address, linkage name), by address."""
    listing = subprocess.run(["nm", "--defined-only", "--numeric-sort", binary], check=True,
                             capture_output=True, text=True).stdout
    return [(int(parts[0], 16), parts[2])
            for parts in (line.split() for line in listing.splitlines())
            if len(parts) == 3 and parts[1] in "tTwW"]


def functions_run(profile):
    """The linkage names of the functions that the callgrind profile counted, of any object:
    valgrind does not always name the program's own ("???")."""
    # A recursive call's level stands after the name: "f'2".
    return {re.sub(r"'[0-9]+$", "", line[3:].strip()) for line in open(profile)
            if line.startswith("fn=")}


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
        command = ["valgrind", "--tool=callgrind", "--demangle=no", "--compress-strings=no",
                   f"--callgrind-out-file={profile}",
                   f"--log-file={os.path.join(folder, 'valgrind.log')}", binary]

        def dump(process):
            subprocess.run(["callgrind_control", "--dump", str(process.pid)], check=True,
                           capture_output=True)

        # Under valgrind a start takes a second or more, with pauses of its own: the profile is
        # taken once the menu bar's last title is drawn (its hot letter in a colour of its own)
        # and all is quiet.
        startup.time_one(command, folder, quiet_seconds=3.0, at_rest=dump, drawn=b"uit")
        dumps = [f for f in os.listdir(folder) if f.startswith("callgrind.out.")]
        if not dumps:
            sys.exit("start_up_functions.py: callgrind wrote no profile")
        run = functions_run(os.path.join(folder, sorted(dumps)[0]))
    # Every name of a function run: the profile gives one where several stand for the same code
    # (a constructor's two), and the section holding it is named after either.
    symbols = function_symbols(binary)
    addresses = {address for address, name in symbols if name in run}
    names = dict.fromkeys(name for address, name in symbols if address in addresses)
    with open(OUT, "w") as out:
        out.write(HEADER)
        out.writelines(name + "\n" for name in names)
    print(f"{len(names)} functions written to {os.path.relpath(OUT, startup.ROOT)}")


if __name__ == "__main__":
    main()
