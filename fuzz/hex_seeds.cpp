// Turns table images written as text into the byte files that seed a fuzz
// target: hex_seeds OUTPUT_DIR FILE.hex...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/host/hex_bytes.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::filesystem::path out_dir = argv[1];
    std::filesystem::create_directories(out_dir);
    for (int i = 2; i < argc; ++i) {
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (!bytes_from_hex_file(argv[i], &bytes, &error)) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
            return 1;
        }
        std::ofstream(out_dir / std::filesystem::path(argv[i]).stem(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return 0;
}
