// The export-table reader and the module view (image check, version
// resource) on arbitrary files: every read stays inside them, and a
// version resource that is found lies wholly inside the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/module_info_record.h"
#include "files/module_view.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy, so that a read past the end is caught.
    std::vector<std::uint8_t> bytes(data, data + size);
    PeFile file{bytes.data(), bytes.size()};
    ModuleInfoRecord record;
    if (find_module_info_record(file, &record) == RecordLookup::found) {
        read_record_narrow_text(file, record, 498);
        read_record_wide_text(file, record, 4096);
    }
    check_module_image(file);
    const std::uint8_t* resource = nullptr;
    std::size_t length = 0;
    if (find_version_resource(file, &resource, &length) == VersionLookup::found) {
        if (resource < file.bytes || length > file.size || resource + length > file.bytes + file.size)
            __builtin_trap();
        version_block_of(resource, length);
    }
    return 0;
}
