// The configuration reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "config/run_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::FILE* stream = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    if (!stream) return 0;
    RunConfig config;
    read_config(&config, stream);
    std::fclose(stream);
    // Pairs stay in step, whatever the input.
    if (config.folder_paths.count != config.folder_masks.count) __builtin_trap();
    if (config.device_ids.count != config.device_options.count) __builtin_trap();
    free_config(&config);
    return 0;
}
