// The hash and signature lines below file lines, in both programs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../tools/schema_check.h"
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

// The lines that openssl reads from a file's signature, worded as the
// report words them below the signer's line (see the script).
std::string openssl_signer_lines(const std::string& host_path, const std::string& signer) {
    std::string command = "sh '" WZINFO_E2E_DIR "/openssl_signer_lines.sh' '" + host_path + "' '" + signer + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    std::string text;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    return pclose(pipe) == 0 ? text : "";
}

std::string with_crlf(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

TEST_P(FileTrust, UnsignedSignedAndTamperedModulesGetTheirVerdicts) {
    std::string config = "[general]\r\nsignatures=1\r\njson=1\r\n[files]\r\n";
    const char* const modules[] = {"fx_signing_base.dll", "fx_signed.dll", "fx_tampered.dll", "fx_timestamped.dll"};
    for (const char* arch : {"x86", "x64"})
        for (const char* module : modules) config += std::string("{dir}\\") + arch + "\\" + module + "\r\n";
    Scenario s = alone(GetParam(), with_config(config));
    s.fixtures = true;
    s.files["wzcompare.exe"] = read_file_bytes(
        (std::filesystem::path(WZINFO_DIST_DIR).parent_path() / "win32" / "bin" / "wzcompare.exe").string());
    RunFolder folder(s);
    ToolRun run = folder.run(GetParam());
    // fx_signed.dll is fx_signing_base.dll signed with the build's own
    // certificate, without a timestamp; fx_tampered.dll is fx_signed.dll with
    // one byte changed; fx_timestamped.dll is signed by a certificate that
    // the build's CA issued, with an RFC 3161 timestamp. Wine trusts a chain
    // that ends at any root, where Windows says the signer is not trusted.
    // The signing time, the issuer and the thumbprint are those that openssl
    // reads from the same signature.
    const std::string versions = "3.1.4.1 : 3.1.4.1 : unknown [R]";
    std::string expected = "File info\r\n\r\n";
    for (const char* arch : {"x86", "x64"}) {
        std::string at = folder.windows_path() + "\\" + arch + "\\";
        std::string host_at = folder.path() + "/" + arch + "/";
        std::string plain = with_crlf(openssl_signer_lines(host_at + "fx_signed.dll", "wzinfo Fixture Signer"));
        std::string stamped =
            with_crlf(openssl_signer_lines(host_at + "fx_timestamped.dll", "wzinfo Timestamped Signer"));
        ASSERT_NE(plain, "");
        // Where the build's osslsigncode cannot timestamp offline (Debian
        // 12's own), the file carries no timestamp and both read "none".
        ASSERT_EQ(stamped.find("signed at : 20") != std::string::npos, WZINFO_FIXTURE_TIMESTAMPED == 1) << stamped;
        const std::string signer = "    signer    : wzinfo Fixture Signer\r\n";
        expected += entry_line(at + "fx_signing_base.dll", versions) + "    signature : not signed\r\n";
        expected += entry_line(at + "fx_signed.dll", versions) + "    signature : signed (embedded)\r\n" + signer + plain;
        expected += entry_line(at + "fx_tampered.dll", versions) +
                    "    signature : does not match the file (tampered)\r\n" + signer + plain;
        expected += entry_line(at + "fx_timestamped.dll", versions) + "    signature : signed (embedded)\r\n" +
                    "    signer    : wzinfo Timestamped Signer\r\n" + stamped;
    }
    EXPECT_EQ(report_body(run), expected + "\r\n");

    // The JSON carries the same facts, the time in ISO 8601; a file without
    // a signature has none of the certificate's members.
    const std::string json_path = folder.path() + "/wzresult.json";
    EXPECT_EQ(schema_faults({json_path}), "");
    nlohmann::json document = nlohmann::json::parse(read_file_bytes(json_path), nullptr, false);
    ASSERT_FALSE(document.is_discarded());
    const nlohmann::json& files = document["files"];
    ASSERT_EQ(files.size(), 8u);
    EXPECT_FALSE(files[0]["signature"].contains("signed_at")) << files[0];
    EXPECT_TRUE(files[1]["signature"]["signed_at"].is_null()) << files[1];
    std::string stamped = openssl_signer_lines(folder.path() + "/x86/fx_timestamped.dll", "wzinfo Timestamped Signer");
    const nlohmann::json& signature = files[3]["signature"];
    std::string iso = signature["signed_at"].is_null() ? "" : signature["signed_at"].get<std::string>();
    std::string time = iso.empty() ? "none" : iso.substr(0, 10) + " " + iso.substr(11, 8) + " UTC";
    EXPECT_EQ("    signed at : " + time + "\n" + "    issuer    : " + signature["issuer"].get<std::string>() + "\n" +
                  "    thumbprint: " + signature["thumbprint"].get<std::string>() + "\n",
              stamped);
    if (WZINFO_FIXTURE_TIMESTAMPED == 1) EXPECT_EQ(iso.substr(10, 1) + iso.substr(19), "TZ");
    EXPECT_FALSE(signature.contains("catalog"));
    // wzcompare reads the same lines from both reports of the run.
    ToolRun same = folder.run_file("wzcompare.exe", {"wzresult.txt", "wzresult.json"});
    EXPECT_EQ(same.console, "No change: the reports are equal.\r\n");
}

INSTANTIATE_TEST_SUITE_P(Run, FileTrust, ::testing::Values(Program::x86, Program::x64),
                         [](const auto& info) { return program_label(info.param); });

}  // namespace
