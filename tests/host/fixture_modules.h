#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "files/module_info_record.h"

// The bytes of a fixture module of one Windows build ("win32", "win64").
inline std::string fixture_module(const std::string& arch, const std::string& name) {
    std::ifstream in(std::string(WZINFO_BUILD_DIR) + "/" + arch + "/fixtures/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline PeFile pe_of(const std::string& bytes) {
    return PeFile{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}
