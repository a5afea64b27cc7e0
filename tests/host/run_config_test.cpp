#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "config/config_encoding.h"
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
    bool systemdetails = false;
};

Parsed parsed_and_freed(RunConfig& config) {
    Parsed p{config.testprocessor,       config.excludefolders,       lines_of(config.folder_paths),
             lines_of(config.folder_masks), lines_of(config.files),    lines_of(config.device_ids),
             lines_of(config.device_options), lines_of(config.excluded_folders), config.systemdetails};
    free_config(&config);
    return p;
}

Parsed parse(const std::string& ini) {
    RunConfig config;
    std::FILE* stream = fmemopen(const_cast<char*>(ini.data()), ini.size(), "r");
    read_config(&config, stream);
    std::fclose(stream);
    return parsed_and_freed(config);
}

// A configuration file's bytes as the program reads them: decoded first when
// a byte-order mark announces UTF-8 or UTF-16.
void read_file_bytes(RunConfig* config, const std::string& bytes) {
    std::size_t mark = 0;
    ConfigEncoding encoding = config_encoding_of(bytes, &mark);
    if (encoding == ConfigEncoding::system_code_page) {
        std::FILE* stream = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "r");
        read_config(config, stream);
        std::fclose(stream);
        return;
    }
    read_config_wide(config, config_text_wide(encoding, std::string_view(bytes).substr(mark)));
}

Parsed parse_file_bytes(const std::string& bytes) {
    RunConfig config;
    read_file_bytes(&config, bytes);
    return parsed_and_freed(config);
}

bool operator==(const Parsed& a, const Parsed& b) {
    return a.testprocessor == b.testprocessor && a.excludefolders == b.excludefolders &&
           a.systemdetails == b.systemdetails &&
           a.folder_paths == b.folder_paths && a.folder_masks == b.folder_masks && a.files == b.files &&
           a.device_ids == b.device_ids && a.device_options == b.device_options &&
           a.excluded_folders == b.excluded_folders;
}

std::string utf16le(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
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

// Every [general] switch is on only when '1' is the very character after
// "key=" (any case of the key, any separator character), the last line
// wins; the pause is on unless a '0' stands there. The expected text names
// the switches that read on.
std::string switches_on(const RunConfig& c) {
    const std::pair<const char*, bool> switches[] = {
        {"testprocessor", c.testprocessor}, {"excludefolders", c.excludefolders}, {"devicedetails", c.devicedetails},
        {"problemdevices", c.problemdevices}, {"systemdetails", c.systemdetails},   {"json", c.json},
        {"pause", c.pause},                   {"hashes", c.hashes},                 {"signatures", c.signatures},
        {"redact", c.redact},                 {"identity", c.identity},             {"ignorecase", c.ignorecase},
    };
    std::string on;
    for (const auto& [name, value] : switches)
        if (value) on += (on.empty() ? "" : " ") + std::string(name);
    return on;
}

TEST(ReadConfig, GeneralSwitchesAreReadFromFixedPositions) {
    const struct {
        const char* lines;
        const char* on;
    } cases[] = {
        {"testprocessor=1", "testprocessor pause"},
        {"TESTPROCESSOR=1", "testprocessor pause"},
        {"TestProcessor=1;note", "testprocessor pause"},
        {"testprocessor 1", "testprocessor pause"},
        {"testprocessor:1", "testprocessor pause"},
        {"testprocessor = 1", "pause"},
        {"testprocessor=0", "pause"},
        {"testprocessor=yes", "pause"},
        {"testprocessor=", "pause"},
        {"testprocessor", "pause"},
        {"testprocessor=1\ntestprocessor=0", "pause"},
        {"testprocessor=1\nother=1", "testprocessor pause"},
        {"excludefolders=1", "excludefolders pause"},
        {"ExcludeFolders=1\ntestprocessor=1", "testprocessor excludefolders pause"},
        {"excludefolders =1", "pause"},
        {";testprocessor=1", "pause"},
        {"devicedetails=1", "devicedetails pause"},
        {"problemdevices=1", "problemdevices pause"},
        {"ProblemDevices:1\ndevicedetails=1", "devicedetails problemdevices pause"},
        {"problemdevices = 1", "pause"},
        {"problemdevices=1\nproblemdevices=0", "pause"},
        {"problemdevice=1", "pause"},
        {"systemdetails=1", "systemdetails pause"},
        {"SystemDetails=1", "systemdetails pause"},
        {"systemdetails = 1", "pause"},
        {"systemdetails=0", "pause"},
        {"systemdetails=1\nsystemdetails=0", "pause"},
        {"testprocessor=1\nsystemdetails=1", "testprocessor systemdetails pause"},
        {"", "pause"},
        {"json=1", "json pause"},
        {"JSON=1;note", "json pause"},
        {"json = 1", "pause"},
        {"json=1\njson=0", "pause"},
        {"pause=0", ""},
        {"Pause=0", ""},
        {"pause 0", ""},
        {"pause=1", "pause"},
        {"pause=no", "pause"},
        {"pause=", "pause"},
        {"pause = 0", "pause"},
        {"pause=0\npause=1", "pause"},
        {"json=1\npause=0\ndevicedetails=1", "devicedetails json"},
        {"hashes=1", "pause hashes"},
        {"Signatures=1", "pause signatures"},
        {"hashes=1\nsignatures=1", "pause hashes signatures"},
        {"hashes=0\nsignatures=2", "pause"},
        {"hashes = 1\nsignatures=", "pause"},
        {"signatures=1\nsignatures=0", "pause"},
        {"redact=1\npause=0", "redact"},
        {"REDACT=1x", "pause redact"},
        {"redact =1", "pause"},
        {"identity=1\nredact=1", "pause redact identity"},
        {"IgnoreCase=1", "pause ignorecase"},
        {"ignorecase = 1", "pause"},
        {"ignorecase=1\nignorecase=0", "pause"},
    };
    for (const auto& c : cases) {
        // A switch line in another section is an entry there, not a switch.
        std::string ini = std::string("[general]\n") + c.lines +
                          "\n[devices]\nproblemdevices=1\n[files]\npause=0\njson=1\nhashes=1\n";
        RunConfig config;
        std::FILE* stream = fmemopen(ini.data(), ini.size(), "r");
        read_config(&config, stream);
        std::fclose(stream);
        EXPECT_EQ(switches_on(config), c.on) << c.lines;
        free_config(&config);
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

TEST(ReadConfig, TextInMemoryReadsAsTheStreamDoes) {
    const std::string inputs[] = {
        "[general]\r\ntestprocessor=1\r\n[files]\r\na.dll\r\n  b \t\r\n[folders]\r\nC:\\x=*.sys\r\nC:\\y",
        "[devices]\nPCI\\VEN,P,N0\n\n[exfolders]\nc:/tools\nlast",
        std::string("[files]\nab\0cd\nef\n", 17),
        "",
    };
    for (const std::string& ini : inputs) {
        RunConfig config;
        read_config_text(&config, ini);
        EXPECT_TRUE(parsed_and_freed(config) == parse(ini)) << ini;
    }
}

TEST(ReadConfig, MarkedFilesAreDecodedIntoTheCodePage) {
    // The host's stand-in code page is Latin-1: "é" fits, "Ж" becomes "?".
    Parsed expected = parse("[general]\r\ntestprocessor=1\r\n[files]\r\nC:\\Jos\xE9\\?.dll\r\n");
    const std::string as_utf8 = "[general]\r\ntestprocessor=1\r\n[files]\r\nC:\\Jos\xC3\xA9\\\xD0\x96.dll\r\n";
    const std::u16string as_utf16 = u"[general]\r\ntestprocessor=1\r\n[files]\r\nC:\\Jos\u00E9\\\u0416.dll\r\n";
    EXPECT_TRUE(parse_file_bytes("\xEF\xBB\xBF" + as_utf8) == expected);
    EXPECT_TRUE(parse_file_bytes(utf16le(as_utf16)) == expected);
    // A last odd byte of UTF-16 text is dropped; a line that a U+0000 cuts
    // ends there, as a NUL byte ends it in an unmarked file.
    EXPECT_EQ(parse_file_bytes(utf16le(u"[files]\na.dll") + "x").files, Lines{"a.dll"});
    EXPECT_EQ(parse_file_bytes(utf16le(std::u16string(u"[files]\nab\0cd\n", 14))).files, Lines{"ab"});
    // Without a mark, the bytes are the system code page's, read as before;
    // the mark alone is an empty configuration.
    EXPECT_EQ(parse_file_bytes("[files]\n\xEF\xBB.dll\n").files, Lines{"\xEF\xBB.dll"});
    EXPECT_TRUE(parse_file_bytes("\xEF\xBB\xBF").files.empty());
    EXPECT_TRUE(parse_file_bytes("\xFF\xFE").files.empty());
}

// The paths of a marked file keep every character beside their code-page
// form ("Ж" has none in the host's Latin-1 stand-in); an unmarked file's
// are the code page's reading of its bytes. Item i of each exact list
// belongs to item i of the list of the same name.
TEST(ReadConfig, PathsKeepTheirExactText) {
    using Wide = std::vector<std::u16string>;
    const std::u16string text =
        u"[folders]\r\nC:\\\u0416=*\u0416.dll\r\nC:\\x\r\n[files]\r\n\u0416.dll \t\r\n[exfolders]\r\nC:\\\U0001F600\r\n"
        u"[devices]\r\nPCI\\\u0416\r\n";
    const std::string as_utf8 = "[folders]\r\nC:\\\xD0\x96=*\xD0\x96.dll\r\nC:\\x\r\n[files]\r\n\xD0\x96.dll \t\r\n"
                                "[exfolders]\r\nC:\\\xF0\x9F\x98\x80\r\n[devices]\r\nPCI\\\xD0\x96\r\n";
    for (const std::string& bytes : {utf16le(text), "\xEF\xBB\xBF" + as_utf8}) {
        RunConfig config;
        read_file_bytes(&config, bytes);
        EXPECT_EQ(lines_of(config.folder_paths), (Lines{"C:\\?", "C:\\x"}));
        EXPECT_EQ(lines_of(config.files), Lines{"?.dll"});
        EXPECT_EQ(config.exact.folder_paths, (Wide{u"C:\\\u0416", u"C:\\x"}));
        EXPECT_EQ(config.exact.folder_masks, (Wide{u"*\u0416.dll", u"*.*"}));
        // The line as written: no mask where none was written.
        EXPECT_EQ(config.exact.folder_entries, (Wide{u"C:\\\u0416=*\u0416.dll", u"C:\\x"}));
        EXPECT_EQ(config.exact.files, Wide{u"\u0416.dll"});
        EXPECT_EQ(config.exact.excluded_folders, Wide{u"C:\\\U0001F600"});
        free_config(&config);
        EXPECT_TRUE(config.exact.files.empty());
    }
    RunConfig config;
    read_file_bytes(&config, "[folders]\nC:\\Jos\xE9=a=b\n[files]\n\xC4.dll\n");
    EXPECT_EQ(config.exact.folder_paths, Wide{u"C:\\Jos\u00E9"});
    EXPECT_EQ(config.exact.folder_masks, Wide{u"a=b"});
    EXPECT_EQ(config.exact.folder_entries, Wide{u"C:\\Jos\u00E9=a=b"});
    EXPECT_EQ(config.exact.files, Wide{u"\u00C4.dll"});
    free_config(&config);
}

// [dependencies]: each line whole, as written (references are expanded
// when the entry is gathered), exactly in a marked file; none without the
// section.
TEST(ReadConfig, DependenciesKeepEachLineWhole) {
    using Wide = std::vector<std::u16string>;
    RunConfig plain;
    read_file_bytes(&plain, "[files]\nx.dll\n[Dependencies]\n%ProgramFiles%\\App\\app.exe\nC:\\Jos\xE9\\a b.exe\n");
    EXPECT_EQ(plain.exact.dependencies, (Wide{u"%ProgramFiles%\\App\\app.exe", u"C:\\Jos\u00E9\\a b.exe"}));
    EXPECT_EQ(lines_of(plain.files), Lines{"x.dll"});
    free_config(&plain);
    RunConfig marked;
    read_file_bytes(&marked, utf16le(u"[dependencies]\r\nC:\\\u0416\\app.exe\r\n"));
    EXPECT_EQ(marked.exact.dependencies, Wide{u"C:\\\u0416\\app.exe"});
    free_config(&marked);
    RunConfig none;
    read_file_bytes(&none, "[files]\nx.dll\n");
    EXPECT_TRUE(none.exact.dependencies.empty());
    free_config(&none);
}

// crashes=1 is a switch as the others are; [crashes] names programs, each
// line whole, a name beyond the code page exact in a marked file.
TEST(ReadConfig, CrashSwitchAndProgramList) {
    const struct {
        const char* lines;
        bool on;
    } switches[] = {{"crashes=1", true}, {"Crashes=1", true}, {"crashes = 1", false}, {"crashes=0", false},
                    {"crashes=1\ncrashes=0", false}, {"crash=1", false}};
    for (const auto& c : switches) {
        RunConfig config;
        read_file_bytes(&config, std::string("[general]\n") + c.lines + "\n");
        EXPECT_EQ(config.crashes, c.on) << c.lines;
        free_config(&config);
    }
    using Wide = std::vector<std::u16string>;
    RunConfig plain;
    read_file_bytes(&plain, "[general]\npause=0\n[CRASHES]\napp.exe\nMy Tool.EXE\ncrashes=1\n[files]\nx.dll\n");
    EXPECT_EQ(plain.crash_programs, (Wide{u"app.exe", u"My Tool.EXE", u"crashes=1"}));
    EXPECT_FALSE(plain.crashes);
    EXPECT_EQ(lines_of(plain.files), Lines{"x.dll"});
    free_config(&plain);
    RunConfig marked;
    read_file_bytes(&marked, utf16le(u"[general]\r\ncrashes=1\r\n[crashes]\r\n\u043E\u0442\u0447\u0451\u0442.exe\r\n"));
    EXPECT_TRUE(marked.crashes);
    EXPECT_EQ(marked.crash_programs, Wide{u"\u043E\u0442\u0447\u0451\u0442.exe"});
    free_config(&marked);
}

}  // namespace
