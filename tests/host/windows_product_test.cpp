#include <gtest/gtest.h>

#include <string>

#include "report_test_support.h"
#include "sections/system_details/system_details.h"
#include "sections/system_details/system_details_json.h"
#include "sections/system_details/windows_product.h"

namespace {

std::optional<WideText> product_text(const char* ascii) {
    if (!ascii) return std::nullopt;
    return WideText(ascii, ascii + std::char_traits<char>::length(ascii));
}

std::string product_shown(const std::optional<WideText>& text) {
    return text ? std::string(text->begin(), text->end()) : "(absent)";
}

struct ProductCase {
    const char* name;  // ProductName; null: absent
    const char* build;
    const char* type;  // InstallationType; null: absent
    const char* shown;
};

const ProductCase PRODUCT_CASES[] = {
    {"Windows 10 Pro", "22000", "Client", "Windows 11 Pro"},
    {"Windows 10 Pro", "22631", "Client", "Windows 11 Pro"},
    {"Windows 10 Enterprise N", "26100", "client", "Windows 11 Enterprise N"},
    {"Windows 10 Home", "22631", nullptr, "Windows 11 Home"},    // no type: the name decides
    {"Windows 10 Pro", "21999", "Client", "Windows 10 Pro"},     // the last build before 11
    {"Windows 10 Pro", "19045", "Client", "Windows 10 Pro"},
    {"Windows Server 2022 Datacenter", "20348", "Server", "Windows Server 2022 Datacenter"},
    {"Windows Server 2025 Standard", "26100", "Server Core", "Windows Server 2025 Standard"},
    {"Windows 10 Pro", "22631", "Server", "Windows 10 Pro"},     // a server whatever its name
    {"Windows Server 2025 Standard", "26100", nullptr, "Windows Server 2025 Standard"},
    {"Windows 11 Pro", "22631", "Client", "Windows 11 Pro"},     // already right
    {"Windows 100 Pro", "22631", "Client", "Windows 100 Pro"},
    {"Microsoft Windows 10", "22000", "Client", "Microsoft Windows 11"},
    {"Windows 10 Pro", "22631x", "Client", "Windows 10 Pro"},    // no plain number
    {"Windows 10 Pro", "", "Client", "Windows 10 Pro"},
    {"Windows 10 Pro", "1234567890", "Client", "Windows 10 Pro"},  // more digits than any build has
    {"Windows 10 Pro", nullptr, "Client", "Windows 10 Pro"},
    {nullptr, "22631", "Client", "(absent)"},
};

TEST(WindowsProduct, Windows11IsNamedByItsBuildOnClientInstallations) {
    for (const ProductCase& c : PRODUCT_CASES)
        EXPECT_EQ(product_shown(windows_product_name(product_text(c.name), product_text(c.build), product_text(c.type))),
                  c.shown)
            << (c.name ? c.name : "(absent)") << " / " << (c.build ? c.build : "(absent)") << " / "
            << (c.type ? c.type : "(absent)");
}

SystemDetails windows_11(const char* type) {
    SystemDetails d;
    d.product_name = product_text("Windows 10 Pro");
    d.build = product_text("22631");
    d.installation_type = product_text(type);
    return d;
}

// Both reports show the same name; the JSON keeps the stored one beside it
// only where the two differ.
TEST(WindowsProduct, TextAndJsonShowTheSameName) {
    CapturedReport report;
    print_system_details(windows_11("Client"));
    EXPECT_NE(report.both().find("\nProduct  : Windows 11 Pro\n"), std::string::npos) << report.both();

    Json renamed = system_details_json(windows_11("Client"));
    EXPECT_EQ(renamed["product_name"], "Windows 11 Pro");
    EXPECT_EQ(renamed["registry_product_name"], "Windows 10 Pro");
    EXPECT_EQ(renamed.begin().key(), "product_name");
    EXPECT_EQ(std::next(renamed.begin()).key(), "registry_product_name");

    Json server = system_details_json(windows_11("Server"));
    EXPECT_EQ(server["product_name"], "Windows 10 Pro");
    EXPECT_FALSE(server.contains("registry_product_name"));
}

}  // namespace
