#pragma once

#include <string>

#include "../../modules/dependency_closure.h"

// The phrases of the "Dependency info" section, from the closure's facts.
// The program prints them, and the comparer rebuilds them from a JSON
// report's members, so that both reports of a run read back alike. Texts
// are UTF-8.

// How a module was found: "application folder", "known DLL, for
// api-ms-win-core-synch-l1-2-0.dll", "PATH, delay".
std::string dependency_found_text(const std::string& found_by, const std::string& api_set, bool delay);

// What is missing, after "missing    : ": "dep_absent.dll, imported by
// app.exe; searched C:\app, C:\Windows\system32", "CoreInitEx in core.dll,
// imported by app.exe", "ordinal 7 in core.dll (delay), imported by app.exe".
// A damaged import table is no missing thing: see dependency_damage_text.
std::string dependency_missing_text(const MissingImport& missing);

// "the import table of app.exe: a name outside the file".
std::string dependency_damage_text(const MissingImport& missing);

// "yes", or "no: " and the one sentence that says why.
std::string dependency_start_text(const DependencyClosure& closure);

// A file of the other machine: its path and its machine ("x64"), or "not a
// module" for a file that is no image.
std::string passed_over_text(const PassedOver& file);

// Names the JSON report gives the closure's facts.
const char* missing_kind_key(MissingKind kind);
bool missing_kind_of_key(const std::string& key, MissingKind* kind);
