// The hash and signature lines below file lines, in both programs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wine_run.h"

namespace {

class FileTrust : public ::testing::TestWithParam<Program> {};

TEST_P(FileTrust, EachExistingFileGetsTheSha256OfItsBytes) {
    // Known answers for no bytes and for "abc", and modules of both
    // architectures, each read in blocks through its line's own handle.
    Scenario s = alone(GetParam(), with_config("[general]\r\nhashes=1\r\n[files]\r\n{dir}\\empty.txt\r\n{dir}\\abc.txt\r\n"
                                               "{dir}\\x86\\fx_version_xp.dll\r\n{dir}\\x64\\fx_signed.dll\r\n"
                                               "{dir}\\missing.dll\r\n"));
    s.files["empty.txt"] = "";
    s.files["abc.txt"] = "abc";
    s.fixtures = true;
    RunFolder folder(s);
    ToolRun run = folder.run(GetParam());
    const std::string dir = folder.windows_path();
    auto hash_line = [](const std::string& hex) { return "    sha256    : " + hex + "\r\n"; };
    std::string expected =
        "File info\r\n\r\n" + entry_line(dir + "\\empty.txt", "Not a module") +
        hash_line("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855") +
        entry_line(dir + "\\abc.txt", "Not a module") +
        hash_line("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad") +
        entry_line(dir + "\\x86\\fx_version_xp.dll", "5.1.2600.0 : 5.1.2600.0 (xpsp.080413-2111) : unknown [R]") +
        hash_line(sha256sum_of(folder.path() + "/x86/fx_version_xp.dll")) +
        entry_line(dir + "\\x64\\fx_signed.dll", "3.1.4.1 : 3.1.4.1 : unknown [R]") +
        hash_line(sha256sum_of(folder.path() + "/x64/fx_signed.dll")) +
        entry_line(dir + "\\missing.dll", "Not found") + "\r\n";
    EXPECT_EQ(report_body(run), expected);
}

TEST_P(FileTrust, UnsignedSignedAndTamperedModulesGetTheirVerdicts) {
    std::string config = "[general]\r\nsignatures=1\r\n[files]\r\n";
    for (const char* arch : {"x86", "x64"})
        for (const char* module : {"fx_signing_base.dll", "fx_signed.dll", "fx_tampered.dll"})
            config += std::string("{dir}\\") + arch + "\\" + module + "\r\n";
    Scenario s = alone(GetParam(), with_config(config));
    s.fixtures = true;
    RunFolder folder(s);
    ToolRun run = folder.run(GetParam());
    // fx_signed.dll is fx_signing_base.dll signed with the build's own
    // certificate; fx_tampered.dll is fx_signed.dll with one byte changed.
    // Wine trusts a self-signed certificate, where Windows says the signer is
    // not trusted.
    const std::string versions = "3.1.4.1 : 3.1.4.1 : unknown [R]";
    const std::string signer = "    signer    : wzinfo Fixture Signer\r\n";
    std::string expected = "File info\r\n\r\n";
    for (const char* arch : {"x86", "x64"}) {
        std::string at = folder.windows_path() + "\\" + arch + "\\";
        expected += entry_line(at + "fx_signing_base.dll", versions) + "    signature : not signed\r\n";
        expected += entry_line(at + "fx_signed.dll", versions) + "    signature : signed (embedded)\r\n" + signer;
        expected += entry_line(at + "fx_tampered.dll", versions) +
                    "    signature : does not match the file (tampered)\r\n" + signer;
    }
    EXPECT_EQ(report_body(run), expected + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Run, FileTrust, ::testing::Values(Program::x86, Program::x64),
                         [](const auto& info) { return program_label(info.param); });

}  // namespace
