#!/usr/bin/env python3
"""Compares the import and export tables this project reads with pefile's.

usage: check_module_tables.py DUMP_PROGRAM FOLDER...

Every .dll and .exe of the folders is read by both; the lists of imported
functions (by DLL, delay or not, name or ordinal) and of exported ones
(ordinal, name, forwarder) must be the same. pefile is Debian's
python3-pefile, written without this project's code.
"""
import os
import subprocess
import sys

import pefile


def pefile_lines(path):
    pe = pefile.PE(path)
    lines = []
    for kind, attribute in (("static", "DIRECTORY_ENTRY_IMPORT"), ("delay", "DIRECTORY_ENTRY_DELAY_IMPORT")):
        for entry in getattr(pe, attribute, []):
            dll = entry.dll.decode().lower()
            for symbol in entry.imports:
                name = symbol.name.decode() if symbol.name else "#%d" % symbol.ordinal
                lines.append("import %s %s %s" % (dll, kind, name))
    export = getattr(pe, "DIRECTORY_ENTRY_EXPORT", None)
    for symbol in export.symbols if export else []:
        if symbol.address == 0 and not symbol.forwarder:
            continue
        name = symbol.name.decode() if symbol.name else "-"
        forwarder = symbol.forwarder.decode() if symbol.forwarder else "-"
        lines.append("export #%d %s %s" % (symbol.ordinal, name, forwarder))
    return sorted(lines)


def our_lines(dump, path):
    output = subprocess.run([dump, path], capture_output=True, text=True, check=True).stdout.splitlines()
    if output[0] != "file %s none" % path:
        sys.exit("%s: read with a problem: %s" % (path, output[0]))
    return sorted(output[1:])


def main():
    dump, folders = sys.argv[1], sys.argv[2:]
    checked = 0
    failed = False
    for folder in folders:
        for name in sorted(os.listdir(folder)):
            if not name.endswith((".dll", ".exe")):
                continue
            path = os.path.join(folder, name)
            ours, theirs = our_lines(dump, path), pefile_lines(path)
            checked += 1
            if ours != theirs:
                failed = True
                print("%s differs:\n  ours:   %s\n  pefile: %s" % (path, ours, theirs))
    print("%d modules compared" % checked)
    if failed or checked == 0:
        sys.exit(1)


if __name__ == "__main__":
    main()
