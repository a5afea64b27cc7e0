#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "sections/system_details/system_details_windows.h"

namespace {

// A key of the test's own in the 64-bit view; the two programs' tests may
// run at once, so each has its own.
#ifdef _WIN64
const wchar_t TEST_KEY[] = L"SOFTWARE\\wzinfo-tests-64\\CurrentVersion";
const wchar_t TEST_ROOT[] = L"SOFTWARE\\wzinfo-tests-64";
#else
const wchar_t TEST_KEY[] = L"SOFTWARE\\wzinfo-tests-32\\CurrentVersion";
const wchar_t TEST_ROOT[] = L"SOFTWARE\\wzinfo-tests-32";
#endif

class ProductKey : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEST_KEY, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_64KEY, nullptr,
                                  &key_, nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override {
        if (key_) RegCloseKey(key_);
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, TEST_KEY, KEY_WOW64_64KEY, 0);
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, TEST_ROOT, KEY_WOW64_64KEY, 0);
    }
    // Stores `units` code units of the text, a terminator only when counted.
    void text(const wchar_t* name, const wchar_t* value, std::size_t units, DWORD type = REG_SZ) {
        ASSERT_EQ(RegSetValueExW(key_, name, 0, type, reinterpret_cast<const BYTE*>(value),
                                 static_cast<DWORD>(units * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
    void number(const wchar_t* name, DWORD value) {
        ASSERT_EQ(RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
                  ERROR_SUCCESS);
    }
    HKEY key_ = nullptr;
};

std::string shown(const std::optional<WideText>& value) {
    if (!value) return "(absent)";
    return std::string(value->begin(), value->end());
}

// The 32-bit program reads the 64-bit view too: its own view (WOW6432Node)
// has no such key at all.
TEST_F(ProductKey, ReadsTextsAndNumbersOfTheirTypesOnly) {
    text(L"ProductName", L"Windows 10 Pro", 15);
    text(L"EditionID", L"Professional", 12);           // stored without its terminator
    text(L"DisplayVersion", L"", 1);                  // empty
    text(L"ReleaseId", L"2009\0junk", 10);             // text after the terminator
    number(L"CurrentBuildNumber", 19045);              // a number where a text belongs
    text(L"UBR", L"3803", 5);                          // a text where a number belongs
    number(L"InstallDate", 0xFFFFFFFF);
    SystemDetails d;
    read_windows_product(TEST_KEY, &d);
    EXPECT_EQ(shown(d.product_name), "Windows 10 Pro");
    EXPECT_EQ(shown(d.edition), "Professional");
    EXPECT_EQ(shown(d.display_version), "(absent)");
    EXPECT_EQ(shown(d.release_id), "2009");
    EXPECT_EQ(shown(d.build), "(absent)");
    EXPECT_FALSE(d.update_revision);
    ASSERT_TRUE(d.install_time);
    EXPECT_EQ(*d.install_time, 4294967295LL);  // a DWORD, not a negative number
}

// A faulty installer's texts: an odd byte count is read to its last whole
// character, whatever the odd byte holds.
TEST_F(ProductKey, OddByteCountsAreReadToTheLastWholeCharacter) {
    auto odd = [&](const wchar_t* name, const wchar_t* value, std::size_t units, char last) {
        std::string bytes(reinterpret_cast<const char*>(value), units * sizeof(wchar_t));
        bytes += last;
        ASSERT_EQ(RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(bytes.data()),
                                 static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
    };
    odd(L"ProductName", L"Windows 10 Pro", 15, '\0');  // half a terminator
    odd(L"EditionID", L"Professional", 12, 'x');       // half a character, no terminator
    odd(L"DisplayVersion", L"", 0, 'x');              // nothing whole
    text(L"InstallationType", L"Server Core", 12);
    SystemDetails d;
    read_windows_product(TEST_KEY, &d);
    EXPECT_EQ(shown(d.product_name), "Windows 10 Pro");
    EXPECT_EQ(shown(d.edition), "Professional");
    EXPECT_EQ(shown(d.display_version), "(absent)");
    EXPECT_EQ(shown(d.installation_type), "Server Core");
}

TEST_F(ProductKey, AKeyThatIsNotThereGivesNothing) {
    SystemDetails d;
    read_windows_product(L"SOFTWARE\\wzinfo-tests-none\\CurrentVersion", &d);
    EXPECT_FALSE(d.product_name || d.edition || d.display_version || d.release_id || d.build || d.update_revision ||
                 d.install_time);
}

}  // namespace
