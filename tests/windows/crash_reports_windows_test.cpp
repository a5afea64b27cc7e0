#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "../host/report_wer_writer.h"
#include "crash_reports/crash_report_scan.h"
#include "crash_reports/exception_names.h"

namespace {

#define STATUS_ENTRY(symbol) {static_cast<std::uint32_t>(symbol), #symbol}

// The table's codes are the platform header's.
TEST(CrashExceptionNames, MatchThePlatformHeader) {
    struct {
        std::uint32_t code;
        const char* symbol;
    } header[] = {
        STATUS_ENTRY(STATUS_GUARD_PAGE_VIOLATION),   STATUS_ENTRY(STATUS_DATATYPE_MISALIGNMENT),
        STATUS_ENTRY(STATUS_BREAKPOINT),             STATUS_ENTRY(STATUS_SINGLE_STEP),
        STATUS_ENTRY(STATUS_ACCESS_VIOLATION),       STATUS_ENTRY(STATUS_IN_PAGE_ERROR),
        STATUS_ENTRY(STATUS_INVALID_HANDLE),         STATUS_ENTRY(STATUS_INVALID_PARAMETER),
        STATUS_ENTRY(STATUS_NO_MEMORY),              STATUS_ENTRY(STATUS_ILLEGAL_INSTRUCTION),
        STATUS_ENTRY(STATUS_NONCONTINUABLE_EXCEPTION), STATUS_ENTRY(STATUS_INVALID_DISPOSITION),
        STATUS_ENTRY(STATUS_ARRAY_BOUNDS_EXCEEDED),  STATUS_ENTRY(STATUS_FLOAT_DENORMAL_OPERAND),
        STATUS_ENTRY(STATUS_FLOAT_DIVIDE_BY_ZERO),   STATUS_ENTRY(STATUS_FLOAT_INEXACT_RESULT),
        STATUS_ENTRY(STATUS_FLOAT_INVALID_OPERATION), STATUS_ENTRY(STATUS_FLOAT_OVERFLOW),
        STATUS_ENTRY(STATUS_FLOAT_STACK_CHECK),      STATUS_ENTRY(STATUS_FLOAT_UNDERFLOW),
        STATUS_ENTRY(STATUS_INTEGER_DIVIDE_BY_ZERO), STATUS_ENTRY(STATUS_INTEGER_OVERFLOW),
        STATUS_ENTRY(STATUS_PRIVILEGED_INSTRUCTION), STATUS_ENTRY(STATUS_STACK_OVERFLOW),
        STATUS_ENTRY(STATUS_DLL_NOT_FOUND),          STATUS_ENTRY(STATUS_ORDINAL_NOT_FOUND),
        STATUS_ENTRY(STATUS_ENTRYPOINT_NOT_FOUND),   STATUS_ENTRY(STATUS_CONTROL_C_EXIT),
        STATUS_ENTRY(STATUS_DLL_INIT_FAILED),        STATUS_ENTRY(STATUS_FLOAT_MULTIPLE_FAULTS),
        STATUS_ENTRY(STATUS_FLOAT_MULTIPLE_TRAPS),   STATUS_ENTRY(STATUS_HEAP_CORRUPTION),
        STATUS_ENTRY(STATUS_STACK_BUFFER_OVERRUN),   STATUS_ENTRY(STATUS_INVALID_CRUNTIME_PARAMETER),
        STATUS_ENTRY(STATUS_ASSERTION_FAILURE),      STATUS_ENTRY(STATUS_SXS_EARLY_DEACTIVATION),
    };
    for (const auto& entry : header) {
        const ExceptionName* name = exception_name(entry.code);
        ASSERT_NE(name, nullptr) << entry.symbol;
        EXPECT_STREQ(name->symbol, entry.symbol);
    }
}

std::wstring environment(const wchar_t* name) {
    wchar_t value[MAX_PATH];
    DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

// Makes every missing folder of path.
void make_folders(const std::wstring& path) {
    for (std::size_t slash = path.find(L'\\', 3); slash != std::wstring::npos; slash = path.find(L'\\', slash + 1))
        CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
    CreateDirectoryW(path.c_str(), nullptr);
}

void write_file(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    CloseHandle(file);
}

// A file of size bytes, written only at its end.
void write_sized_file(const std::wstring& path, long long size) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end;
    end.QuadPart = size;
    EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
    EXPECT_TRUE(SetEndOfFile(file));
    CloseHandle(file);
}

// Report folders made in the prefix's real stores, removed with their files.
struct MadeReports {
    std::vector<std::wstring> folders;
    ~MadeReports() {
        for (const std::wstring& folder : folders) {
            DeleteFileW((folder + L"\\Report.wer").c_str());
            RemoveDirectoryW(folder.c_str());
        }
    }
    std::wstring add(const std::wstring& store, const std::wstring& name) {
        make_folders(store + L"\\" + name);
        folders.push_back(store + L"\\" + name);
        return folders.back();
    }
};

TEST(CrashReportsWindows, TheDataFoldersAreTheProfilesOwn) {
    CrashReportPort port = real_crash_report_port();
    EXPECT_EQ(port.data_folder(false), environment(L"ProgramData"));
    EXPECT_EQ(port.data_folder(true), environment(L"LOCALAPPDATA"));
    EXPECT_NE(port.data_folder(false), L"");
    EXPECT_NE(port.data_folder(true), port.data_folder(false));
}

// The shell's known folders are asked first: a program started with its
// environment changed still finds the profile's stores.
TEST(CrashReportsWindows, TheKnownFoldersComeBeforeTheEnvironment) {
    CrashReportPort port = real_crash_report_port();
    std::wstring program_data = environment(L"ProgramData"), local = environment(L"LOCALAPPDATA");
    ASSERT_TRUE(SetEnvironmentVariableW(L"ProgramData", L"C:\\elsewhere"));
    ASSERT_TRUE(SetEnvironmentVariableW(L"LOCALAPPDATA", L"C:\\elsewhere"));
    EXPECT_EQ(port.data_folder(false), program_data);
    EXPECT_EQ(port.data_folder(true), local);
    SetEnvironmentVariableW(L"ProgramData", program_data.c_str());
    SetEnvironmentVariableW(L"LOCALAPPDATA", local.c_str());
}

TEST(CrashReportsWindows, FindsTheReportsOfAllFourStores) {
    CrashReportPort port = real_crash_report_port();
    std::wstring program = L"wztest" + std::to_wstring(GetCurrentProcessId()) + L".exe";
    std::wstring cyrillic = L"отчёт" + std::to_wstring(GetCurrentProcessId()) + L".exe";
    MadeReports made;
    std::wstring expected_folders[4];
    std::uint64_t ticks = 133475328000000000u;
    for (ReportStore store : REPORT_STORES) {
        std::wstring name = store == ReportStore::user_archive ? cyrillic : program;
        std::wstring folder =
            made.add(store_folder_path(port.data_folder(is_user_store(store)), store), L"AppCrash_" + name + L"_1");
        ticks += 10'000'000;
        write_file(folder + L"\\Report.wer", report_wer_bytes(app_crash_lines(name, std::to_wstring(ticks))));
        expected_folders[static_cast<int>(store)] = folder;
    }
    std::wstring queue = store_folder_path(port.data_folder(false), ReportStore::machine_queue);
    std::wstring no_file = made.add(queue, L"AppCrash_" + program + L"_nofile");
    std::wstring huge = made.add(queue, L"AppCrash_" + program + L"_huge");
    write_sized_file(huge + L"\\Report.wer", 50ll << 20);

    CrashReportQuery query{50, {L"WZTEST" + std::to_wstring(GetCurrentProcessId()) + L".EXE",
                                L"ОТЧЁТ" + std::to_wstring(GetCurrentProcessId()) + L".EXE"}};
    CrashReportList list = gather_crash_reports(port, query);
    ASSERT_EQ(list.reports.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const CrashReport& report = list.reports[i];
        ReportStore store = REPORT_STORES[3 - i];  // the last written is the newest
        EXPECT_EQ(report.store, store);
        EXPECT_EQ(report.folder, expected_folders[static_cast<int>(store)]);
        EXPECT_EQ(report.program, store == ReportStore::user_archive ? cyrillic : program);
        EXPECT_EQ(report.exception_code, 0xC0000005u);
        EXPECT_EQ(report.loaded_modules.size(), 3u);
    }
    ASSERT_EQ(list.damaged.size(), 2u);
    for (const DamagedReport& damaged : list.damaged) {
        EXPECT_EQ(damaged.store, ReportStore::machine_queue);
        EXPECT_NE(damaged.folder_ticks, 0u);
        if (damaged.folder == no_file) EXPECT_EQ(damaged.damage, ReportDamage::no_report_file);
        else if (damaged.folder == huge) EXPECT_EQ(damaged.damage, ReportDamage::too_large);
        else ADD_FAILURE() << "an unexpected folder";
    }
    for (const StoreListing& listing : list.stores) EXPECT_TRUE(listing.listed);
    DeleteFileW((huge + L"\\Report.wer").c_str());
}

TEST(CrashReportsWindows, ReadsUpToTheCapAndNoFurther) {
    CrashReportPort port = real_crash_report_port();
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring path = std::wstring(temp) + L"wz_capped_" + std::to_wstring(GetCurrentProcessId());
    std::string bytes;
    write_file(path, std::string(4096, 'r'));
    EXPECT_EQ(port.read_file(path, 4096, &bytes), FileRead::ok);
    EXPECT_EQ(bytes, std::string(4096, 'r'));
    EXPECT_EQ(port.read_file(path, 4095, &bytes), FileRead::too_large);
    EXPECT_TRUE(bytes.empty());
    write_file(path, "");
    EXPECT_EQ(port.read_file(path, 4096, &bytes), FileRead::ok);
    EXPECT_TRUE(bytes.empty());
    DeleteFileW(path.c_str());
    EXPECT_EQ(port.read_file(path, 4096, &bytes), FileRead::missing);
    EXPECT_EQ(port.read_file(path + L"\\sub\\Report.wer", 4096, &bytes), FileRead::missing);
    EXPECT_FALSE(port.list_subfolders(path + L"_none", [](void*, const StoreEntry&) {}, nullptr));
}

}  // namespace
