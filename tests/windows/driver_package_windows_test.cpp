// The driver package's sources as the platform answers them, in both
// programs (the 32-bit one under WoW64).
#include <gtest/gtest.h>

#include <string>

#include "devices/device_port_windows.h"
#include "devices/driver_package_windows.h"

namespace {

TEST(DriverPackageWindows, TheServiceManagerAnswersForAServiceThatExistsOnly) {
    ServiceState bus = query_service_state(L"winebus");  // Wine's HID bus: started on demand
    ASSERT_TRUE(bus.start_type);
    EXPECT_EQ(*bus.start_type, 3u);
    EXPECT_TRUE(bus.current_state);
    ServiceState missing = query_service_state(L"wzinfo_no_such_service");
    EXPECT_FALSE(missing.start_type);
    EXPECT_FALSE(missing.current_state);
}

TEST(DriverPackageWindows, AMissingValueOrDeviceGivesNoAnswer) {
    const DevicePort& port = real_device_port();
    DeviceSet set = port.open_set();
    ASSERT_NE(set, nullptr);
    DeviceRecord first;
    ASSERT_TRUE(port.enumerate(set, 0, &first));
    DeviceRecord past_the_end{1 << 20, 0};
    std::wstring text = L"untouched";
    std::uint64_t ticks = 0;
    EXPECT_FALSE(driver_key_value(set, first, "WzinfoNoSuchValue", &text));
    EXPECT_FALSE(driver_key_value(set, past_the_end, "InfPath", &text));
    EXPECT_FALSE(driver_property(set, past_the_end, DriverField::provider, &text, &ticks));
    EXPECT_EQ(text, L"untouched");
    port.close_set(set);
}

}  // namespace
