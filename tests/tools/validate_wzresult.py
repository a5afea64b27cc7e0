#!/usr/bin/python3
"""Checks wzresult.json files against docs/wzresult.schema.json.

usage: validate_wzresult.py SCHEMA FILE...

Each file must be UTF-8 without a byte-order mark and a document that the
schema accepts. Prints one line per fault and exits 1 when there is any.
"""
import json
import sys

import jsonschema


def faults(validator, path):
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"\xef\xbb\xbf"):
        return ["starts with a byte-order mark"]
    try:
        document = json.loads(data.decode("utf-8"))
    except (UnicodeDecodeError, ValueError) as error:
        return [f"not a JSON document in UTF-8: {error}"]
    return [f"{'/'.join(map(str, e.absolute_path)) or '(document)'}: {e.message}"
            for e in validator.iter_errors(document)]


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    found = False
    for path in sys.argv[2:]:
        for fault in faults(validator, path):
            print(f"{path}: {fault}")
            found = True
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
