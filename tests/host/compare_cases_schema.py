#!/usr/bin/env python3
"""The JSON reports among the comparison cases have the documented shape, so
the reader is tested on what wzinfo writes.
   compare_cases_schema.py SCHEMA CASES_DIR"""
import json
import pathlib
import sys

import jsonschema

schema = json.loads(pathlib.Path(sys.argv[1]).read_text())
failed = False
for case in sorted(pathlib.Path(sys.argv[2]).glob("*.test")):
    # Bytes: a text report keeps the code page it was written in.
    text = case.read_bytes()
    for mark, end in ((b"-- old --\n", b"-- new --\n"), (b"-- new --\n", b"-- changes --\n")):
        report = text[text.index(mark) + len(mark):text.index(end)]
        if not report.lstrip().startswith(b"{"):
            continue
        try:
            jsonschema.validate(json.loads(report), schema, cls=jsonschema.Draft202012Validator)
        except (ValueError, jsonschema.ValidationError) as error:
            print(f"{case.name} {mark.strip().decode()}: {error}")
            failed = True
sys.exit(1 if failed else 0)
