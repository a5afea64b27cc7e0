// The configuration reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "config/run_config.h"

namespace {

// Pairs stay in step, and so do the exact texts with their code-page forms,
// whatever the input.
void check_lists_in_step(const RunConfig& c) {
    if (c.folder_paths.count != c.folder_masks.count) __builtin_trap();
    if (c.device_ids.count != c.device_options.count) __builtin_trap();
    if (c.exact.folder_paths.size() != static_cast<std::size_t>(c.folder_paths.count) ||
        c.exact.folder_masks.size() != static_cast<std::size_t>(c.folder_masks.count) ||
        c.exact.files.size() != static_cast<std::size_t>(c.files.count) ||
        c.exact.excluded_folders.size() != static_cast<std::size_t>(c.excluded_folders.count))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::FILE* stream = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    if (!stream) return 0;
    RunConfig config;
    read_config(&config, stream);
    std::fclose(stream);
    check_lists_in_step(config);
    free_config(&config);
    // The same bytes as the UTF-16 text of a marked file.
    WideText text;
    for (std::size_t i = 0; i + 1 < size; i += 2) text += static_cast<WideChar>(data[i] | (data[i + 1] << 8));
    RunConfig wide;
    read_config_wide(&wide, text);
    check_lists_in_step(wide);
    free_config(&wide);
    return 0;
}
