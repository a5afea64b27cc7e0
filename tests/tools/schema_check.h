#pragma once

// Checks wzresult.json files against docs/wzresult.schema.json with
// tests/tools/validate_wzresult.py (Debian's python3-jsonschema). The test
// target defines WZINFO_SOURCE_DIR.

#include <cstdio>
#include <string>
#include <vector>

// "" when every file is a schema-valid document in UTF-8 without a
// byte-order mark; else the checker's list of faults.
inline std::string schema_faults(const std::vector<std::string>& files) {
    std::string command = "/usr/bin/python3 '" WZINFO_SOURCE_DIR "/tests/tools/validate_wzresult.py' '" WZINFO_SOURCE_DIR
                          "/docs/wzresult.schema.json'";
    for (const std::string& file : files) command += " '" + file + "'";
    command += " 2>&1";
    std::string out;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "the schema check could not be started";
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    int status = pclose(pipe);
    if (status != 0 && out.empty()) return "the schema check failed without a word (status " + std::to_string(status) + ")";
    return status == 0 ? "" : out;
}
