#pragma once

#include <string>

#include "../../json/json_value.h"
#include "machine_identity.h"

// The version of the document's shape, its "schema" member.
inline constexpr int JSON_SCHEMA_VERSION = 1;

// "schema", "tool", "created" and "wow64": what the report's header says.
Json json_header(const char* tool_version, bool x64_program, const std::string& created, bool wow64);

// identity=1: {"name", "id"}; no "name" where it is not shown (redact=1).
Json machine_json(const MachineIdentity& identity);
