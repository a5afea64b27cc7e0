// The CPUID dump as data: each file in cpuid_cases/ holds a processor's
// answers in the dump's own line format ("leaf : eax ebx ecx edx"), a line
// "-- expected dump --", and the dump the tool must print for it. After an
// intended change, WZINFO_FIX_TESTS=1 rewrites the expected parts (target
// fix-cpuid-cases); review the difference before committing it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fake_processor.h"
#include "sections/cpuid_info/cpuid_dump.h"

namespace {

namespace fs = std::filesystem;

const std::string SEPARATOR = "-- expected dump --\n";

struct CpuidCase {
    std::string answers;   // the file up to and with the separator line
    std::string expected;  // the rest
};

bool read_case(const fs::path& file, CpuidCase* c) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string text = bytes.str();
    std::size_t at = text.find(SEPARATOR);
    if (at == std::string::npos) return false;
    c->answers = text.substr(0, at + SEPARATOR.size());
    c->expected = text.substr(at + SEPARATOR.size());
    return true;
}

// The fake processor answering as the file says; false on a line it cannot read.
bool load_answers(const std::string& answers, FakeProcessor* cpu, std::string* bad_line) {
    std::istringstream lines(answers);
    for (std::string line; std::getline(lines, line) && line + "\n" != SEPARATOR;) {
        if (line.empty() || line[0] == '#') continue;
        unsigned leaf, eax, ebx, ecx, edx;
        if (std::sscanf(line.c_str(), "%x : %x %x %x %x", &leaf, &eax, &ebx, &ecx, &edx) != 5 ||
            cpu->leaves.count(leaf)) {
            *bad_line = line;
            return false;
        }
        cpu->leaves[leaf] = CpuidRegisters{eax, ebx, ecx, edx};
    }
    return true;
}

std::string dump_of(FakeProcessor& cpu) {
    CpuidRecord* records = nullptr;
    std::int32_t size = 0;
    collect_cpuid(cpu.port(), &records, &size);
    std::string text = cpuid_dump_text(records, size);
    std::free(records);
    return text;
}

TEST(CpuidCases, EveryFileGivesItsExpectedDump) {
    const char* fix = std::getenv("WZINFO_FIX_TESTS");
    bool fixing = fix && *fix == '1';
    int files = 0;
    for (const auto& entry : fs::directory_iterator(WZINFO_CPUID_CASES)) {
        if (entry.path().extension() != ".test") continue;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        CpuidCase c;
        ASSERT_TRUE(read_case(entry.path(), &c)) << "no line " << SEPARATOR;
        FakeProcessor cpu;
        std::string bad;
        ASSERT_TRUE(load_answers(c.answers, &cpu, &bad)) << "unreadable or repeated leaf: " << bad;
        std::string dump = dump_of(cpu);
        if (fixing) {
            std::ofstream(entry.path(), std::ios::binary) << c.answers << dump;
            continue;
        }
        EXPECT_EQ(dump, c.expected);
    }
    EXPECT_GT(files, 0) << "no case files in " << WZINFO_CPUID_CASES;
}

}  // namespace
