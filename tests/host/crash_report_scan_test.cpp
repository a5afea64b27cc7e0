#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "crash_reports/crash_report_scan.h"
#include "report_wer_writer.h"

namespace {

// A machine's report stores as the tests lay them out: folders with their
// subfolders, and files with their bytes or a size alone (a file too large
// to be read is never read).
struct FakeStores {
    std::u16string program_data = u"C:\\ProgramData";
    std::u16string local_app_data = u"C:\\Users\\Ирина\\AppData\\Local";
    std::map<std::u16string, std::vector<StoreEntry>> folders;
    std::map<std::u16string, std::string> files;
    std::map<std::u16string, std::size_t> sizes;
    std::vector<std::u16string> unreadable;
    std::size_t largest_read = 0;

    void add_report(ReportStore store, const std::u16string& name, std::uint64_t folder_ticks,
                    const std::string* bytes) {
        std::u16string data = is_user_store(store) ? local_app_data : program_data;
        std::u16string folder = store_folder_path(data, store);
        folders[folder].push_back(StoreEntry{name, folder_ticks});
        if (bytes) files[folder + u"\\" + name + u"\\Report.wer"] = *bytes;
    }
};

FakeStores* stores = nullptr;

CrashReportPort port_over(FakeStores& s) {
    stores = &s;
    return CrashReportPort{
        [](bool user) { return user ? stores->local_app_data : stores->program_data; },
        [](const std::u16string& folder, void (*visit)(void*, const StoreEntry&), void* context) {
            auto found = stores->folders.find(folder);
            if (found == stores->folders.end()) return false;
            for (const StoreEntry& entry : found->second) visit(context, entry);
            return true;
        },
        [](const std::u16string& path, std::size_t cap, std::string* bytes) {
            bytes->clear();
            if (std::count(stores->unreadable.begin(), stores->unreadable.end(), path)) return FileRead::unreadable;
            if (auto size = stores->sizes.find(path); size != stores->sizes.end() && size->second > cap)
                return FileRead::too_large;
            auto file = stores->files.find(path);
            if (file == stores->files.end()) return FileRead::missing;
            *bytes = file->second;
            stores->largest_read = std::max(stores->largest_read, bytes->size());
            return FileRead::ok;
        },
    };
}

std::u16string digits(std::uint64_t value) {
    std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

std::string crash_of(const std::u16string& program, std::uint64_t ticks) {
    return report_wer_bytes(app_crash_lines(program, digits(ticks)));
}

constexpr std::uint64_t BASE_TICKS = 133475328000000000u;

TEST(CrashReportScan, KeepsTheNewestAcrossAllFourStoresAndCountsTheRest) {
    FakeStores s;
    // 130 reports, their times shuffled, spread over the stores in turn.
    std::vector<std::uint64_t> times;
    for (std::uint64_t i = 0; i < 130; ++i) times.push_back(BASE_TICKS + i * 600'000'000u);
    std::shuffle(times.begin(), times.end(), std::mt19937(7));
    for (std::size_t i = 0; i < times.size(); ++i) {
        std::string bytes = crash_of(u"sample.exe", times[i]);
        s.add_report(REPORT_STORES[i % 4], u"AppCrash_sample.exe_" + digits(i), 0, &bytes);
    }
    CrashReportList list = gather_crash_reports(port_over(s), CrashReportQuery{50, {}});
    ASSERT_EQ(list.reports.size(), 50u);
    EXPECT_EQ(list.more_reports, 80u);
    for (std::size_t i = 0; i < 50; ++i) EXPECT_EQ(list.reports[i].event_ticks, BASE_TICKS + (129 - i) * 600'000'000u);
    // Each report knows its store and its folder.
    for (const CrashReport& report : list.reports) {
        std::u16string data = is_user_store(report.store) ? s.local_app_data : s.program_data;
        EXPECT_EQ(report.folder.rfind(store_folder_path(data, report.store) + u"\\AppCrash_sample.exe_", 0), 0u);
    }
    ASSERT_EQ(list.stores.size(), 4u);
    EXPECT_EQ(list.stores[2].folder, u"C:\\Users\\Ирина\\AppData\\Local\\Microsoft\\Windows\\WER\\ReportArchive");
    EXPECT_EQ(list.stores[1].folder, u"C:\\ProgramData\\Microsoft\\Windows\\WER\\ReportQueue");
    EXPECT_TRUE(std::all_of(list.stores.begin(), list.stores.end(), [](const StoreListing& l) { return l.listed; }));
}

TEST(CrashReportScan, LimitsOfNoneAndMoreThanThereAre) {
    FakeStores s;
    for (std::uint64_t i = 0; i < 5; ++i) {
        std::string bytes = crash_of(u"sample.exe", BASE_TICKS + i);
        s.add_report(ReportStore::user_queue, u"r" + digits(i), 0, &bytes);
    }
    CrashReportList none = gather_crash_reports(port_over(s), CrashReportQuery{0, {}});
    EXPECT_TRUE(none.reports.empty());
    EXPECT_EQ(none.more_reports, 5u);
    CrashReportList all = gather_crash_reports(port_over(s), CrashReportQuery{50, {}});
    ASSERT_EQ(all.reports.size(), 5u);
    EXPECT_EQ(all.more_reports, 0u);
    EXPECT_EQ(all.reports.front().event_ticks, BASE_TICKS + 4);
    EXPECT_EQ(all.reports.front().store, ReportStore::user_queue);
}

TEST(CrashReportScan, TiesKeepTheSameReportsWhateverTheListingOrder) {
    std::vector<std::u16string> kept[2];
    for (int order = 0; order < 2; ++order) {
        FakeStores s;
        std::string bytes = crash_of(u"sample.exe", BASE_TICKS);
        std::vector<std::u16string> names{u"a", u"b", u"c", u"d"};
        if (order) std::reverse(names.begin(), names.end());
        for (const auto& name : names) s.add_report(ReportStore::machine_archive, name, 0, &bytes);
        for (const CrashReport& report : gather_crash_reports(port_over(s), CrashReportQuery{2, {}}).reports)
            kept[order].push_back(report.folder.substr(report.folder.size() - 1));
    }
    EXPECT_EQ(kept[0], (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_EQ(kept[1], kept[0]);
}

TEST(CrashReportScan, DamagedFoldersAreListedWithTheirReasonAndTheRestStillRead) {
    FakeStores s;
    std::string good = crash_of(u"sample.exe", BASE_TICKS);
    std::string cut = good.substr(0, good.size() / 2 + 1);
    std::string utf8 = "Version=1\r\nEventType=APPCRASH\r\n";
    std::string no_type = report_wer_bytes({{u"Version", u"1"}, {u"EventTime", digits(BASE_TICKS)}});
    std::u16string archive = store_folder_path(s.program_data, ReportStore::machine_archive);
    s.add_report(ReportStore::machine_archive, u"cut", 50, &cut);
    s.add_report(ReportStore::machine_archive, u"good1", 0, &good);
    s.add_report(ReportStore::machine_archive, u"utf8", 40, &utf8);
    s.add_report(ReportStore::machine_archive, u"notype", 30, &no_type);
    s.add_report(ReportStore::machine_archive, u"nofile", 20, nullptr);
    s.add_report(ReportStore::machine_archive, u"huge", 10, &good);
    s.sizes[archive + u"\\huge\\Report.wer"] = 50u << 20;
    s.add_report(ReportStore::machine_archive, u"locked", 5, &good);
    s.unreadable.push_back(archive + u"\\locked\\Report.wer");
    s.add_report(ReportStore::user_archive, u"good2", 0, &good);

    CrashReportList list = gather_crash_reports(port_over(s), CrashReportQuery{50, {}});
    EXPECT_EQ(list.reports.size(), 2u);
    struct {
        const char* folder;
        ReportDamage damage;
    } expected[] = {{"cut", ReportDamage::cut_short},     {"utf8", ReportDamage::not_utf16},
                    {"notype", ReportDamage::no_event_type}, {"nofile", ReportDamage::no_report_file},
                    {"huge", ReportDamage::too_large},    {"locked", ReportDamage::unreadable}};
    ASSERT_EQ(list.damaged.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        std::string name = expected[i].folder;
        EXPECT_EQ(list.damaged[i].folder, archive + u"\\" + std::u16string(name.begin(), name.end()));
        EXPECT_EQ(list.damaged[i].damage, expected[i].damage) << name;
        EXPECT_EQ(list.damaged[i].store, ReportStore::machine_archive);
    }
    EXPECT_EQ(s.largest_read, good.size());

    CrashReportList two = gather_crash_reports(port_over(s), CrashReportQuery{2, {}});
    EXPECT_EQ(two.damaged.size(), 2u);
    EXPECT_EQ(two.more_damaged, 4u);
    EXPECT_EQ(two.damaged[1].damage, ReportDamage::not_utf16);
}

TEST(CrashReportScan, MissingStoresAndDataFoldersAreNoFault) {
    FakeStores s;
    s.local_app_data.clear();
    std::string bytes = crash_of(u"sample.exe", BASE_TICKS);
    s.add_report(ReportStore::machine_queue, u"q", 0, &bytes);
    CrashReportList list = gather_crash_reports(port_over(s), CrashReportQuery{});
    ASSERT_EQ(list.reports.size(), 1u);
    EXPECT_EQ(list.reports[0].store, ReportStore::machine_queue);
    ASSERT_EQ(list.stores.size(), 4u);
    EXPECT_FALSE(list.stores[0].listed);
    EXPECT_TRUE(list.stores[1].listed);
    EXPECT_TRUE(list.stores[2].folder.empty());
    EXPECT_FALSE(list.stores[3].listed);
}

TEST(CrashReportScan, FiltersByProgramNameInAnyLetterCase) {
    FakeStores s;
    std::vector<std::pair<std::u16string, std::u16string>> reports = {
        {u"AppCrash_Sample.exe_1", u"Sample.exe"}, {u"AppCrash_other.exe_2", u"other.exe"},
        {u"AppCrash_отчёт.exe_3", u"отчёт.exe"},   {u"AppCrash_計算機.exe_4", u"計算機.exe"},
    };
    std::uint64_t ticks = BASE_TICKS;
    for (const auto& [folder, program] : reports) {
        std::string bytes = crash_of(program, ++ticks);
        s.add_report(ReportStore::user_archive, folder, 0, &bytes);
    }
    // Known by its path alone: the signature names no program.
    std::string by_path = report_wer_bytes({{u"EventType", u"APPCRASH"}, {u"EventTime", digits(++ticks)},
                                            {u"AppPath", u"C:\\Tools\\SAMPLE.EXE"}});
    s.add_report(ReportStore::user_archive, u"AppCrash_unnamed_5", 0, &by_path);
    std::string cut = crash_of(u"sample.exe", ++ticks).substr(0, 101);
    s.add_report(ReportStore::user_archive, u"AppCrash_sample.exe_6", 0, &cut);
    s.add_report(ReportStore::user_archive, u"AppCrash_other.exe_7", 0, &cut);

    CrashReportList list = gather_crash_reports(port_over(s), CrashReportQuery{50, {u"SAMPLE.EXE", u"ОТЧЁТ.EXE"}});
    std::vector<std::u16string> programs;
    for (const CrashReport& report : list.reports) programs.push_back(report.program);
    EXPECT_EQ(programs, (std::vector<std::u16string>{u"SAMPLE.EXE", u"отчёт.exe", u"Sample.exe"}));
    ASSERT_EQ(list.damaged.size(), 1u);
    EXPECT_TRUE(list.damaged[0].folder.ends_with(u"AppCrash_sample.exe_6"));
    EXPECT_EQ(list.more_reports, 0u);

    CrashReportList japanese = gather_crash_reports(port_over(s), CrashReportQuery{50, {u"計算機.EXE"}});
    ASSERT_EQ(japanese.reports.size(), 1u);
    EXPECT_EQ(japanese.reports[0].program, u"計算機.exe");
}

}  // namespace
