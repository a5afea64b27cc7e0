#pragma once

#include <string>
#include <string_view>

// A file name in UTF-8 in upper case as the platform compares file names
// (text/upper_case.h): two paths that differ only in case name one file.
// Bytes that are no UTF-8 stay as they are.
std::string name_in_upper_case(std::string_view utf8);
