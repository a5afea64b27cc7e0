// A [folders] entry's scan as the platform answers it: the outcome of each
// kind of path, and masks matched in any letter case by the platform's own
// upper-case table.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/folder_scan.h"
#include "text/upper_case.h"
#include "temp_folder.h"

namespace {

std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

void make_file(const std::wstring& path) { CloseHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)); }

// One folder with a few files whose names differ from the masks in case,
// and an empty subfolder; all removed on the way out.
class CaseFolder {
public:
    CaseFolder() : root_(wide(temp_.file("case"))) {
        CreateDirectoryW(root_.c_str(), nullptr);
        CreateDirectoryW((root_ + L"\\empty").c_str(), nullptr);
        for (const wchar_t* name : NAMES) make_file(root_ + L"\\" + name);
    }
    ~CaseFolder() {
        for (const wchar_t* name : NAMES) DeleteFileW((root_ + L"\\" + name).c_str());
        RemoveDirectoryW((root_ + L"\\empty").c_str());
        RemoveDirectoryW(root_.c_str());
    }
    const std::wstring& root() const { return root_; }
    static constexpr const wchar_t* NAMES[] = {L"Render.DLL", L"core.dll", L"\u00C9T\u00C9.txt", L"stra\u00DFe.ini"};

private:
    TempFolder temp_;
    std::wstring root_;
};

TEST(FolderScanEntry, OutcomeOfEachKindOfPath) {
    CaseFolder folder;
    const struct {
        std::wstring path;
        const wchar_t* mask;
        FolderOutcome outcome;
        std::size_t hits;
    } cases[] = {
        {folder.root(), L"*.dll", FolderOutcome::scanned, 1},
        {folder.root(), L"*.exe", FolderOutcome::no_match, 0},
        {folder.root() + L"\\empty", L"*.*", FolderOutcome::no_match, 0},
        {folder.root() + L"\\missing", L"*.*", FolderOutcome::folder_not_found, 0},
        {folder.root() + L"\\core.dll", L"*.*", FolderOutcome::not_a_folder, 0},
        {folder.root() + L"\\", L"*.*", FolderOutcome::folder_not_found, 0},  // the directory test refuses it
    };
    for (const auto& c : cases) {
        FolderScan scan = scan_folder_entry(c.path, c.mask);
        std::string shown(c.path.begin(), c.path.end());
        EXPECT_EQ(scan.outcome, c.outcome) << shown;
        EXPECT_EQ(scan.hits.size(), c.hits) << shown;
    }
}

TEST(FolderScanEntry, MasksInAnyLetterCaseByThePlatformsTable) {
    CaseFolder folder;
    const std::vector<WideChar>& table = system_upper_case();
    const struct {
        const wchar_t* mask;
        std::vector<std::wstring> exact;
        std::vector<std::wstring> any_case;
    } cases[] = {
        {L"*.dll", {L"core.dll"}, {L"Render.DLL", L"core.dll"}},
        {L"render.*", {}, {L"Render.DLL"}},
        {L"\u00E9t\u00E9.TXT", {}, {L"\u00C9T\u00C9.txt"}},
        {L"STRA\u00DFE.INI", {}, {L"stra\u00DFe.ini"}},
        {L"STRASSE.INI", {}, {}},
    };
    for (const auto& c : cases) {
        for (bool any_case : {false, true}) {
            FolderScan scan = scan_folder_entry(folder.root(), c.mask, nullptr, any_case ? table.data() : nullptr);
            std::vector<std::wstring> names;
            for (const std::wstring& hit : scan.hits) names.push_back(hit.substr(folder.root().size() + 1));
            std::sort(names.begin(), names.end());
            std::wstring mask(c.mask);
            EXPECT_EQ(names, any_case ? c.any_case : c.exact) << std::string(mask.begin(), mask.end()) << " " << any_case;
        }
    }
}

}  // namespace
