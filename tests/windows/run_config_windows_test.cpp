#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "config/run_config.h"
#include "temp_folder.h"

namespace {

TEST(RunConfigWindows, ReadsCrLfFileThroughATextModeStream) {
    TempFolder folder;
    std::string path = folder.file("wzinfo.ini");
    {
        std::ofstream out(path, std::ios::binary);
        out << "[General]\r\nTestProcessor=1\r\n[folders]\r\nC:\\App=*.dll\r\n[files]\r\nk\xE9.dll\r\n";
    }
    std::FILE* stream = std::fopen(path.c_str(), "rt");
    ASSERT_NE(stream, nullptr);
    RunConfig config;
    read_config(&config, stream);
    std::fclose(stream);
    EXPECT_TRUE(config.testprocessor);
    ASSERT_EQ(config.folder_paths.count, 1);
    EXPECT_STREQ(text_of(config.folder_paths.items[0]), "C:\\App");
    EXPECT_STREQ(text_of(config.folder_masks.items[0]), "*.dll");
    ASSERT_EQ(config.files.count, 1);
    EXPECT_STREQ(text_of(config.files.items[0]), "k\xE9.dll");
    free_config(&config);
}

}  // namespace
