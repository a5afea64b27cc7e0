#!/usr/bin/env python3
"""Runs a shell command and prints its wall time, one Windows program's own
peak memory and that program's own processor time (user and system):
"<ms> <peak KiB> <cpu ms>".

    own_peak.py NAME 'COMMAND'

`wine X` starts X as a detached grandchild (of start.exe, under a .bin name),
so neither the launcher's rusage nor /usr/bin/time sees it. This process
makes itself a child subreaper: every orphaned descendant is handed to it,
and reaping each one alone with wait4 gives that process's own ru_maxrss
(its peak resident set, the VmHWM it had, and its processor time). Before reaping, an exited
process's /proc/PID/comm still names it; Wine names its processes after
the program. The wineserver must already run (a persistent one), or it
would be a descendant that never ends. The time runs until COMMAND ends
(for a pipe, when the program's output is closed).
"""
import ctypes
import os
import sys
import time

PR_SET_CHILD_SUBREAPER = 36


def main():
    name, command = sys.argv[1][:15], sys.argv[2]  # comm holds 15 bytes
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        sys.exit("prctl(PR_SET_CHILD_SUBREAPER) failed")
    start = time.monotonic_ns()
    shell = os.posix_spawn("/bin/sh", ["sh", "-c", command], os.environ)
    elapsed_ms = None
    peak_kib = None
    cpu_ms = None
    while elapsed_ms is None or peak_kib is None:
        try:
            info = os.waitid(os.P_ALL, 0, os.WEXITED | os.WNOWAIT)
        except ChildProcessError:
            break
        try:
            with open(f"/proc/{info.si_pid}/comm") as f:
                comm = f.read().strip()
        except OSError:
            comm = ""
        _, _, usage = os.wait4(info.si_pid, 0)
        if info.si_pid == shell:
            elapsed_ms = (time.monotonic_ns() - start) // 1_000_000
        if comm == name:
            peak_kib = usage.ru_maxrss
            cpu_ms = round((usage.ru_utime + usage.ru_stime) * 1000)
    if elapsed_ms is None or peak_kib is None:
        sys.exit(f"no process named {name} ended (or the command did not)")
    print(elapsed_ms, peak_kib, cpu_ms)


main()
