#include <gtest/gtest.h>

#include "driver/wow64_windows.h"
#include "files/wow64_paths_windows.h"

namespace {

// The tests run in a 64-bit Wine prefix, where a 32-bit process runs under
// WoW64 and a 64-bit one does not.
TEST(Wow64, ThirtyTwoBitProgramFindsItselfUnderWow64) {
    EXPECT_EQ(running_under_wow64(), sizeof(void*) == 4);
}

}  // namespace
