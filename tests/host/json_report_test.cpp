/*
 * Checks how the report's sections turn into JSON and how JsonStream writes a report document to a
 * file. Section values are compared through plain(), which writes a Json as text and parses it
 * back, so member order doesn't matter; StreamFile gives the stream a temporary file and reads
 * back the bytes written. Whole documents are then checked with schema_faults, which must also
 * name each fault in documents broken on purpose.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../tools/schema_check.h"
#include "json/json_stream.h"
#include "report/version_numbers.h"
#include "sections/cpuid_info/cpuid_info_json.h"
#include "sections/device_details/device_details_json.h"
#include "sections/device_info/device_info_json.h"
#include "sections/file_info/file_info_json.h"
#include "sections/file_line/file_line_json.h"
#include "sections/problem_devices/problem_devices_json.h"
#include "sections/report_header/report_header_json.h"
#include "sections/system_details/system_details_json.h"
#include "sections/windows_info/windows_info_json.h"
#include "text/utf8.h"

namespace {

// Values compared as JSON, whatever the order of members.
nlohmann::json plain(const Json& value) { return nlohmann::json::parse(json_text(value)); }
// Parses an expected value written as a JSON literal.
nlohmann::json parsed(const char* text) { return nlohmann::json::parse(text); }

// A file found and read as a module, with every other field at its default.
FileLine module_line(const char16_t* path) {
    FileLine line;
    line.path = path;
    line.found = line.module = true;
    return line;
}

TEST(JsonReport, FileLines) {
    FileLine not_found;
    not_found.path = u"missing.dll";
    FileLine not_module = module_line(u"C:\\x\\notes.txt");
    not_module.module = false;
    FileLine unknown = module_line(u"C:\\x\\bare.dll");
    FileLine full = module_line(u"C:\\x\\full.dll");
    full.file_version = u"5.1.2600.0";
    full.file_version_string = u"5.1.2600.0 (xp)";
    full.module_info_version = u"1.2.3.4";
    full.legal_copyright = u"(c) TEST VERSION";
    full.special_build = true;
    full.special_build_text = u"private";
    FileLine debug = module_line(u"C:\\x\\debug.dll");
    debug.debug = true;
    debug.special_build = true;  // its text unknown
    // A file that is there and could not be read says so, and only it.
    FileLine not_readable = module_line(u"C:\\x\\locked.dll");
    not_readable.module = false;
    not_readable.readable = false;
    // A line that is not found keeps no stray module facts.
    FileLine stale = not_found;
    stale.file_version = u"9.9.9.9";
    // Lines not found and lines that are no module give null for every version field and the
    // build; the build letter is R for a plain module, D with debug set and T for the full line;
    // "readable" appears only when false, and version numbers only beside versions that parse.
    const struct {
        FileLine line;
        const char* json;
    } cases[] = {
        {not_found, R"j({"path":"missing.dll","found":false,"module":false,"file_version":null,
          "file_version_string":null,"module_info_version":null,"build":null,"special_build":false,
          "special_build_text":null})j"},
        {stale, R"j({"path":"missing.dll","found":false,"module":false,"file_version":null,
          "file_version_string":null,"module_info_version":null,"build":null,"special_build":false,
          "special_build_text":null})j"},
        {not_module, R"j({"path":"C:\\x\\notes.txt","found":true,"module":false,"file_version":null,
          "file_version_string":null,"module_info_version":null,"build":null,"special_build":false,
          "special_build_text":null})j"},
        {not_readable, R"j({"path":"C:\\x\\locked.dll","found":true,"module":false,"file_version":null,
          "file_version_string":null,"module_info_version":null,"build":null,"special_build":false,
          "special_build_text":null,"readable":false})j"},
        {unknown, R"j({"path":"C:\\x\\bare.dll","found":true,"module":true,"file_version":null,
          "file_version_string":null,"module_info_version":null,"build":"R","special_build":false,
          "special_build_text":null})j"},
        {full, R"j({"path":"C:\\x\\full.dll","found":true,"module":true,"file_version":"5.1.2600.0",
          "file_version_string":"5.1.2600.0 (xp)","module_info_version":"1.2.3.4","build":"T",
          "special_build":true,"special_build_text":"private","file_version_numbers":[5,1,2600,0],
          "module_info_version_numbers":[1,2,3,4]})j"},
        {debug, R"j({"path":"C:\\x\\debug.dll","found":true,"module":true,"file_version":null,
          "file_version_string":null,"module_info_version":null,"build":"D","special_build":true,
          "special_build_text":null})j"},
    };
    // Each case's expected text is parsed, so its spacing and line breaks don't count.
    for (const auto& c : cases) EXPECT_EQ(plain(file_line_json(c.line)), parsed(c.json)) << c.json;
    // A version that is no four numbers has none beside it.
    full.file_version = u"5.1.2600";
    full.module_info_version = u"1.2.3.4 beta";
    EXPECT_FALSE(plain(file_line_json(full)).contains("file_version_numbers"));
    EXPECT_FALSE(plain(file_line_json(full)).contains("module_info_version_numbers"));
}

// A listed line names its part and where it came from: a [files] entry by
// itself, a scan hit by its [folders] entry and its path below the folder.
TEST(JsonReport, ListedLinesNameTheirPartAndSource) {
    FileLine line = module_line(u"C:\\Users\\Ж\\AppData\\Local\\App\\sub\\core.dll");
    const struct {
        bool in_folder_part;
        LineSource source;
        const char* members;
    } cases[] = {
        {false, {u"%USERPROFILE%\\App\\core.dll", std::nullopt},
         R"j({"part":"files","entry":"%USERPROFILE%\\App\\core.dll"})j"},
        {true, {u"%LOCALAPPDATA%\\App=*.dll", u"sub\\core.dll"},
         R"j({"part":"folders","entry":"%LOCALAPPDATA%\\App=*.dll","relative":"sub\\core.dll"})j"},
        {true, {u"C:\\Ж", u"Ж.dll"}, R"j({"part":"folders","entry":"C:\\Ж","relative":"Ж.dll"})j"},
    };
    for (const auto& c : cases) {
        // listed_file_json gives the file line's own members plus part, entry and, for a scan hit,
        // relative; update() adds the expected extras to the plain line.
        nlohmann::json listed = plain(listed_file_json(line, c.in_folder_part, c.source));
        nlohmann::json expected = plain(file_line_json(line));
        expected.update(parsed(c.members));
        EXPECT_EQ(listed, expected) << c.members;
    }
}

TEST(JsonReport, VersionNumbersAreFourPartsEachWithin32Bits) {
    const struct {
        const char* text;
        std::optional<VersionNumbers> numbers;
    } cases[] = {
        {"3.4.2.10", VersionNumbers{3, 4, 2, 10}},
        {"3.4.10.0", VersionNumbers{3, 4, 10, 0}},
        {"5.01.2600.0", VersionNumbers{5, 1, 2600, 0}},
        {"0.0.0.0", VersionNumbers{0, 0, 0, 0}},
        {"65535.65535.65535.65535", VersionNumbers{65535, 65535, 65535, 65535}},
        {"4294967295.0.0.1", VersionNumbers{4294967295u, 0, 0, 1}},
        {"4294967296.0.0.1", std::nullopt},  // beyond 32 bits
        {"99999999999999999999.0.0.0", std::nullopt},
        {"1.0.0", std::nullopt},
        {"1.0.0.0.1", std::nullopt},
        {"1.0..0", std::nullopt},
        {"1.0.0.", std::nullopt},
        {".1.0.0", std::nullopt},
        {"-1.0.0.0", std::nullopt},
        {" 1.0.0.0", std::nullopt},
        {"1.0.0.0 (beta)", std::nullopt},
        {"", std::nullopt},
    };
    // Exactly four decimal parts with no sign, space or trailing text, each at most 4294967295
    // (2^32 - 1); a leading zero is allowed, "01" giving 1.
    for (const auto& c : cases) EXPECT_EQ(version_numbers(c.text), c.numbers) << c.text;
}

// Names from the wide form reach the JSON whole, whatever the code page.
TEST(JsonReport, NamesAreUtf8OfTheWideForm) {
    const struct {
        std::u16string wide;
        const char* utf8;
    } cases[] = {
        {u"C:\\データ\\ファイル.dll", "C:\\データ\\ファイル.dll"},
        {u"C:\\Данные\\файл.dll", "C:\\Данные\\файл.dll"},
        {u"C:\\Jos\u00E9\\\U0001F600.dll", "C:\\Jos\xC3\xA9\\\xF0\x9F\x98\x80.dll"},
        {std::u16string(u"a") + char16_t(0xD800) + u"b", "a\xEF\xBF\xBD" "b"},  // a lone surrogate
        {std::u16string(1, char16_t(0xDC00)), "\xEF\xBF\xBD"},
        {u"tab\there \"quoted\"", "tab\there \"quoted\""},
    };
    // Each lone surrogate becomes U+FFFD, EF BF BD in UTF-8, while a valid pair such as the emoji
    // gives its four-byte form; tab and quotes survive.
    for (const auto& c : cases) {
        FileLine line = module_line(c.wide.c_str());
        line.path = c.wide;
        EXPECT_EQ(file_line_json(line)["path"].get<std::string>(), c.utf8);
        // The Json is checked as built, then after writing and parsing, so escaping on the way out
        // must round-trip.
        EXPECT_EQ(plain(file_line_json(line))["path"].get<std::string>(), c.utf8);  // written and read back
    }
    // An 8-bit text is read in the system's code page (Latin-1 on the host).
    EXPECT_EQ(code_page_to_utf8("Caf\xE9"), "Caf\xC3\xA9");
}

TEST(JsonReport, SystemSummaryAndCpuid) {
    SystemSummary nt;
    nt.platform = 3;
    nt.major = 10;
    nt.build = 19045;
    nt.service_pack = 2;
    nt.processor_architecture = 9;
    nt.processor_count = 4;
    nt.processor_level = 6;
    nt.processor_revision = 0x9E0A;
    nt.clock_mhz = 3000;
    nt.memory_mb = 16384;
    // Architecture 9 is named x64 when the second argument is true, the revision 0x9E0A appears as
    // 40458, and minor, left unset, is 0.
    EXPECT_EQ(plain(system_json(nt, true)),
              parsed(R"j({"platform":3,"platform_name":"Windows NT","major":10,"minor":0,"build":19045,
                 "service_pack":2,"processor":{"count":4,"architecture":9,"architecture_name":"x64","level":6,
                 "revision":40458,"clock_mhz":3000},"memory_mb":16384})j"));
    // With the second argument false the same architecture is named "unknown".
    EXPECT_EQ(system_json(nt, false)["processor"]["architecture_name"], "unknown");
    SystemSummary windows = nt;
    // Platform 2 is named Windows and its service pack reads 0, though 2 is stored.
    windows.platform = 2;  // the text names no service pack outside NT
    EXPECT_EQ(system_json(windows, false)["platform_name"], "Windows");
    EXPECT_EQ(system_json(windows, false)["service_pack"], 0);

    const CpuidRecord records[] = {{0, 0x0D, 0x756E6547, 0x6C65746E, 0x49656E69},
                                   {2, 0x00665B01, 0, 0, 0x007A7000},
                                   {2, 0x00665B01, 0, 0, 0x007A7000},
                                   {0x80000000u, 0x80000008u, 0xFFFFFFFFu, 0, 0}};
    // cpuid_json takes a byte count: four records here, each written with leaf, subleaf and four
    // registers as unsigned numbers, e.g. 0xFFFFFFFF as 4294967295.
    Json cpuid = cpuid_json(records, sizeof records);
    ASSERT_EQ(cpuid.size(), 4u);
    EXPECT_EQ(plain(cpuid[3]), parsed(R"j({"leaf":2147483648,"subleaf":2147483648,"eax":2147483656,
                                         "ebx":4294967295,"ecx":0,"edx":0})j"));
    EXPECT_EQ(cpuid[2]["leaf"], 2);  // a leaf asked twice is there twice
    // One byte short of four records drops the partial last one; a null pointer gives an empty
    // array whatever the size.
    EXPECT_EQ(cpuid_json(records, sizeof records - 1).size(), 3u);  // only whole records
    EXPECT_EQ(cpuid_json(nullptr, 40), Json::array());
}

// A device whose IDs were read; the description is left unset when null.
ListedDevice listed(const char16_t* id, const char16_t* description) {
    ListedDevice d;
    d.readable = true;
    d.hardware_id = id;
    if (description) d.description = description;
    return d;
}

TEST(JsonReport, Devices) {
    MatchedDevice hub;
    hub.device = listed(u"USB\\ROOT_HUB&VID_1", u"USB-Hub \u2116 1\r\n");  // exact, a line break too
    hub.device.instance_id = u"USB\\ROOT_HUB&VID_1\\4&1A2B&0";
    DeviceDetails details;
    details.status_known = true;
    details.status = NODE_HAS_PROBLEM;
    details.problem = 28;
    details.service = u"usbhub";
    details.binary = module_line(u"C:\\drivers\\usbhub.sys");
    hub.details = details;
    hub.parents_asked = true;
    // Left unreadable, so its hardware ID comes out null while its instance ID stays.
    ListedDevice no_ids;  // its IDs unreadable, its instance known
    no_ids.instance_id = u"ROOT\\LEGACY\\0000";
    hub.parents = {listed(u"PCI\\ROOT", nullptr), no_ids};
    // Level 0 is written even with no devices, as an empty list.
    hub.neighbourhoods = {{0, {}}, {2, {listed(u"ACPI\\PNP0A03", u"Bus")}}};
    MatchedDevice plain_match;
    plain_match.device = listed(u"USB\\VID_1111&PID_0001", u"Mouse");
    DeviceEntryReport entry;
    entry.matches = {hub, plain_match};

    // The pattern and the options text pass through as given.
    Json json = device_entry_json("USB\\", "P,N0,N2", entry);
    EXPECT_EQ(json["pattern"], "USB\\");
    EXPECT_EQ(json["options"], "P,N0,N2");
    ASSERT_EQ(json["matches"].size(), 2u);
    nlohmann::json first = plain(json["matches"][0]);
    // The file member is a full file line, compared apart by its path below.
    first["details"].erase("file");
    EXPECT_EQ(first, parsed(R"j({"hardware_id":"USB\\ROOT_HUB&VID_1","description":"USB-Hub \u2116 1\r\n",
        "instance_id":"USB\\ROOT_HUB&VID_1\\4&1A2B&0",
        "details":{"state":{"started":false,"status":1024,"problem":28,"problem_name":"drivers not installed"},
                   "service":"usbhub"},
        "parents":[{"hardware_id":"PCI\\ROOT","description":null,"instance_id":null},
                   {"hardware_id":null,"description":null,"instance_id":"ROOT\\LEGACY\\0000"}],
        "neighbourhoods":[{"level":0,"devices":[]},
                          {"level":2,"devices":[{"hardware_id":"ACPI\\PNP0A03","description":"Bus","instance_id":null}]}]})j"));
    EXPECT_EQ(json["matches"][0]["details"]["file"]["path"], "C:\\drivers\\usbhub.sys");
    // With no details and parents not asked, both are null; no neighbourhoods gives an empty list.
    EXPECT_EQ(plain(json["matches"][1]), parsed(R"j({"hardware_id":"USB\\VID_1111&PID_0001","description":"Mouse",
        "instance_id":null,"details":null,"parents":null,"neighbourhoods":[]})j"));

    // state is null when the status is unknown; problem and its name appear only with
    // NODE_HAS_PROBLEM (1024) set, beside NODE_STARTED (8), and problem 99 has no name.
    const struct {
        bool known;
        std::uint32_t status, problem;
        const char* state;
    } states[] = {
        {false, 0, 0, "null"},
        {true, NODE_STARTED, 0, R"j({"started":true,"status":8,"problem":null,"problem_name":null})j"},
        {true, NODE_STARTED | NODE_HAS_PROBLEM, 99, R"j({"started":true,"status":1032,"problem":99,"problem_name":null})j"},
        {true, 0, 22, R"j({"started":false,"status":0,"problem":null,"problem_name":null})j"},  // no problem flag
    };
    for (const auto& s : states) {
        DeviceDetails d;
        d.status_known = s.known;
        d.status = s.status;
        d.problem = s.problem;
        // With no service or file known, both are null beside the state.
        EXPECT_EQ(plain(device_details_json(d)),
                  parsed((std::string(R"j({"service":null,"file":null,"state":)j") + s.state + "}").c_str()))
            << s.state;
    }
}

// Writes through a JsonStream into a temporary file and reads it back.
class StreamFile {
public:
    // mkstemp creates the file under a unique name; it is closed and reopened with fopen so the
    // stream writes through a FILE*.
    StreamFile() : path_(temp_path()) { stream.file = std::fopen(path_.c_str(), "wb"); }
    ~StreamFile() {
        if (stream.file) std::fclose(stream.file);
        // The file is removed even when finished() was never called.
        std::remove(path_.c_str());
    }
    // Closing flushes what the stream buffered before the file is read; the null file keeps the
    // destructor from closing it twice.
    std::string finished() {
        std::fclose(stream.file);
        stream.file = nullptr;
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    const std::string& path() const { return path_; }
    JsonStream stream;

private:
    static std::string temp_path() {
        // mkstemp replaces the six X with a unique suffix in place.
        char name[] = "/tmp/wzresult_json_XXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        return name;
    }
    std::string path_;
};

// The opt-in facts: a file's hash and signature, a driver package and its
// service, a device in trouble, the system details; "unknown" is null.
TEST(JsonReport, OptInDetails) {
    FileLine line = module_line(u"C:\\a.dll");
    FileHash hash{true, {}};
    // Only the first of the 32 digest bytes is set, so the hex is "ab" then 62 zeros, in lower
    // case.
    hash.sha256[0] = 0xAB;
    line.trust.hash = hash;
    line.trust.signature = FileSignature{SignatureVerdict::signed_and_trusted, SignatureSource::catalog, u"Contoso \u00c5", 0};
    nlohmann::json file = plain(file_line_json(line));
    EXPECT_EQ(file["sha256"], "ab" + std::string(62, '0'));
    EXPECT_EQ(file["signature"], parsed(R"j({"verdict":"signed","source":"catalog","signer":"Contoso \u00c5","status":0})j"));
    // An empty FileHash is written as null, and status 0x57 appears in decimal as 87.
    line.trust = FileTrust{FileHash{}, FileSignature{SignatureVerdict::not_verified, SignatureSource::none, std::nullopt, 0x57}};
    file = plain(file_line_json(line));
    EXPECT_TRUE(file["sha256"].is_null());
    EXPECT_EQ(file["signature"], parsed(R"j({"verdict":"not_verified","source":null,"signer":null,"status":87})j"));
    EXPECT_FALSE(plain(file_line_json(module_line(u"C:\\b.dll"))).contains("sha256"));  // not asked
    // The signing certificate's members once it was found; the catalog's
    // for a catalog signature.
    SignerDetails certificate;
    certificate.issuer = u"Contoso CA \u00c5";
    // Twenty bytes of 0x0F give forty hex digits; signed_at is null until a time is set.
    certificate.thumbprint.fill(0x0F);
    line.trust.signature = FileSignature{SignatureVerdict::signed_and_trusted, SignatureSource::catalog, u"S", 0,
                                         certificate, u"C:\\Windows\\x.cat"};
    EXPECT_EQ(plain(file_line_json(line))["signature"],
              parsed(R"j({"verdict":"signed","source":"catalog","signer":"S","status":0,"signed_at":null,)j"
                     R"j("issuer":"Contoso CA \u00c5","thumbprint":"0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f",)j"
                     R"j("catalog":"C:\\Windows\\x.cat"})j"));
    // A set time is written as UTC in ISO 8601 with a Z, and removing the catalog path drops its
    // member.
    line.trust.signature->details->signed_at = SigningTime{2023, 11, 14, 22, 13, 20};
    line.trust.signature->catalog.reset();
    file = plain(file_line_json(line));
    EXPECT_EQ(file["signature"]["signed_at"], "2023-11-14T22:13:20Z");
    EXPECT_FALSE(file["signature"].contains("catalog"));

    DriverPackage package;
    package.inf_path = u"oem12.inf";
    package.provider = u"JC Provider \u03A9mega \u041F\u0440\u043E\r\nclass   : fake";
    package.date = DriverDate{2006, 6, 21};
    package.setup_class = u"Net";
    // The provider text keeps its CR LF and non-ASCII letters exactly in JSON; the date is written
    // as year-month-day.
    EXPECT_EQ(plain(driver_package_json(package)),
              parsed(R"j({"inf":"oem12.inf","provider":"JC Provider \u03A9mega \u041F\u0440\u043E\r\nclass   : fake","date":"2006-06-21","version":null,"matching_id":null,
                          "class":"Net"})j"));
    package.version = u"10.0.19041.3636";
    // A version that parses adds its four numbers.
    EXPECT_EQ(plain(driver_package_json(package))["version_numbers"], parsed("[10,0,19041,3636]"));
    // Start type 4 reads as disabled and state 1 as stopped; an empty ServiceState gives null for
    // all four members.
    EXPECT_EQ(plain(service_state_json(ServiceState{4, 1})),
              parsed(R"j({"start_type":4,"start":"disabled","current_state":1,"status":"stopped"})j"));
    EXPECT_EQ(plain(service_state_json(ServiceState{})),
              parsed(R"j({"start_type":null,"start":null,"current_state":null,"status":null})j"));

    DeviceDetails details;
    EXPECT_FALSE(plain(device_details_json(details)).contains("package"));  // the driver was not asked
    details.package = package;
    details.service_state = ServiceState{4, 1};
    EXPECT_EQ(plain(device_details_json(details))["package"]["inf"], "oem12.inf");
    ProblemDeviceReport problems;
    // A problem device carries its IDs and its details, service state included.
    problems.devices = {{listed(u"USB\\VID_1", u"Hub"), details}};
    problems.devices[0].device.instance_id = u"USB\\VID_1\\5&0";
    nlohmann::json listed_problems = plain(problem_devices_json(problems));
    ASSERT_EQ(listed_problems.size(), 1u);
    EXPECT_EQ(listed_problems[0]["hardware_id"], "USB\\VID_1");
    EXPECT_EQ(listed_problems[0]["instance_id"], "USB\\VID_1\\5&0");
    EXPECT_EQ(listed_problems[0]["details"]["service_state"]["start"], "disabled");

    SystemDetails system;
    system.product_name = u"Windows 10 Pro";
    system.update_revision = 3803;
    system.install_time = 1273299546;  // 2010-05-08 06:19:06 UTC
    system.computer.version = std::make_pair(std::uint8_t{3}, std::uint8_t{3});
    system.utc_offset_minutes = 540;
    // 2^40 bytes, beyond 32 bits, must come out exact.
    system.drive_total_bytes = 1ull << 40;
    nlohmann::json sys = plain(system_details_json(system));
    EXPECT_EQ(sys["product_name"], "Windows 10 Pro");
    EXPECT_EQ(sys["update_revision"], 3803);
    // Seconds since 1970 come out as an ISO 8601 UTC time.
    EXPECT_EQ(sys["installed"], "2010-05-08T06:19:06Z");
    // The pair (3, 3) is written as "3.3".
    EXPECT_EQ(sys["smbios_version"], "3.3");
    EXPECT_EQ(sys["utc_offset_minutes"], 540);
    EXPECT_EQ(sys["drive_total_bytes"], 1ull << 40);
    EXPECT_TRUE(sys["maker"].is_null());
    EXPECT_TRUE(sys["wine"].is_null());  // not under Wine
}

TEST(JsonStream, DocumentsAreWrittenMemberByMemberAndItemByItem) {
    StreamFile out;
    // With these arguments the header writes schema 1, the tool object, the created time and wow64
    // false, one member per line.
    json_stream_members(&out.stream, json_header("1.0.3.1", true, "2026-12-13T05:04:09+01:00", false));
    json_stream_member(&out.stream, "system", nullptr);
    json_stream_member(&out.stream, "cpuid", nullptr);
    json_stream_member(&out.stream, "refused", false);
    json_stream_list_begin(&out.stream, "files");
    json_stream_item(&out.stream, listed_file_json(module_line(u"C:\\データ\\a.dll"), false, {u"C:\\データ\\a.dll", std::nullopt}));
    FileLine missing;
    missing.path = u"b.dll";
    json_stream_item(&out.stream, listed_file_json(missing, true, {u"%TEMP%=*.dll", u"b.dll"}));
    // Opening a new list closes the open one; json_stream_end then closes devices, left empty, and
    // the document.
    json_stream_list_begin(&out.stream, "devices");  // ends the files
    json_stream_end(&out.stream);
    std::string text = out.finished();
    // error stays 0 when every write succeeded.
    EXPECT_EQ(out.stream.error, 0);
    EXPECT_EQ(text,
              "{\"schema\":1,\n\"tool\":{\"name\":\"wzinfo\",\"version\":\"1.0.3.1\",\"program\":\"wzinfo_x64\"},\n"
              "\"created\":\"2026-12-13T05:04:09+01:00\",\n\"wow64\":false,\n\"system\":null,\n\"cpuid\":null,\n"
              "\"refused\":false,\n\"files\":[\n"
              "{\"path\":\"C:\\\\データ\\\\a.dll\",\"found\":true,\"module\":true,\"file_version\":null,"
              "\"file_version_string\":null,\"module_info_version\":null,\"build\":\"R\",\"special_build\":false,"
              "\"special_build_text\":null,\"part\":\"files\",\"entry\":\"C:\\\\データ\\\\a.dll\"},\n"
              "{\"path\":\"b.dll\",\"found\":false,\"module\":false,\"file_version\":null,"
              "\"file_version_string\":null,\"module_info_version\":null,\"build\":null,\"special_build\":false,"
              "\"special_build_text\":null,\"part\":\"folders\",\"entry\":\"%TEMP%=*.dll\",\"relative\":\"b.dll\"}\n],\n"
              "\"devices\":[]}\n");
    // The written file must pass the schema: an empty text means no faults.
    EXPECT_EQ(schema_faults({out.path()}), "");
}

// Every kind of record in one document, checked against the schema; and
// the schema refuses what it must.
TEST(JsonStream, DocumentsOfEveryRecordKindMatchTheSchema) {
    StreamFile out;
    // Other header arguments and a negative offset such as -03:30 must also fit the schema.
    json_stream_members(&out.stream, json_header("1.0.3.1", false, "2026-12-13T05:04:09-03:30", true));
    SystemSummary summary;
    summary.platform = 3;
    json_stream_member(&out.stream, "system", system_json(summary, false));
    const CpuidRecord records[] = {{0, 1, 2, 3, 4}, {0x80000000u, 0x80000000u, 0, 0, 0}};
    json_stream_member(&out.stream, "cpuid", cpuid_json(records, sizeof records));
    json_stream_member(&out.stream, "refused", false);
    json_stream_list_begin(&out.stream, "files");
    FileLine special = module_line(u"C:\\x.dll");
    special.special_build = true;
    special.trust.hash = FileHash{true, {}};
    special.trust.signature = FileSignature{SignatureVerdict::tampered, SignatureSource::embedded, u"Signer", 0x80096010u};
    json_stream_item(&out.stream, listed_file_json(special, true, {u"C:\\=*.dll", u"x.dll"}));
    json_stream_list_begin(&out.stream, "devices");
    MatchedDevice match;
    match.device = listed(u"PCI\\VEN_8086", nullptr);
    DeviceDetails details;
    // An empty binary, package, service state and neighbour device make the schema accept members
    // left null or unset.
    details.binary = FileLine{};
    details.package = DriverPackage{};
    details.package->date = DriverDate{2021, 3, 4};
    details.service_state = ServiceState{3, std::nullopt};
    match.details = details;
    match.neighbourhoods = {{1, {ListedDevice{}}}};
    DeviceEntryReport entry;
    entry.matches = {match};
    json_stream_item(&out.stream, device_entry_json("PCI", "", entry));
    // An entry with no matches is a valid record too.
    json_stream_item(&out.stream, device_entry_json("NONE", "P", DeviceEntryReport{}));
    ProblemDeviceReport problems;
    problems.devices = {{listed(u"PCI\\VEN_1", u"Adapter"), details}};
    json_stream_member(&out.stream, "problem_devices", problem_devices_json(problems));
    SystemDetails system;
    system.ansi_code_page = 932;
    // A negative UTC offset and a set code page, unset in the earlier test, must fit the schema.
    system.utc_offset_minutes = -210;
    system.wine_version = "8.0";
    json_stream_member(&out.stream, "system_details", system_details_json(system));
    json_stream_end(&out.stream);
    std::string text = out.finished();
    EXPECT_EQ(schema_faults({out.path()}), "") << text;

    // Broken documents are refused, so the check above can fail.
    nlohmann::json wrong = nlohmann::json::parse(text);
    // Each change breaks one schema rule, and each must be named in the faults.
    wrong["files"][0]["build"] = "X";
    wrong["files"][0]["sha256"] = "ABC";
    wrong["files"][0]["relative"] = nullptr;
    wrong["schema"] = 2;
    const std::string wrong_path = out.path() + ".wrong", marked_path = out.path() + ".marked";
    std::ofstream(wrong_path, std::ios::binary) << wrong.dump();
    // The marked copy is the good text with a UTF-8 byte-order mark in front.
    std::ofstream(marked_path, std::ios::binary) << "\xEF\xBB\xBF" << text;
    std::string faults = schema_faults({wrong_path, marked_path});
    // Faults are reported as the file path, a colon and the path of the member within the
    // document.
    EXPECT_NE(faults.find(wrong_path + ": files/0/build"), std::string::npos) << faults;
    EXPECT_NE(faults.find(wrong_path + ": schema"), std::string::npos) << faults;
    EXPECT_NE(faults.find(wrong_path + ": files/0/sha256"), std::string::npos) << faults;
    EXPECT_NE(faults.find(wrong_path + ": files/0/relative"), std::string::npos) << faults;
    EXPECT_NE(faults.find(marked_path + ": starts with a byte-order mark"), std::string::npos) << faults;
    // The two copies are removed here; the StreamFile removes its own file.
    std::remove(wrong_path.c_str());
    std::remove(marked_path.c_str());
}

TEST(JsonStream, AFailedWriteStopsTheStream) {
    JsonStream stream;
    // Every write to /dev/full fails with ENOSPC.
    stream.file = std::fopen("/dev/full", "wb");
    ASSERT_NE(stream.file, nullptr);
    // Unbuffered, so the first write fails at once instead of at a later flush.
    std::setvbuf(stream.file, nullptr, _IONBF, 0);
    json_stream_member(&stream, "schema", 1);
    EXPECT_EQ(stream.error, ENOSPC);
    json_stream_end(&stream);
    // The error from the first failed write is kept through json_stream_end.
    EXPECT_EQ(stream.error, ENOSPC);
    std::fclose(stream.file);
}

}  // namespace
