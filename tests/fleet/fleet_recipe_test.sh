#!/usr/bin/env bash
# The fleet recipe (docs/fleet.md) in SQLite, on reports of real runs:
# both programs run under Wine with a module replaced by an older one
# between runs, --baseline names that change alone, and a thousand reports
# made from a run's JSON report answer the page's questions in sqlite3 as
# a computation straight over the reports does.
#   fleet_recipe_test.sh BUILD_DIR SOURCE_DIR [sqlite|postgresql]
set -euo pipefail
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd) engine=${3:-sqlite}
here=$source/tests/fleet
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$here/real_runs.sh" "$build" "$work/real"
python3 - "$build/wzcompare" "$work/real" <<'PY'
import json, subprocess, sys
wzcompare, real = sys.argv[1:3]
run = subprocess.run([wzcompare, "--baseline", "run1.json", "--json", "run2.json", "run2.txt"], cwd=real,
                     capture_output=True, text=True)
assert run.returncode == 1, (run.returncode, run.stderr)
doc = json.loads(run.stdout)
assert [r["name"] for r in doc["different"]] == ["run2.json", "run2.txt"], doc
for report in doc["different"]:
    subjects = {c["subject"] for c in report["changes"]}
    assert len(subjects) == 1 and subjects.pop().lower().endswith("\\mods\\net.dll"), report
    versions = [c for c in report["changes"] if c["field"] == "file version"]
    assert [(c["section"], c["old"], c["new"], c.get("order")) for c in versions] == [
        ("files", "5.1.2600.0", "1.0.0.0", "older"), ("folders", "5.1.2600.0", "1.0.0.0", "older")], versions
print("real runs: --baseline names net.dll's downgrade alone, in the JSON and the text report")
PY
python3 "$here/make_fleet.py" "$work/real/run1.json" "$work/reports" 1000
python3 "$here/fleet_check.py" "$engine" "$build/wzcompare" "$work" "$source/docs/fleet.md"
