// The masking of names in a redacted report: the profile folder, the
// user's, the computer's and the domain's names, other people's folders.
#include <gtest/gtest.h>

#include <string>

#include "privacy/redactor.h"
#include "sections/device_info/device_info_redact.h"
#include "sections/file_info/file_info_redact.h"
#include "sections/file_line/file_line_redact.h"
#include "sections/system_details/system_details_redact.h"
#include "text/utf8.h"

namespace {

WideText w(const std::u16string& text) { return WideText(text.begin(), text.end()); }
std::string u8(const WideText& text) { return wide_to_utf8(text); }

// A case table that also knows the Cyrillic letters, as the platform's does.
CaseTable cyrillic_case_table() {
    CaseTable table = ascii_case_table();
    for (WideChar c = 0x430; c <= 0x44F; ++c) table[c] = static_cast<WideChar>(c - 0x20);
    return table;
}

RedactionNames machine() {
    RedactionNames names;
    names.user_profiles = {w(u"C:\\Users\\Влад-O'Brien"), w(u"C:\\Users\\3D9C~1")};
    names.names = {
        {MaskedKind::user_name, w(u"Влад-O'Brien"), placeholder_of(MaskedKind::user_name)},
        {MaskedKind::computer_name, w(u"QZHOST-7731"), placeholder_of(MaskedKind::computer_name)},
        {MaskedKind::computer_name, w(u"qzhost-7731.corp-x.example"), placeholder_of(MaskedKind::computer_name)},
        {MaskedKind::domain_name, w(u"corp-x.example"), placeholder_of(MaskedKind::domain_name)},
        // A workgroup machine's user domain is its own name: counted once, as the computer's.
        {MaskedKind::domain_name, w(u"QzHost-7731"), placeholder_of(MaskedKind::domain_name)},
        {MaskedKind::other_user_name, w(u"alice"), placeholder_of(MaskedKind::other_user_name, 1)},
        {MaskedKind::user_name, WideText(), placeholder_of(MaskedKind::user_name)},
    };
    return names;
}

TEST(Redactor, MasksEveryNameAndTheProfileFolder) {
    struct Case {
        std::u16string text;
        const char* shown;
    } cases[] = {
        {u"C:\\Users\\Влад-O'Brien\\AppData\\Local\\App\\core.dll", "%USERPROFILE%\\AppData\\Local\\App\\core.dll"},
        {u"c:\\users\\ВЛАД-o'brien", "%USERPROFILE%"},
        {u"\\\\?\\C:\\Users\\Влад-O'Brien\\x.dll", "\\\\?\\%USERPROFILE%\\x.dll"},
        {u"C:\\Users\\3D9C~1\\x.dll", "%USERPROFILE%\\x.dll"},
        // Another folder that begins with the profile's name is not the profile.
        {u"C:\\Users\\Влад-O'Brien2\\x.dll", "C:\\Users\\<user>2\\x.dll"},
        {u"C:\\Users\\alice\\Documents\\ALICE.dll", "C:\\Users\\<user 1>\\Documents\\<user 1>.dll"},
        {u"D:\\data\\влад-o'brien\\влад-o'brien_notes.dll", "D:\\data\\<user>\\<user>_notes.dll"},
        // The full DNS name whole, not its host name and domain apart.
        {u"\\\\QZHOST-7731.corp-x.example\\share", "\\\\<computer>\\share"},
        {u"\\\\qzhost-7731\\share on corp-x.EXAMPLE", "\\\\<computer>\\share on <domain>"},
        {u"nothing private", "nothing private"},
        {u"", ""},
        // Text without a name stays as it is, a surrogate pair too.
        {u"%USERPROFILE% \U0001F600 <user>", "%USERPROFILE% \U0001F600 <user>"},
    };
    for (const Case& c : cases) {
        Redactor redactor(machine(), cyrillic_case_table());
        EXPECT_EQ(u8(redactor.redact(w(c.text))), c.shown) << u8(w(c.text));
    }
}

TEST(Redactor, CountsEachKindAndSaysSoOnTheConsole) {
    Redactor redactor(machine(), cyrillic_case_table());
    redactor.redact(w(u"C:\\Users\\Влад-O'Brien\\QZHOST-7731.dll"));
    redactor.redact(w(u"C:\\Users\\alice\\влад-o'brien.dll"));
    EXPECT_EQ(masked_names_message(redactor.counts()),
              "Redacted (redact=1): user name masked 2 times, other users' names masked 1 time, "
              "computer name masked 1 time, domain name masked 0 times.\n");
}

TEST(Redactor, ReachesEveryShownTextOfTheRecordsAndKeepsIdentitiesExact) {
    Redactor redactor(machine(), cyrillic_case_table());
    FileLine line;
    line.path = w(u"C:\\Users\\Влад-O'Brien\\App\\core.dll");
    line.found = line.module = true;
    line.file_version = w(u"1.2.3.4");
    line.special_build = true;
    line.special_build_text = w(u"built on QZHOST-7731");
    FileSignature signature;
    signature.signer = w(u"corp-x.example code signing");
    signature.details = SignerDetails{w(u"QzHost-7731 CA"), {}, std::nullopt};
    line.trust.signature = signature;
    redact_file_line(redactor, &line);
    EXPECT_EQ(u8(line.path), "%USERPROFILE%\\App\\core.dll");
    EXPECT_EQ(u8(*line.file_version), "1.2.3.4");
    EXPECT_EQ(u8(*line.special_build_text), "built on <computer>");
    EXPECT_EQ(u8(*line.trust.signature->signer), "<domain> code signing");
    EXPECT_EQ(u8(line.trust.signature->details->issuer), "<computer> CA");

    // The configuration's entry: whatever it asks, no name shows.
    LineSource source{w(u"C:\\Users\\Влад-O'Brien\\App=*.dll"), w(u"alice\\QZHOST-7731.dll")};
    redact_line_source(redactor, &source);
    EXPECT_EQ(u8(source.entry), "%USERPROFILE%\\App=*.dll");
    EXPECT_EQ(u8(*source.relative), "<user 1>\\<computer>.dll");

    DeviceEntryReport entry;
    MatchedDevice match;
    match.device.readable = true;
    match.device.hardware_id = w(u"ROOT\\QZHOST-7731");
    match.device.description = w(u"Printer on \\\\QZHOST-7731");
    match.device.instance_id = w(u"ROOT\\QZHOST-7731\\0000");
    DeviceDetails details;
    details.service = w(u"alice_svc");
    details.binary = line;
    details.binary->path = w(u"C:\\Users\\alice\\drv.sys");
    details.package = DriverPackage{};
    details.package->provider = w(u"Влад-O'Brien");
    details.package->version = w(u"10.0.1.2");
    match.details = details;
    ListedDevice parent;
    parent.description = w(u"bus of alice");
    match.parents.push_back(parent);
    entry.matches.push_back(match);
    redact_device_entry(redactor, &entry);
    const MatchedDevice& shown = entry.matches[0];
    EXPECT_EQ(u8(shown.device.hardware_id), "ROOT\\QZHOST-7731");
    EXPECT_EQ(u8(*shown.device.instance_id), "ROOT\\QZHOST-7731\\0000");
    EXPECT_EQ(u8(*shown.device.description), "Printer on \\\\<computer>");
    EXPECT_EQ(u8(*shown.details->service), "<user 1>_svc");
    EXPECT_EQ(u8(shown.details->binary->path), "C:\\Users\\<user 1>\\drv.sys");
    EXPECT_EQ(u8(*shown.details->package->provider), "<user>");
    EXPECT_EQ(u8(*shown.details->package->version), "10.0.1.2");
    EXPECT_EQ(u8(*shown.parents[0].description), "bus of <user 1>");

    SystemDetails system;
    system.computer.model = w(u"QZHOST-7731 tower");
    system.wine_host_release = "6.1 qzhost-7731";
    redact_system_details(redactor, &system);
    EXPECT_EQ(u8(*system.computer.model), "<computer> tower");
    EXPECT_EQ(*system.wine_host_release, "6.1 <computer>");
}

}  // namespace
