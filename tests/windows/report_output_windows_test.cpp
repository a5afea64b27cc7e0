#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "report/report_output.h"
#include "temp_folder.h"

namespace {

std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ReportOutputWindows, TextModeStreamsGetCarriageReturnLineFeed) {
    TempFolder folder;
    std::string first = folder.file("first.txt"), second = folder.file("second.txt");
    std::FILE* streams[2] = {std::fopen(first.c_str(), "wt"), std::fopen(second.c_str(), "wt")};
    ASSERT_TRUE(streams[0] && streams[1]);
    report_sinks.streams = streams;
    report_sinks.count = 2;
    report_print("Folder info\n\n");
    report_print("%-35ls\t%s\n", L"a\u0416\u20AC", "rest");
    report_sinks.count = 0;
    std::fclose(streams[0]);
    std::fclose(streams[1]);

    std::string expected = "Folder info\r\n\r\n";
    if (GetACP() == 1252) expected += "a?\x80" + std::string(32, ' ') + "\trest\r\n";
    std::string got = bytes_of(first);
    if (GetACP() == 1252)
        EXPECT_EQ(got, expected);
    else
        EXPECT_EQ(got.substr(0, expected.size()), expected);
    EXPECT_EQ(bytes_of(second), got);
}

}  // namespace
