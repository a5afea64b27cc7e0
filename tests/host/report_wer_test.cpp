#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "crash_reports/exception_names.h"
#include "crash_reports/name_case.h"
#include "crash_reports/report_wer.h"
#include "report_wer_writer.h"

namespace {

const std::u16string TIME = u"133475328000000000";  // 2023-12-20 08:00:00 UTC

// lines with key's value replaced, or the line added when it is missing.
ReportWerLines with(ReportWerLines lines, const std::u16string& key, const std::u16string& value) {
    for (auto& line : lines)
        if (line.first == key) {
            line.second = value;
            return lines;
        }
    lines.emplace_back(key, value);
    return lines;
}

ReportWerLines without(ReportWerLines lines, const std::u16string& key) {
    std::erase_if(lines, [&key](const auto& line) { return line.first == key; });
    return lines;
}

// The signature as a report of another language writes it: its names
// translated, its places those of the event type.
ReportWerLines signature(const std::u16string& event_type, std::initializer_list<std::u16string> names,
                         std::initializer_list<std::u16string> values) {
    ReportWerLines lines = {{u"Version", u"1"}, {u"EventType", event_type}, {u"EventTime", TIME}};
    int i = 0;
    for (const auto& name : names) lines.emplace_back(u"Sig[" + std::u16string(1, char16_t(u'0' + i++)) + u"].Name", name);
    i = 0;
    for (const auto& value : values)
        lines.emplace_back(u"Sig[" + std::u16string(1, char16_t(u'0' + i++)) + u"].Value", value);
    return lines;
}

std::string big_endian(std::string bytes) {
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

struct ReadCase {
    const char* name;
    std::string bytes;
    std::u16string event_type, program, program_version, fault_module, fault_module_version;
    std::optional<std::uint32_t> code;
    std::optional<std::uint64_t> offset;
    std::u16string exception_type = u"";
};

TEST(ReportWer, ReadsTheCrashOfEachEventType) {
    ReadCase cases[] = {
        {"APPCRASH of a 64-bit program", report_wer_bytes(app_crash_lines(u"sample.exe", TIME)), u"APPCRASH",
         u"sample.exe", u"2.4.1.0", u"render.dll", u"10.0.19041.3636", 0xC0000005u, 0x4a6f0u},
        {"APPCRASH of a 32-bit program under WoW64",
         report_wer_bytes(with(with(with(app_crash_lines(u"legacy.exe", TIME), u"WOW64", u"1"), u"Sig[7].Value",
                                    u"0001a2b3"),
                               u"Sig[6].Value", u"c0000135")),
         u"APPCRASH", u"legacy.exe", u"2.4.1.0", u"render.dll", u"10.0.19041.3636", 0xC0000135u, 0x1a2b3u},
        {"BEX64: offset before code",
         report_wer_bytes(with(with(with(with(with(with(app_crash_lines(u"sample.exe", TIME), u"EventType", u"BEX64"),
                                                   u"Sig[6].Name", u"Exception Offset"),
                                              u"Sig[6].Value", u"00000000000a1b2c"),
                                         u"Sig[7].Name", u"Exception Code"),
                                    u"Sig[7].Value", u"c0000409"),
                               u"Sig[8].Name", u"Exception Data")),
         u"BEX64", u"sample.exe", u"2.4.1.0", u"render.dll", u"10.0.19041.3636", 0xC0000409u, 0xa1b2cu},
        {"CLR20r3: by place, the type instead of a code",
         report_wer_bytes(signature(u"CLR20r3",
                                    {u"Problem Signature 01", u"Problem Signature 02", u"Problem Signature 03",
                                     u"Problem Signature 04", u"Problem Signature 05", u"Problem Signature 06",
                                     u"Problem Signature 07", u"Problem Signature 08", u"Problem Signature 09"},
                                    {u"Shop.exe", u"3.1.0.0", u"5f1a2b3c", u"Shop.Core", u"3.1.0.0", u"5f1a2b3c",
                                     u"2a", u"1f", u"System.NullReferenceException"})),
         u"CLR20r3", u"Shop.exe", u"3.1.0.0", u"Shop.Core", u"3.1.0.0", std::nullopt, 0x1fu,
         u"System.NullReferenceException"},
        {"APPCRASH written in Russian, a Cyrillic program",
         report_wer_bytes(signature(u"APPCRASH",
                                    {u"Имя приложения", u"Версия приложения", u"Отметка времени приложения",
                                     u"Имя модуля с ошибкой", u"Версия модуля с ошибкой",
                                     u"Отметка времени модуля с ошибкой", u"Код исключения", u"Смещение исключения"},
                                    {u"отчёт.exe", u"1.2.0.0", u"5e0c0a1b", u"ядро.dll", u"1.2.0.5", u"5e0c0a1c",
                                     u"c000001d", u"0000000000001000"})),
         u"APPCRASH", u"отчёт.exe", u"1.2.0.0", u"ядро.dll", u"1.2.0.5", 0xC000001Du, 0x1000u},
        {"APPCRASH written in Japanese, a Japanese program",
         report_wer_bytes(signature(u"APPCRASH",
                                    {u"アプリケーション名", u"アプリケーションのバージョン", u"アプリケーションのタイムスタンプ",
                                     u"障害モジュールの名前", u"障害モジュールのバージョン",
                                     u"障害モジュールのタイムスタンプ", u"例外コード", u"例外オフセット"},
                                    {u"計算機.exe", u"6.1.0.0", u"4ce7979d", u"描画.dll", u"6.1.0.2", u"4ce7979e",
                                     u"c00000fd", u"00012345"})),
         u"APPCRASH", u"計算機.exe", u"6.1.0.0", u"描画.dll", u"6.1.0.2", 0xC00000FDu, 0x12345u},
        {"MoAppCrash: the package first",
         report_wer_bytes(signature(u"MoAppCrash",
                                    {u"Package Full Name", u"Application Name", u"Application Version",
                                     u"Application Timestamp", u"Fault Module Name", u"Fault Module Version",
                                     u"Fault Module Timestamp", u"Exception Code", u"Exception Offset"},
                                    {u"Contoso.Notes_1.0.0.0_x64__8wekyb3d8bbwe", u"Notes.exe", u"1.0.0.0",
                                     u"60a1b2c3", u"KERNELBASE.dll", u"10.0.22621.1", u"1a2b3c4d", u"e0434352",
                                     u"0x0000000000034c7c"})),
         u"MoAppCrash", u"Notes.exe", u"1.0.0.0", u"KERNELBASE.dll", u"10.0.22621.1", 0xE0434352u, 0x34c7cu},
        {"an event type of its own, by the names it shares",
         report_wer_bytes(signature(u"AppHangB1", {u"Application Name", u"Application Version"},
                                    {u"viewer.exe", u"8.0.0.1"})),
         u"AppHangB1", u"viewer.exe", u"8.0.0.1", u"", u"", std::nullopt, std::nullopt},
        {"UTF-16 big endian", big_endian(report_wer_bytes(app_crash_lines(u"sample.exe", TIME))), u"APPCRASH",
         u"sample.exe", u"2.4.1.0", u"render.dll", u"10.0.19041.3636", 0xC0000005u, 0x4a6f0u},
        {"unreadable code and offset are left out",
         report_wer_bytes(with(with(app_crash_lines(u"sample.exe", TIME), u"Sig[6].Value", u"c00000051"),
                               u"Sig[7].Value", u"4a6g")),
         u"APPCRASH", u"sample.exe", u"2.4.1.0", u"render.dll", u"10.0.19041.3636", std::nullopt, std::nullopt},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        CrashReport report;
        ASSERT_EQ(parse_report_wer(c.bytes, &report), std::nullopt);
        EXPECT_EQ(report.event_type, c.event_type);
        EXPECT_EQ(report.program, c.program);
        EXPECT_EQ(report.program_version, c.program_version);
        EXPECT_EQ(report.fault_module, c.fault_module);
        EXPECT_EQ(report.fault_module_version, c.fault_module_version);
        EXPECT_EQ(report.exception_code, c.code);
        EXPECT_EQ(report.exception_offset, c.offset);
        EXPECT_EQ(report.exception_type, c.exception_type);
        EXPECT_EQ(report.event_ticks, 133475328000000000u);
        EXPECT_EQ(report.time_utc, (CivilTime{2023, 12, 20, 8, 0, 0}));
    }
}

TEST(ReportWer, KeepsTheFactsAroundTheSignature) {
    CrashReport report;
    ASSERT_EQ(parse_report_wer(report_wer_bytes(app_crash_lines(u"sample.exe", u"133475328123456789")), &report),
              std::nullopt);
    EXPECT_EQ(report.time_utc, (CivilTime{2023, 12, 20, 8, 0, 12}));
    EXPECT_EQ(report.friendly_event_name, u"Stopped working");
    EXPECT_EQ(report.program_title, u"Sample Tool");
    EXPECT_EQ(report.program_path, u"C:\\Program Files\\Sample\\sample.exe");
    EXPECT_EQ(report.report_id, u"5d3f1c7e-2b4a-4e8f-9a61-0c2d7b9e4f10");
    EXPECT_EQ(report.loaded_modules,
              (std::vector<std::u16string>{u"C:\\Program Files\\Sample\\sample.exe", u"C:\\Windows\\SYSTEM32\\ntdll.dll",
                                           u"C:\\Program Files\\Sample\\render.dll"}));
}

TEST(ReportWer, FindsTheFaultingModuleAmongTheLoadedOnes) {
    struct {
        std::u16string fault_module;
        std::optional<std::u16string> path;
    } cases[] = {
        {u"RENDER.DLL", u"C:\\Program Files\\Sample\\render.dll"},
        {u"ender.dll", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto& c : cases) {
        CrashReport report;
        ReportWerLines lines = with(app_crash_lines(u"sample.exe", TIME), u"Sig[3].Value", c.fault_module);
        ASSERT_EQ(parse_report_wer(report_wer_bytes(lines), &report), std::nullopt);
        EXPECT_EQ(report.fault_module_path, c.path);
    }
}

// However many modules a report lists, a kept report stays small; the
// faulting module is found among all of them.
TEST(ReportWer, KeepsTheLoadedModulesWithinTheirLimits) {
    auto module_lines = [](std::size_t count, std::size_t length) {
        ReportWerLines lines = app_crash_lines(u"sample.exe", TIME);
        std::erase_if(lines, [](const auto& line) { return line.first.starts_with(u"LoadedModule["); });
        for (std::size_t i = 0; i < count; ++i) {
            std::string n = std::to_string(i);
            std::u16string index(n.begin(), n.end());
            std::u16string path = u"C:\\M\\" + std::u16string(length, u'm') + index + u".dll";
            lines.emplace_back(u"LoadedModule[" + index + u"]", path);
        }
        lines.emplace_back(u"LoadedModule[" + std::u16string(u"99999") + u"]", u"C:\\Late\\Render.dll");
        return lines;
    };
    CrashReport report;
    ASSERT_EQ(parse_report_wer(report_wer_bytes(module_lines(3000, 10)), &report), std::nullopt);
    EXPECT_EQ(report.loaded_modules.size(), LOADED_MODULES_KEPT);
    EXPECT_EQ(report.loaded_modules_left_out, 3001 - LOADED_MODULES_KEPT);
    EXPECT_EQ(report.fault_module_path, u"C:\\Late\\Render.dll");

    ASSERT_EQ(parse_report_wer(report_wer_bytes(module_lines(400, 300)), &report), std::nullopt);
    std::size_t text = 0;
    for (const auto& path : report.loaded_modules) text += path.size();
    EXPECT_LE(text, LOADED_MODULES_TEXT_KEPT);
    EXPECT_GT(text, LOADED_MODULES_TEXT_KEPT - 400);
    EXPECT_EQ(report.loaded_modules.size() + report.loaded_modules_left_out, 401u);

    ASSERT_EQ(parse_report_wer(report_wer_bytes(app_crash_lines(u"sample.exe", TIME)), &report), std::nullopt);
    EXPECT_EQ(report.loaded_modules.size(), 3u);
    EXPECT_EQ(report.loaded_modules_left_out, 0u);
}

TEST(ReportWer, TakesTheProgramFromItsPathWhenTheSignatureLacksIt) {
    ReportWerLines lines = signature(u"APPCRASH", {u"Exception Code"}, {u"c0000005"});
    lines.emplace_back(u"AppPath", u"D:\\Tools\\Отчёт\\сборка.exe");
    CrashReport report;
    ASSERT_EQ(parse_report_wer(report_wer_bytes(lines), &report), std::nullopt);
    EXPECT_EQ(report.program, u"сборка.exe");
}

TEST(ReportWer, TakesAnUnendedLastLine) {
    std::string bytes = report_wer_bytes(app_crash_lines(u"sample.exe", TIME));
    bytes.resize(bytes.size() - 4);  // without its CR LF
    CrashReport report;
    ASSERT_EQ(parse_report_wer(bytes, &report), std::nullopt);
    EXPECT_EQ(report.program_path, u"C:\\Program Files\\Sample\\sample.exe");
}

TEST(ReportWer, NamesTheDamage) {
    std::string good = report_wer_bytes(app_crash_lines(u"sample.exe", TIME));
    std::string cut_in_key = good.substr(0, good.find(std::string("A\0p\0p\0P\0", 8)) + 4);
    struct DamageCase {
        const char* name;
        std::string bytes;
        ReportDamage damage;
    } cases[] = {
        {"no bytes", "", ReportDamage::empty},
        {"one byte", "\xFF", ReportDamage::not_utf16},
        {"8-bit text", "Version=1\r\nEventType=APPCRASH\r\nEventTime=133475328000000000\r\n", ReportDamage::not_utf16},
        {"half a character at the end", good.substr(0, good.size() - 1), ReportDamage::cut_short},
        {"cut inside the last key", cut_in_key, ReportDamage::cut_short},
        {"a zero-filled tail", good + std::string(64, '\0'), ReportDamage::cut_short},
        {"the byte-order mark alone", "\xFF\xFE", ReportDamage::no_event_type},
        {"no event type", report_wer_bytes(without(app_crash_lines(u"sample.exe", TIME), u"EventType")),
         ReportDamage::no_event_type},
        {"an empty event type", report_wer_bytes(with(app_crash_lines(u"sample.exe", TIME), u"EventType", u"")),
         ReportDamage::no_event_type},
        {"no event time", report_wer_bytes(without(app_crash_lines(u"sample.exe", TIME), u"EventTime")),
         ReportDamage::no_event_time},
        {"an event time not a number",
         report_wer_bytes(with(app_crash_lines(u"sample.exe", TIME), u"EventTime", u"2023-12-20")),
         ReportDamage::no_event_time},
        {"an event time past 64 bits",
         report_wer_bytes(with(app_crash_lines(u"sample.exe", TIME), u"EventTime", u"18446744073709551616")),
         ReportDamage::no_event_time},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        CrashReport report;
        EXPECT_EQ(parse_report_wer(c.bytes, &report), c.damage);
        EXPECT_TRUE(report.program.empty() && report.loaded_modules.empty());
    }
}

TEST(ExceptionNames, NameTheCommonCrashes) {
    struct {
        std::uint32_t code;
        const char* symbol;
    } cases[] = {
        {0xC0000005u, "STATUS_ACCESS_VIOLATION"},   {0xC0000409u, "STATUS_STACK_BUFFER_OVERRUN"},
        {0xC0000135u, "STATUS_DLL_NOT_FOUND"},      {0xC000007Bu, "STATUS_INVALID_IMAGE_FORMAT"},
        {0xE0434352u, "CLR_EXCEPTION"},             {0x80000003u, "STATUS_BREAKPOINT"},
    };
    for (const auto& c : cases) {
        const ExceptionName* name = exception_name(c.code);
        ASSERT_NE(name, nullptr) << std::hex << c.code;
        EXPECT_STREQ(name->symbol, c.symbol);
        EXPECT_NE(std::string(name->description), "");
    }
    EXPECT_EQ(exception_name(0), nullptr);
    EXPECT_EQ(exception_name(0xC0000004u), nullptr);
    EXPECT_EQ(exception_name(0xFFFFFFFFu), nullptr);
    auto table = exception_names();
    for (std::size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].code, table[i].code);
}

TEST(NameCase, ComparesProgramNamesWithoutLetterCase) {
    struct {
        std::u16string a, b;
        bool same;
    } cases[] = {
        {u"sample.exe", u"SAMPLE.EXE", true},  {u"Café.exe", u"CAFÉ.EXE", true},
        {u"отчёт.exe", u"ОТЧЁТ.EXE", true},    {u"Ωμέγα.exe", u"ΩΜΈΓΑ.EXE", true},
        {u"λόγος.exe", u"ΛόΓΟΣ.EXE", true},    {u"計算機.exe", u"計算機.EXE", true},
        {u"計算機.exe", u"計算器.exe", false}, {u"ｓａｍｐｌｅ.exe", u"ＳＡＭＰＬＥ.exe", true},
        {u"sample.exe", u"sample.ex", false},  {u"ı.exe", u"I.EXE", true}, {u"i.exe", u"İ.EXE", false},
    };
    for (const auto& c : cases) EXPECT_EQ(same_name_any_case(c.a, c.b), c.same) << static_cast<int>(c.a[0]);
    EXPECT_TRUE(contains_any_case(u"AppCrash_Sample.exe_4f1a_5d3f", u"SAMPLE.EXE"));
    EXPECT_FALSE(contains_any_case(u"AppCrash_other.exe_4f1a", u"sample.exe"));
}

}  // namespace
