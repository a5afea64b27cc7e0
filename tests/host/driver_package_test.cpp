/*
 * Checks how a device's driver package is described. Each field comes from the device's driver
 * property when that has text, else from the driver key's value, else reads "unknown"; the setup
 * class likewise falls back to the class registry property. port_over builds a DevicePort of
 * capture-free lambdas that read the Sources through the file-scope pointer. Every port therefore
 * answers from the Sources passed last, and that Sources must outlive the gather. Further tests
 * cover the two date texts, FILETIME ticks, and the service start and status lines.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "code_page_support.h"
#include "devices/driver_package.h"

namespace {

// One device's driver sources: the device properties (the date as FILETIME
// ticks), the driver key's values and the class registry property.
struct Sources {
    // A field with no entry makes driver_property answer false. An entry with empty text is still
    // handed over, and the tests expect the gather to fall through to the key in that case.
    std::map<DriverField, std::string> properties;
    // Zero stands for no date: driver_property then reports false for DriverField::date.
    std::uint64_t date_ticks = 0;
    std::map<std::string, std::string> driver_key;
    // When empty, read_property fails with invalid data, so the class falls through to "unknown".
    std::optional<std::string> class_property;
};

// The lambdas capture nothing, so they reach the test's data only through this pointer, which
// port_over sets.
const Sources* sources = nullptr;

DevicePort port_over(const Sources& s) {
    sources = &s;
    DevicePort port{};
    // Answers only PROPERTY_CLASS, with the two-step protocol of a sized read: too small a buffer
    // gets the needed byte count in required and an insufficient-buffer error.
    port.read_property = [](DeviceSet, const DeviceRecord&, std::uint32_t property, void* buffer, std::uint32_t size,
                            std::uint32_t* required, std::uint32_t* error) {
        if (property != PROPERTY_CLASS || !sources->class_property) {
            *error = ERROR_CODE_INVALID_DATA;
            return false;
        }
        // The NUL is counted: "Net" becomes 4 code units, 8 bytes, so a 7-byte buffer is refused
        // with required set to 8.
        std::u16string units = latin1_to_wide(*sources->class_property) + u'\0';
        auto bytes = static_cast<std::uint32_t>(units.size() * sizeof(char16_t));
        if (size < bytes) {
            *required = bytes;
            *error = ERROR_CODE_INSUFFICIENT_BUFFER;
            return false;
        }
        std::memcpy(buffer, units.data(), bytes);
        return true;
    };
    port.driver_property = [](DeviceSet, const DeviceRecord&, DriverField field, std::u16string* text,
                              std::uint64_t* ticks) {
        // The date comes back as ticks, not text, and never from the properties map.
        if (field == DriverField::date) {
            *ticks = sources->date_ticks;
            return sources->date_ticks != 0;
        }
        auto it = sources->properties.find(field);
        if (it == sources->properties.end()) return false;
        *text = latin1_to_wide(it->second);
        return true;
    };
    // Looked up by the value name, such as "InfPath" or "DriverDate", spelled as in FULL_KEY.
    port.driver_key_value = [](DeviceSet, const DeviceRecord&, const char* name, std::u16string* text) {
        auto it = sources->driver_key.find(name);
        if (it == sources->driver_key.end()) return false;
        *text = latin1_to_wide(it->second);
        return true;
    };
    return port;
}

// Gathers with a null device set and a record whose member is 0, then formats the result as the
// report's lines.
std::string package_text(const DevicePort& port) {
    DeviceRecord device;
    device.member = 0;
    return driver_package_lines(gather_driver_package(port, nullptr, device));
}

// Builds the expected block: six lines indented four spaces, each label padded so the colons line
// up.
std::string lines(const char* inf, const char* provider, const char* date, const char* version, const char* match,
                  const char* setup_class) {
    return std::string("    inf     : ") + inf + "\n    provider: " + provider + "\n    date    : " + date +
           "\n    version : " + version + "\n    match id: " + match + "\n    class   : " + setup_class + "\n";
}

// 2021-03-04 00:00 UTC as FILETIME ticks.
constexpr std::uint64_t MARCH_4_2021 = 132592896000000000ull;

// A driver key with every value a field can fall back to, its date in month-day-year form.
const std::map<std::string, std::string> FULL_KEY = {
    {"InfPath", "oem12.inf"},       {"ProviderName", "Key Provider"}, {"DriverDate", "6-21-2006"},
    {"DriverVersion", "1.2.3.4"},   {"MatchingDeviceId", "pci\\ven_8086&dev_1234"},
};

TEST(DriverPackage, EachFieldFromThePropertyFirstThenTheDriverKey) {
    const struct {
        const char* name;
        Sources sources;
        std::string text;
    } cases[] = {
        {"nothing anywhere", {}, lines("unknown", "unknown", "unknown", "unknown", "unknown", "unknown")},
        {"driver key only (Windows before Vista, Wine)",
         {{}, 0, FULL_KEY, "Net"},
         lines("oem12.inf", "Key Provider", "2006-06-21", "1.2.3.4", "pci\\ven_8086&dev_1234", "Net")},
        {"properties win over the key",
         {{{DriverField::inf_path, "net1.inf"},
           {DriverField::provider, "Intel"},
           {DriverField::version, "9.9"},
           {DriverField::matching_id, "pci\\ven_8086"},
           {DriverField::setup_class, "Display"}},
          MARCH_4_2021,
          FULL_KEY,
          "Net"},
         lines("net1.inf", "Intel", "2021-03-04", "9.9", "pci\\ven_8086", "Display")},
        {"an empty property text and a missing date fall through",
         {{{DriverField::provider, ""}}, 0, {{"ProviderName", "Key Provider"}, {"DriverDate", "12/31/1999"}}, {}},
         lines("unknown", "Key Provider", "1999-12-31", "unknown", "unknown", "unknown")},
        {"a date the key cannot give",
         {{}, 0, {{"DriverDate", "2006-06-21"}}, {}},
         lines("unknown", "unknown", "unknown", "unknown", "unknown", "unknown")},
    };
    // Each case's Sources lives in the cases array for the whole loop, so the pointer set by
    // port_over stays valid while its gather runs.
    for (const auto& c : cases) EXPECT_EQ(package_text(port_over(c.sources)), c.text) << c.name;
}

// Only read_property is set, and it fails with error 5. The test expects every field to read
// "unknown" and no start type for the service.
TEST(DriverPackage, APortWithoutSourcesGivesUnknownLines) {
    DevicePort port{};
    port.read_property = [](DeviceSet, const DeviceRecord&, std::uint32_t, void*, std::uint32_t, std::uint32_t*,
                            std::uint32_t* error) {
        *error = 5;
        return false;
    };
    EXPECT_EQ(package_text(port), lines("unknown", "unknown", "unknown", "unknown", "unknown", "unknown"));
    EXPECT_FALSE(gather_service_state(port, u"svc").start_type);
}

// Driver dates come as month-day-year text with one separator, '-' or '/', used twice. A trailing
// space, mixed separators, a month or day out of range, a five-digit year, a leading sign or an
// empty text give no date. The leap day of a leap year is accepted.
TEST(DriverPackage, DatesFromTheirTwoForms) {
    const struct {
        const char* text;
        std::optional<std::array<int, 3>> date;
    } texts[] = {
        {"6-21-2006", std::array<int, 3>{2006, 6, 21}},
        {"06/01/2023", std::array<int, 3>{2023, 6, 1}},
        {"2-29-2024", std::array<int, 3>{2024, 2, 29}},
        {"6-21-2006 ", std::nullopt},
        {"6-21/2006", std::nullopt},
        {"13-1-2006", std::nullopt},
        {"1-32-2006", std::nullopt},
        {"1-1-99999", std::nullopt},
        {"-1-1-2006", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : texts) {
        auto date = driver_date_from_text(c.text);
        ASSERT_EQ(date.has_value(), c.date.has_value()) << c.text;
        if (date) {
            // Comparing as arrays shows all three parts when one differs.
            EXPECT_EQ((std::array<int, 3>{date->year, date->month, date->day}), *c.date) << c.text;
        }
    }
    // One tick falls on the first day of the FILETIME epoch, and one tick before a midnight
    // belongs to the previous day. The largest 64-bit count still yields a date.
    const struct {
        std::uint64_t ticks;
        std::array<int, 3> date;
    } times[] = {
        {1, {1601, 1, 1}},
        {MARCH_4_2021, {2021, 3, 4}},
        {MARCH_4_2021 - 1, {2021, 3, 3}},
        {125962560000000000ull, {2000, 2, 29}},
        {0xFFFFFFFFFFFFFFFFull, {60056, 5, 28}},
    };
    for (const auto& c : times) {
        auto date = driver_date_from_filetime(c.ticks);
        ASSERT_TRUE(date) << c.ticks;
        EXPECT_EQ((std::array<int, 3>{date->year, date->month, date->day}), c.date) << c.ticks;
    }
    // Zero is no date here too, as for date_ticks above.
    EXPECT_FALSE(driver_date_from_filetime(0));
}

// Start types 0 to 4 and the status codes 1, 2, 4 and 7 have names; other numbers, 0 included, are
// printed as digits. An unset start type or status prints "unknown".
TEST(DriverPackage, ServiceLines) {
    const struct {
        ServiceState state;
        const char* text;
    } cases[] = {
        {{0, 4}, "    start   : boot\n    status  : running\n"},
        {{1, 1}, "    start   : system\n    status  : stopped\n"},
        {{2, 2}, "    start   : automatic\n    status  : start pending\n"},
        {{3, 7}, "    start   : on demand\n    status  : paused\n"},
        {{4, std::nullopt}, "    start   : disabled\n    status  : unknown\n"},
        {{9, 0}, "    start   : 9\n    status  : 0\n"},
        {{}, "    start   : unknown\n    status  : unknown\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(service_state_lines(c.state), c.text);
}

}  // namespace
