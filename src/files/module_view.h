#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "module_info_record.h"

// What one view of a file's bytes can settle about a report line without
// the platform's own loader: whether the file is a module, and its version
// resource. Where the bytes leave room for doubt the answer is "unsure", and
// the caller asks the platform as before, so no answer ever differs from it.

enum class ImageCheck {
    module,      // "MZ" and a whole PE signature and file header inside the file
    not_module,  // no "MZ", or no "PE\0\0" where e_lfanew points inside the file
    unsure,      // anything between (a cut header, e_lfanew outside the file)
};

ImageCheck check_module_image(PeFile file);

enum class VersionLookup {
    found,   // the one version resource, wholly in a section's raw data
    none,    // the module has no resources or none of type 16 with name 1
    unsure,  // several languages, an MUI resource, a damaged directory
};

// The version resource (type RT_VERSION, name 1) of a module, as the
// platform's version call picks it, when there is only one to pick.
VersionLookup find_version_resource(PeFile file, const std::uint8_t** data, std::size_t* size);

// The block the platform's version call hands back for a resource of that
// size: the resource, room for as much again and four bytes, and "FE2X"
// right behind the block's own length when it fits.
std::vector<unsigned char> version_block_of(const std::uint8_t* data, std::size_t size);
