#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "config/run_config.h"

namespace {

using Lines = std::vector<std::string>;

Lines lines_of(const StringList& list) {
    Lines out;
    for (int i = 0; i < list.count; ++i) out.push_back(text_of(list.items[i]));
    return out;
}

struct Parsed {
    bool testprocessor = false;
    bool excludefolders = false;
    Lines folder_paths, folder_masks, files, device_ids, device_options, excluded_folders;
};

Parsed parse(const std::string& ini) {
    RunConfig config;
    std::FILE* stream = fmemopen(const_cast<char*>(ini.data()), ini.size(), "r");
    read_config(&config, stream);
    std::fclose(stream);
    Parsed p{config.testprocessor,       config.excludefolders,       lines_of(config.folder_paths),
             lines_of(config.folder_masks), lines_of(config.files),    lines_of(config.device_ids),
             lines_of(config.device_options), lines_of(config.excluded_folders)};
    free_config(&config);
    return p;
}

TEST(ReadConfig, NullStreamLeavesConfigUntouched) {
    RunConfig config;
    config.testprocessor = true;
    read_config(&config, nullptr);
    EXPECT_TRUE(config.testprocessor);
    EXPECT_EQ(config.files.count, 0);
}

TEST(ReadConfig, NothingConfiguredGivesDefaults) {
    for (const char* ini : {"", "testprocessor=1\nC:\\x\n", "\n\r\n   \n"}) {
        Parsed p = parse(ini);
        EXPECT_FALSE(p.testprocessor) << ini;
        EXPECT_TRUE(p.files.empty() && p.folder_paths.empty() && p.excluded_folders.empty()) << ini;
    }
}

struct SwitchCase {
    const char* lines;
    bool testprocessor;
    bool excludefolders;
};

TEST(ReadConfig, GeneralSwitchesAreReadFromFixedPositions) {
    const SwitchCase cases[] = {
        {"testprocessor=1", true, false},
        {"TESTPROCESSOR=1", true, false},
        {"TestProcessor=1;note", true, false},
        {"testprocessor 1", true, false},
        {"testprocessor:1", true, false},
        {"testprocessor = 1", false, false},
        {"testprocessor=0", false, false},
        {"testprocessor=yes", false, false},
        {"testprocessor=", false, false},
        {"testprocessor", false, false},
        {"testprocessor=1\ntestprocessor=0", false, false},
        {"testprocessor=1\nother=1", true, false},
        {"excludefolders=1", false, true},
        {"ExcludeFolders=1\ntestprocessor=1", true, true},
        {"excludefolders =1", false, false},
        {";testprocessor=1", false, false},
    };
    for (const auto& c : cases) {
        Parsed p = parse(std::string("[general]\n") + c.lines + "\n");
        EXPECT_EQ(p.testprocessor, c.testprocessor) << c.lines;
        EXPECT_EQ(p.excludefolders, c.excludefolders) << c.lines;
    }
}

TEST(ReadConfig, HeadersMatchWholeLinesIgnoringAsciiCase) {
    struct {
        const char* header;
        bool starts_files;
    } cases[] = {
        {"[files]", true},    {"[FILES]", true},    {"[Files]   ", true}, {"[files]\t\r", true},
        {" [files]", false},  {"[ files ]", false}, {"[files]x", false},  {"[file]", false},
    };
    for (const auto& c : cases) {
        Parsed p = parse(std::string("[exfolders]\n") + c.header + "\nentry\n");
        if (c.starts_files) {
            EXPECT_EQ(p.files, Lines{"entry"}) << c.header;
            EXPECT_TRUE(p.excluded_folders.empty()) << c.header;
        } else {
            EXPECT_TRUE(p.files.empty()) << c.header;
        }
    }
    // A header-like line that is no header is a data line of the section it is in.
    EXPECT_EQ(parse("[exfolders]\n [files]\n").excluded_folders, Lines{" [files]"});
    // An unknown section silences its lines up to the next known header.
    EXPECT_EQ(parse("[files]\na\n[ general ]\nb\n[files]\nc\n").files, (Lines{"a", "c"}));
}

TEST(ReadConfig, FoldersSplitAtTheFirstEqualsSign) {
    Parsed p = parse("[folders]\nC:\\Data\nC:\\Data=*.txt\nC:\\Data=\n=*.txt\nC:\\a=b=c\nC:\\Tools = *.dll\n");
    EXPECT_EQ(p.folder_paths, (Lines{"C:\\Data", "C:\\Data", "C:\\Data", "", "C:\\a", "C:\\Tools "}));
    EXPECT_EQ(p.folder_masks, (Lines{"*.*", "*.txt", "", "*.txt", "b=c", " *.dll"}));
}

TEST(ReadConfig, DevicesSplitAtTheFirstComma) {
    Parsed p = parse("[devices]\nPCI\\VEN_8086\nUSB\\VID_1234,P\nA,B,C\n,N1\n");
    EXPECT_EQ(p.device_ids, (Lines{"PCI\\VEN_8086", "USB\\VID_1234", "A", ""}));
    EXPECT_EQ(p.device_options, (Lines{"", "P", "B,C", "N1"}));
}

TEST(ReadConfig, FilesAndExfoldersKeepWholeLinesInFileOrder) {
    Parsed p = parse("x\n[files]\n;comment\na.dll\n\n[exfolders]\nc:/tools\n[FILES]\nb.dll\na.dll\n");
    EXPECT_EQ(p.files, (Lines{";comment", "a.dll", "b.dll", "a.dll"}));
    EXPECT_EQ(p.excluded_folders, Lines{"c:/tools"});
}

TEST(ReadConfig, LineEndsAndTrailingControlCharactersAreTrimmed) {
    Parsed p = parse("[files]\r\na.dll\r\n  lead and trail \t \r\nlast-no-newline");
    EXPECT_EQ(p.files, (Lines{"a.dll", "  lead and trail", "last-no-newline"}));
}

TEST(ReadConfig, TrailingNonAsciiLettersAreKept) {
    // "C:\Users\José" in a Western code page ends in byte 0xE9.
    Parsed p = parse("[folders]\nC:\\Users\\Jos\xE9\n[files]\n\xC4\xD6\xDC\n");
    EXPECT_EQ(p.folder_paths, Lines{"C:\\Users\\Jos\xE9"});
    EXPECT_EQ(p.files, Lines{"\xC4\xD6\xDC"});
}

TEST(ReadConfig, LongLinesAreReadWhole) {
    std::string long_path = "C:\\" + std::string(2500, 'd') + "\\file.dll";
    std::string huge(100000, 'x');
    Parsed p = parse("[files]\n" + long_path + "\n" + huge + "\n[general]\n" + std::string(2047, 'a') +
                     "testprocessor=1\n");
    EXPECT_EQ(p.files, (Lines{long_path, huge}));
    EXPECT_FALSE(p.testprocessor);  // a tail past 2047 characters is no switch line
}

TEST(ReadConfig, TextAfterANulByteIsDroppedWithIt) {
    Parsed p = parse(std::string("[files]\nab\0cd\nef\n", 17));
    EXPECT_EQ(p.files, (Lines{"ab", "ef"}));
}

}  // namespace
