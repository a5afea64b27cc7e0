// What wzcompare finds a name to stand for before it opens anything: a
// named pipe, a socket or a device is refused unopened, and one file is
// known as itself under any of its names.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "compare/report_file_kind.h"

namespace {

namespace fs = std::filesystem;

struct TempFolder {
    fs::path path = fs::temp_directory_path() / ("wzcompare_kind_" + std::to_string(getpid()));
    TempFolder() { fs::create_directories(path); }
    ~TempFolder() { fs::remove_all(path); }
};

// A socket bound to a name leaves that name behind, which is what a folder
// of reports may hold.
void make_socket(const fs::path& name) {
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << name;
    close(s);
}

TEST(ReportFileKind, EachKindIsToldWithoutOpeningAndOnlyReadableOnesAreTried) {
    TempFolder folder;
    std::ofstream(folder.path / "report.txt") << "VO Deze v1.0.3.1\n";
    ASSERT_EQ(mkfifo((folder.path / "fifo").c_str(), 0600), 0);
    make_socket(folder.path / "socket");
    const struct {
        fs::path name;
        ReportFileKind kind;
        bool refused;
    } cases[] = {
        {folder.path / "report.txt", ReportFileKind::regular, false},
        {folder.path, ReportFileKind::folder, false},
        {folder.path / "fifo", ReportFileKind::pipe, true},
        {folder.path / "socket", ReportFileKind::socket, true},
        {"/dev/null", ReportFileKind::device, true},
        {"/dev/zero", ReportFileKind::device, true},
        {folder.path / "missing.txt", ReportFileKind::unknown, false},
    };
    for (const auto& c : cases) {
        ReportFileFacts facts = query_report_file(c.name);
        EXPECT_EQ(facts.kind, c.kind) << c.name;
        EXPECT_EQ(kind_refusal(facts.kind).has_value(), c.refused) << c.name;
        EXPECT_EQ(facts.identity.has_value(), c.kind == ReportFileKind::regular) << c.name;
    }
}

TEST(ReportFileKind, OneFileHasOneIdentityUnderEveryNameAndACopyHasItsOwn) {
    TempFolder folder;
    std::ofstream(folder.path / "good.txt") << "same bytes\n";
    std::ofstream(folder.path / "copy.txt") << "same bytes\n";
    fs::create_directory(folder.path / "sub");
    fs::create_symlink(folder.path / "good.txt", folder.path / "link.txt");
    fs::create_hard_link(folder.path / "good.txt", folder.path / "hard.txt");
    auto identity = [](const fs::path& name) { return query_report_file(name).identity; };
    std::optional<FileIdentity> good = identity(folder.path / "good.txt");
    ASSERT_TRUE(good);
    EXPECT_EQ(identity(folder.path / "sub" / ".." / "good.txt"), good);
    EXPECT_EQ(identity(folder.path / "link.txt"), good);
    EXPECT_EQ(identity(folder.path / "hard.txt"), good);
    EXPECT_NE(identity(folder.path / "copy.txt"), good);
}

// GetFullPathName's answers: a DOS device name becomes "\\.\NAME".
TEST(ReportFileKind, DeviceNamespacePathsAreDevicesButDrivesAndSharesBehindThemAreFiles) {
    const struct {
        const char* path;
        bool device;
    } cases[] = {
        {"\\\\.\\CON", true},          {"\\\\.\\nul", true},
        {"\\\\.\\COM1", true},         {"\\\\.\\pipe\\reports", true},
        {"\\\\?\\GLOBALROOT\\x", true}, {"//./CON", true},
        {"\\\\.\\C:\\r\\a.txt", false}, {"\\\\?\\C:\\r\\a.txt", false},
        {"\\\\?\\UNC\\srv\\r\\a.txt", false}, {"\\\\.\\C:", false},
        {"\\\\srv\\share\\a.txt", false}, {"C:\\reports\\con.txt", false},
        {"Z:\\tmp\\a.txt", false},      {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_device_namespace_path(c.path), c.device) << c.path;
}

}  // namespace
