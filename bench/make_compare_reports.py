#!/usr/bin/env python3
"""Writes two text reports of about SIZE MB each, full of file lines as a
large machine's [folders] scan gives them (the second with every 1,000th
module's version raised and a few names in other letter case), in code page
1252 with some names beyond ASCII: the input of bench/compare_peak.sh.

    make_compare_reports.py OUT_DIR [SIZE_MB]
"""
import os
import sys

HEAD = ("VO Deze v1.0.3.1\r\n\r\nCreated  : 2026-12-13 04:08\r\n\r\n"
        "System details\r\n\r\nCode page: ANSI 1252, OEM 850\r\n\r\nFile info\r\n\r\n"
        "C:\\windows\\system32\\kernel32.dll   \t10.0.19041.1 : 10.0.19041.1 (WinBuild.160101.0800) : unknown [R]\r\n"
        "\r\nFolder info\r\n\r\n")


def field(name):
    return name + " " * max(0, 35 - len(name)) + "\t"


def write(path, size, newer):
    with open(path, "wb") as out:
        out.write(HEAD.encode("cp1252"))
        written, i = 0, 0
        while written < size:
            vendor, app = i // 5000, (i // 100) % 50
            name = "C:\\Program Files\\Vendor %d\\Applicätion %d\\module_%d.dll" % (vendor, app, i)
            if newer and i % 997 == 0:
                name = name.upper()
            build = i % 30000 + (1 if newer and i % 1000 == 0 else 0)
            line = field(name) + "10.0.19041.%d : 10.0.19041.%d : unknown [R]\r\n" % (build, build)
            data = line.encode("cp1252")
            out.write(data)
            written += len(data)
            i += 1
        out.write(b"\r\n")


def main():
    out_dir = sys.argv[1]
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    os.makedirs(out_dir, exist_ok=True)
    write(os.path.join(out_dir, "old.txt"), size * 1000 * 1000, False)
    write(os.path.join(out_dir, "new.txt"), size * 1000 * 1000, True)


if __name__ == "__main__":
    main()
