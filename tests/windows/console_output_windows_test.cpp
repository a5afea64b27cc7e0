#include <gtest/gtest.h>

#include <io.h>

#include <cstdio>

#include "driver/console_output.h"
#include "temp_folder.h"

namespace {

// NUL is a character device like a console, so a test of the file type
// would take it for one; a file is checked alongside.
TEST(ConsoleOutputWindows, NulAndFilesAreNotConsoles) {
    TempFolder folder;
    std::FILE* nul = std::fopen("NUL", "w");
    std::FILE* file = std::fopen(folder.file("out.txt").c_str(), "w");
    ASSERT_TRUE(nul && file);
    EXPECT_NE(_isatty(_fileno(nul)), 0) << "NUL is expected to be a character device";
    EXPECT_FALSE(writes_to_console(nul));
    EXPECT_FALSE(writes_to_console(file));
    std::fclose(nul);
    std::fclose(file);
}

}  // namespace
