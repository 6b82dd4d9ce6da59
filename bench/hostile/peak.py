#!/usr/bin/env python3
"""Runs a command and samples the resident memory of its whole process tree every 20 ms.

Prints one line: seconds, peak resident MB of the tree, and the command's first output line.
A command that passes CAP_MB or CAP_SECONDS is killed with its tree (so a run against an
unbounded build cannot take the machine down) and its line says so.
Usage: peak.py CAP_MB CAP_SECONDS command…
"""
import os
import signal
import subprocess
import sys
import time


def children():
    tree = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            tree.setdefault(int(fields[1]), []).append(int(entry))
        except OSError:
            pass
    return tree


def resident_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def tree_kb(root):
    tree = children()
    total, stack = 0, [root]
    while stack:
        pid = stack.pop()
        total += resident_kb(pid)
        stack.extend(tree.get(pid, []))
    return total


cap_mb, cap_seconds, command = int(sys.argv[1]), float(sys.argv[2]), sys.argv[3:]
start = time.monotonic()
process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                           start_new_session=True, text=True)
peak, stopped = 0, ""
while process.poll() is None:
    peak = max(peak, tree_kb(process.pid))
    elapsed = time.monotonic() - start
    if peak > cap_mb * 1024 or elapsed > cap_seconds:
        stopped = f"stopped at {peak // 1024} MB" if peak > cap_mb * 1024 else f"stopped after {elapsed:.0f} s"
        os.killpg(process.pid, signal.SIGKILL)
        break
    time.sleep(0.02)
output = process.communicate()[0].strip().splitlines()
elapsed = time.monotonic() - start
print(f"{elapsed:.2f}\t{peak / 1024:.0f}\t{stopped or (output[0] if output else 'no output')}")
