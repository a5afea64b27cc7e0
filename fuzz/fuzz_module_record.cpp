// The export-table reader on arbitrary files: every read stays inside them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/module_info_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy, so that a read past the end is caught.
    std::vector<std::uint8_t> bytes(data, data + size);
    PeFile file{bytes.data(), bytes.size()};
    ModuleInfoRecord record;
    if (find_module_info_record(file, &record) == RecordLookup::found) {
        read_record_narrow_text(file, record, 498);
        read_record_wide_text(file, record, 4096);
    }
    return 0;
}
