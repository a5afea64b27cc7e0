#!/usr/bin/env python3
"""Many machines' JSON reports made from the JSON report of one real run.

    make_fleet.py BASE_JSON OUT_DIR COUNT [--files N] [--seed S]

OUT_DIR gets good.json (the base, unchanged: the known-good machine
GOOD-PC) and pc0001.json ... one per machine (PC0001 ...), each naming its
machine as identity=1 does, with an identifier of its own, and the base
with some facts varied the way a fleet varies: net.dll at another version or missing, core.dll's
module-info version, the driver version of each device in trouble, and a
few crash reports (crashes=1) of a handful of modules and versions. With
--files N, every report holds N file lines: the base's folder hits and
copies of them under other names, as a large machine's scan gives.
OUT_DIR.changes.json beside OUT_DIR says what was varied on each machine, so that a
test can check that a comparison finds exactly that.
"""
import argparse
import copy
import json
import os
import random
import uuid

NET_VERSIONS = ["3.4.2.10", "3.4.10.0", "3.4.1.7", "3.4.2.9", "3.4.2.11", "2.9.0.0", "10.0.0.0", "5.1.2600.0"]
CORE_INFO_VERSIONS = ["2.0.0.255", "2.0.0.256", "2.1.0.0"]
DRIVER_VERSIONS = [None, "1.0.0.0", "1.2.0.0", "10.0.19041.1", "10.0.19041.1000"]
PRODUCT = "Fabrikam Runtime"
PRODUCT_VERSIONS = [None, "2.5.0.0", "2.4.1.0", "2.5.0.3", "2.10.0.0", "2.5"]
# The faulting modules a fleet's crash reports name: the same module at
# several versions, one in two letter cases, one without a version.
CRASH_MODULES = [("core.dll", "3.4.1.7"), ("CORE.DLL", "3.4.1.7"), ("core.dll", "3.4.2.10"),
                 ("render.dll", "10.0.19041.3636"), ("net.dll", None), ("core.dll", "3.4.10.0")]


def numbers(version):
    return [int(part) for part in version.split(".")]


def ends_with(path, name):
    return path.lower().endswith("\\" + name)


def set_version(line, member, version):
    line[member] = version
    line[member + "_numbers"] = numbers(version)


def make_missing(line):
    """The [files] line of a file that is not there: its entry as listed."""
    return {"path": line["path"], "found": False, "module": False, "file_version": None, "file_version_string": None,
            "module_info_version": None, "build": None, "special_build": False, "special_build_text": None,
            "part": line["part"]}


def widen(doc, count):
    """Folder hits copied under other names until the report holds count file lines."""
    hits = [f for f in doc["files"] if f["part"] == "folders"]
    n = 0
    while len(doc["files"]) < count:
        line = copy.deepcopy(hits[n % len(hits)])
        folder, name = line["path"].rsplit("\\", 1)
        line["path"] = "%s\\lib%05d_%s" % (folder, n, name)
        doc["files"].append(line)
        n += 1


def with_identity(doc, name, rnd):
    """The machine's name and identifier, where identity=1 puts them: after the header."""
    named = {}
    for member, value in doc.items():
        if member == "machine":
            continue
        named[member] = value
        if member == "wow64":
            named["machine"] = {"name": name, "id": str(uuid.UUID(int=rnd.getrandbits(128)))}
    return named


def vary(base, rnd):
    doc = copy.deepcopy(base)
    varied = {}
    net_files = [f for f in doc["files"] if ends_with(f["path"], "net.dll")]
    if rnd.random() < 0.1:
        varied["net.dll"] = None
        doc["files"] = [make_missing(f) if f["part"] == "files" and ends_with(f["path"], "net.dll") else f
                        for f in doc["files"] if not (f["part"] == "folders" and ends_with(f["path"], "net.dll"))]
    else:
        version = rnd.choice(NET_VERSIONS)
        varied["net.dll"] = version
        for f in net_files:
            set_version(f, "file_version", version)
    if rnd.random() < 0.3:
        version = rnd.choice(CORE_INFO_VERSIONS)
        varied["core.dll module_info_version"] = version
        for f in doc["files"]:
            if ends_with(f["path"], "core.dll"):
                set_version(f, "module_info_version", version)
    varied["driver versions"] = {}
    for device in doc.get("problem_devices") or []:
        package = device["details"].get("package")
        if package is None:
            continue
        version = rnd.choice(DRIVER_VERSIONS)
        varied["driver versions"][device["hardware_id"]] = version
        package["version"] = version
        package.pop("version_numbers", None)
        if version is not None:
            package["version_numbers"] = numbers(version)
    if rnd.random() < 0.5:
        version = rnd.choice(PRODUCT_VERSIONS)
        varied[PRODUCT] = version
        doc["programs"] = [p for p in doc["programs"] if p["name"] != PRODUCT]
        if version is not None:
            doc["programs"].append(product(version))
    crashes = [crash_report(rnd, n) for n in range(rnd.choice([0, 0, 1, 2, 3]))]
    doc["crashes"] = crash_section(crashes)
    varied["crashes"] = ["%s %s" % (c["time"].replace("T", " ").replace("Z", " UTC"), c["program"]) for c in crashes]
    return doc, varied


def crash_report(rnd, n):
    """One crash as crashes=1 writes it, with an identifier of its own."""
    module, version = rnd.choice(CRASH_MODULES)
    return {"time": "2024-03-%02dT14:22:%02dZ" % (n + 1, rnd.randrange(60)), "event_time": 0,
            "event_type": "APPCRASH", "event_name": "Stopped working", "program": "app.exe",
            "program_version": "3.4.2.10", "program_path": "C:\\Program Files\\App\\app.exe",
            "program_title": None, "fault_module": module, "fault_module_version": version, "offset": "0x1A2B4",
            "exception_code": "0xC0000005", "exception_symbol": "STATUS_ACCESS_VIOLATION",
            "exception_name": "access violation", "exception_type": None,
            "report_id": str(uuid.UUID(int=rnd.getrandbits(128))), "store": "machine_archive",
            "folder": "C:\\ProgramData\\Microsoft\\Windows\\WER\\ReportArchive\\AppCrash_app.exe_%d" % n,
            "loaded_modules": [], "loaded_modules_left_out": 0, "fault_file_found_by": None, "fault_file": None}


def crash_section(reports):
    return {"programs": [], "reports": reports, "more_reports": 0, "damaged": [], "more_damaged": 0,
            "stores": []}


def product(version):
    """The product as installed=1 lists it, registered in the machine's 64-bit view."""
    return {"name": PRODUCT, "version": version, "publisher": "Fabrikam", "install_date": "20240105",
            "folder": "C:\\Program Files\\Fabrikam", "source": "machine64"}


def write_report(doc, path):
    """In wzinfo's own layout: a top-level member a line, a list's items a line each."""
    def compact(value):
        return json.dumps(value, separators=(",", ":"), ensure_ascii=False)

    members = []
    for name, value in doc.items():
        if isinstance(value, list) and value:
            members.append(compact(name) + ":[\n" + ",\n".join(compact(item) for item in value) + "]")
        else:
            members.append(compact(name) + ":" + compact(value))
    with open(path, "w", encoding="utf-8") as f:
        f.write("{" + ",\n".join(members) + "}\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("base")
    parser.add_argument("out")
    parser.add_argument("count", type=int)
    parser.add_argument("--files", type=int, default=0)
    parser.add_argument("--seed", type=int, default=30)
    args = parser.parse_args()
    with open(args.base, encoding="utf-8") as f:
        base = json.load(f)
    if args.files:
        widen(base, args.files)
    base["programs"] = [p for p in base.get("programs", []) if p["name"] != PRODUCT] + [product("2.5.0.0")]
    base["crashes"] = crash_section([])
    os.makedirs(args.out, exist_ok=True)
    rnd = random.Random(args.seed)
    write_report(with_identity(base, "GOOD-PC", rnd), os.path.join(args.out, "good.json"))
    manifest = {}
    for i in range(1, args.count + 1):
        doc, varied = vary(base, rnd)
        doc = with_identity(doc, "PC%04d" % i, rnd)
        name = "pc%04d.json" % i
        manifest[name] = varied
        write_report(doc, os.path.join(args.out, name))
    with open(os.path.join(args.out, "..", os.path.basename(os.path.normpath(args.out)) + ".changes.json"), "w") as f:
        json.dump(manifest, f, indent=1)


if __name__ == "__main__":
    main()
