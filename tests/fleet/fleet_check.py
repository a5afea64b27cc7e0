#!/usr/bin/env python3
"""The fleet recipe of docs/fleet.md, checked against the reports themselves.

    fleet_check.py sqlite|postgresql WZCOMPARE WORK_DIR FLEET_MD

WORK_DIR holds reports/ and reports.changes.json (make_fleet.py). Runs
wzcompare --table over reports/, loads the table and runs the page's
queries in the engine (PostgreSQL: the server that the PG* variables name),
and compares each answer with the same question computed here straight
from the JSON reports. Then checks that wzcompare --baseline names exactly
the machines and the changes that make_fleet.py made.
"""
import csv
import io
import json
import os
import re
import subprocess
import sys

BASELINE_FILE = "reports/good.json"
BASELINE = "GOOD-PC"  # its machine, which names it in the table and in --baseline
QUESTIONS = ["older", "versions", "trouble", "product", "crashes", "baseline"]
PRODUCT = "Fabrikam Runtime"


def recipe_blocks(page):
    blocks = {}
    for body in re.findall(r"```sql\n(.*?)```", page, re.S):
        first, _, rest = body.partition("\n")
        name = re.fullmatch(r"-- recipe: (\S+)", first)
        if name:
            blocks[name.group(1)] = rest
    return blocks


def numbers(version):
    if version is None or not re.fullmatch(r"\d+\.\d+\.\d+\.\d+", version):
        return None
    return tuple(int(p) for p in version.split("."))


def state_text(state):
    if state is None:
        return "unknown"
    text = "started" if state["started"] else "not started"
    if state["problem"] is not None:
        text += ", problem %d" % state["problem"]
        if state["problem_name"]:
            text += " (%s)" % state["problem_name"]
    return text


def printed_id(hardware_id):
    return hardware_id.replace("&", " ").replace("\\", " ")


def machine_of(doc, file_name):
    """What names a report: its machine where it carries one, else its file."""
    return (doc.get("machine") or {}).get("name") or "reports/" + file_name


def load_reports(work):
    """Each report under the name of its machine, and the machine of each file."""
    reports, machines = {}, {}
    for name in sorted(os.listdir(os.path.join(work, "reports"))):
        with open(os.path.join(work, "reports", name), encoding="utf-8") as f:
            doc = json.load(f)
        machines[name] = machine_of(doc, name)
        reports[machines[name]] = doc
    return reports, machines


def is_net(path):
    return path.lower().endswith("\\net.dll")


def facts(doc):
    """The rows' facts that the baseline question compares, straight from the JSON."""
    rows = set()

    def file_facts(f):
        if f is None:
            return (None,) * 6
        outcome = "not_found" if not f["found"] else "not_readable" if f.get("readable") is False else \
            "module" if f["module"] else "not_a_module"
        module = outcome == "module"
        return (f["path"], outcome, f["file_version"] if module else None,
                f["module_info_version"] if module else None, f["build"] if module else None, f.get("sha256"))

    for f in doc["files"]:
        rows.add((f["part"],) + file_facts(f) + (None, None, None, None, None))
    for entry in doc["devices"]:
        for m in entry["matches"]:
            d = m["details"]
            package = (d or {}).get("package") or {}
            rows.add(("devices",) + file_facts(d and d["file"]) +
                     (None, printed_id(m["hardware_id"]), m["description"],
                      state_text(d["state"]) if d else None, package.get("version")))
    for p in doc.get("problem_devices") or []:
        d = p["details"]
        package = d.get("package") or {}
        rows.add(("problem_devices",) + file_facts(d["file"]) +
                 (None, printed_id(p["hardware_id"]), p["description"], state_text(d["state"]), package.get("version")))
    for p in doc.get("programs") or []:
        rows.add(("programs", p["folder"], None, p["version"], None, None, None, None, None, p["publisher"],
                  p["source"], None))
    for c in (doc.get("crashes") or {}).get("reports", []):
        rows.add(("crashes", c["program_path"], None, c["fault_module_version"], None, None, None, None, None,
                  "%s %s" % (c["program"] or "unknown", c["program_version"] or "unknown"),
                  exception_text(c), None))
    return rows


def exception_text(c):
    """The exception as the text report words it."""
    text = c["exception_code"] or ""
    if text and c["exception_name"]:
        text += " (%s)" % c["exception_name"]
    if c["exception_type"]:
        text += (", " if text else "") + c["exception_type"]
    return text or None


def direct_answers(reports):
    older, versions, trouble, product, crashes = [], {}, {}, [], {}
    for machine, doc in reports.items():
        for c in (doc.get("crashes") or {}).get("reports", []):
            module = c["fault_module"].lower() if c["fault_module"] is not None else None
            crashes.setdefault((module, c["fault_module_version"]), []).append(machine)
        for p in doc.get("programs") or []:
            if p["name"].lower() == PRODUCT.lower():
                n = numbers(p["version"])
                if n is None or n < (2, 5, 0, 0):
                    product.append((machine, p["version"]))
        for f in doc["files"]:
            if f["part"] != "files" or not is_net(f["path"]):
                continue
            n = numbers(f["file_version"]) if f["module"] else None
            if n is None or n < (3, 4, 2, 10):
                older.append((machine, f["file_version"] if f["module"] else None))
            if f["module"]:
                versions.setdefault(f["file_version"], set()).add(machine)
        for p in doc.get("problem_devices") or []:
            package = p["details"].get("package") or {}
            key = (printed_id(p["hardware_id"]), p["description"], state_text(p["details"]["state"]),
                   package.get("version"))
            trouble.setdefault(key, set()).add(machine)
    good = facts(reports[BASELINE])
    baseline = [(m,) for m, doc in reports.items() if m != BASELINE and facts(doc) != good]
    return {
        "older": older,
        "versions": [(v, len(m)) for v, m in versions.items()],
        "trouble": [k + (len(m),) for k, m in trouble.items()],
        "product": product,
        "crashes": [k + (len(m), len(set(m))) for k, m in crashes.items()],
        "baseline": baseline,
    }


def as_text(rows):
    """Rows as the engines' CSV gives them: every value a text, none empty."""
    return sorted(tuple("" if v is None else str(v) for v in row) for row in rows)


def run_sqlite(work, blocks):
    script = blocks["schema"] + blocks["load-sqlite"] + ".mode csv\n.headers off\n"
    for q in QUESTIONS:
        script += ".once answer_%s.csv\n%s" % (q, blocks[q])
    if os.path.exists(os.path.join(work, "fleet.db")):
        os.remove(os.path.join(work, "fleet.db"))
    subprocess.run(["sqlite3", "-bail", "fleet.db"], input=script, text=True, cwd=work, check=True)
    answers = {}
    for q in QUESTIONS:
        with open(os.path.join(work, "answer_%s.csv" % q), newline="", encoding="utf-8") as f:
            answers[q] = list(csv.reader(f))
    return answers


def run_postgresql(work, blocks):
    psql = ["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1"]
    load = "DROP TABLE IF EXISTS fleet;\n" + blocks["schema"] + blocks["load-postgresql"]
    subprocess.run(psql, input=load, text=True, cwd=work, check=True)
    answers = {}
    for q in QUESTIONS:
        out = subprocess.run(psql + ["--csv", "-t"], input=blocks[q], text=True, cwd=work, check=True,
                             capture_output=True).stdout
        answers[q] = list(csv.reader(io.StringIO(out)))
    return answers


def check_baseline(wzcompare, work, reports, machines, manifest, expected_machines):
    """wzcompare --baseline names exactly what make_fleet.py varied."""
    run = subprocess.run([wzcompare, "--baseline", BASELINE_FILE, "--json", "reports"], cwd=work, capture_output=True)
    problems = []
    if run.returncode != 1:
        problems.append("--baseline exit %d: %s" % (run.returncode, run.stderr.decode()))
    doc = json.loads(run.stdout)
    found = {r["name"]: r["changes"] for r in doc["different"]}
    if sorted(found) != sorted(m for (m,) in expected_machines):
        problems.append("--baseline names %s, the reports differ in %s" % (sorted(found), expected_machines))
    # The baseline lies in the folder it is compared with: its own file is skipped, not counted equal.
    if (doc["equal_count"] + doc["different_count"] != len(reports) - 1 or doc.get("skipped_count") != 1
            or doc["not_read"]):
        problems.append("--baseline counts %s" % {k: doc.get(k) for k in ("equal_count", "different_count",
                                                                           "skipped_count", "not_read")})
    # A machine's name comes with the file it was read from.
    misnamed = [(r["name"], r.get("file")) for r in doc["different"]
                if machines.get(os.path.basename(r.get("file") or "")) != r["name"]]
    if doc.get("baseline_file") != BASELINE_FILE or misnamed:
        problems.append("--baseline names files %s, baseline %s" % (misnamed[:5], doc.get("baseline_file")))
    good = reports[BASELINE]
    net = next(f for f in good["files"] if is_net(f["path"]))
    core = next(f for f in good["files"] if f["path"].lower().endswith("\\core.dll"))

    def order(old, new):
        if numbers(old) is None or numbers(new) is None or numbers(old) == numbers(new):
            return None
        return "older" if numbers(new) < numbers(old) else "newer"

    good_product = next(p for p in good["programs"] if p["name"] == PRODUCT)

    for name, varied in manifest.items():
        machine = machines[name]
        want = set()
        if varied["net.dll"] is None:
            want |= {("files", net["path"], "", None), ("files", net["path"], "sha256", None),
                     ("folders", net["path"], "", None)}
        elif varied["net.dll"] != net["file_version"]:
            o = order(net["file_version"], varied["net.dll"])
            want |= {(part, net["path"], "file version", (net["file_version"], varied["net.dll"], o))
                     for part in ("files", "folders")}
        info = varied.get("core.dll module_info_version")
        if info and info != core["module_info_version"]:
            o = order(core["module_info_version"], info)
            want |= {(part, core["path"], "module-info version", (core["module_info_version"], info, o))
                     for part in ("files", "folders")}
        if PRODUCT in varied:
            version, subject = varied[PRODUCT], PRODUCT + " (machine64)"
            if version is None:
                want.add(("programs", subject, "", None))
            elif version != good_product["version"]:
                want.add(("programs", subject, "version", (good_product["version"], version,
                                                           order(good_product["version"], version))))
        for subject in varied.get("crashes", []):
            want.add(("crashes", subject, "", None))
        for hardware_id, version in varied["driver versions"].items():
            if version is not None:
                want.add(("problem_devices", printed_id(hardware_id), "version", ("unknown", version, None)))
        got = set()
        for c in found.get(machine, []):
            values = (c["old"], c["new"], c.get("order")) if c["field"] in ("file version", "module-info version",
                                                                            "version") else None
            got.add((c["section"], c["subject"], c["field"], values))
        if got != want:
            problems.append("%s: --baseline gave %s, the changes made were %s" % (machine, sorted(got, key=str),
                                                                                  sorted(want, key=str)))
    return problems


def main():
    engine, wzcompare, work, page_path = sys.argv[1:5]
    wzcompare = os.path.abspath(wzcompare)
    with open(page_path, encoding="utf-8") as f:
        blocks = recipe_blocks(f.read())
    table = subprocess.run([wzcompare, "--table", "reports"], cwd=work, capture_output=True)
    if table.returncode != 0:
        sys.exit("wzcompare --table gave %d: %s" % (table.returncode, table.stderr.decode()))
    with open(os.path.join(work, "fleet.csv"), "wb") as f:
        f.write(table.stdout)
    answers = run_sqlite(work, blocks) if engine == "sqlite" else run_postgresql(work, blocks)
    reports, machines = load_reports(work)
    direct = direct_answers(reports)
    problems = []
    for q in QUESTIONS:
        if as_text(answers[q]) != as_text(direct[q]):
            problems.append("%s: %s answers %s, the reports say %s" % (q, engine, as_text(answers[q]),
                                                                     as_text(direct[q])))
        elif not direct[q]:
            problems.append("%s: the reports give no answer to check" % q)
    with open(os.path.join(work, "reports.changes.json"), encoding="utf-8") as f:
        manifest = json.load(f)
    problems += check_baseline(wzcompare, work, reports, machines, manifest, direct["baseline"])
    for p in problems:
        print("FAIL:", p[:3000])
    print("%s: %d reports, %d table rows; %s" % (engine, len(reports), table.stdout.count(b"\r\n") - 1,
                                                "all answers equal the direct computation" if not problems else
                                                "%d problems" % len(problems)))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
