/*
 * Tests the device-report and problem-devices sections against a fake device tree that is served
 * through a DevicePort of callbacks. FakeTree holds the devices, the service answers and the call
 * counters. Its port() points the static current at the tree, because the capture-free lambdas can
 * reach their data only through that pointer. Each test builds a tree, gathers a record through
 * gather_device_report or gather_problem_devices, then checks the record's fields, the text
 * printed from it, or both.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "code_page_support.h"
#include "devices/device_queries.h"
#include "privacy/redactor.h"
#include "report_test_support.h"
#include "sections/device_info/device_report.h"
#include "sections/problem_devices/problem_devices.h"

namespace {

// A device tree of the test's own. Devices are listed in member order;
// children and siblings follow that order among the devices with the same
// parent. A parent handle that no device has lies outside the set.
struct FakeDevice {
    // The handle that the parent, child and sibling answers use; the device's member number is its
    // position in devices, not this value.
    std::uint32_t dev_inst;
    // parent_of never hands out 0xFFFF: a root gets no parent, or the first device when
    // circular_parents is set.
    std::uint32_t parent;  // 0xFFFF: none (a root)
    // nullopt makes the hardware-ID read fail with ERROR_CODE_INVALID_DATA, which is the answer
    // for an absent list.
    std::optional<std::vector<std::string>> ids;
    // With both this and wide_description empty, the description read fails with
    // ERROR_CODE_INVALID_DATA.
    std::optional<std::string> description;
    bool unreadable_ids = false;  // the read fails for another reason than absence
    std::optional<std::string> service = std::nullopt;
    // The status callback succeeds only when status_known is set; only then are status and problem
    // handed out.
    bool status_known = false;
    std::uint32_t status = 0, problem = 0;
    // The driver package as its sources hold it: device properties (the
    // date as FILETIME ticks), the driver key's values, the class property.
    std::map<DriverField, std::string> properties = {};
    // Zero means no date: the field read then fails.
    std::uint64_t date_ticks = 0;
    // Looked up by value name, such as "InfPath", "ProviderName" or "DriverVersion".
    std::map<std::string, std::string> driver_key = {};
    // Served for PROPERTY_CLASS; nullopt fails that read with ERROR_CODE_INVALID_DATA.
    std::optional<std::string> class_name = std::nullopt;
    // The description when it holds characters beyond Latin-1, which the
    // narrow fields of this table cannot.
    std::optional<std::u16string> wide_description = std::nullopt;
    std::optional<std::u16string> instance = std::nullopt;  // none: it cannot be had
};


struct FakeTree {
    std::vector<FakeDevice> devices;
    std::vector<std::uint32_t> outside;  // handles in the tree but not in the set
    // parent_of checks this map before devices, so a handle listed here gets this parent even when
    // no device has that handle.
    std::map<std::uint32_t, std::uint32_t> outside_parents;
    bool set_available = true;
    bool circular_parents = false;  // every root's parent is the first device
    // Counts every call to the property-read callback, including calls that fail because the
    // buffer is too small.
    int property_reads = 0;
    // A service missing from this map gets a default-built ServiceState.
    std::map<std::string, ServiceState> services;  // what the service manager answers
    // Counts every status query, whether or not it succeeds.
    int status_queries = 0;

    // The tree that the port's lambdas serve: whichever tree last called port().
    static FakeTree* current;

    // Children come in member order, so the first child is the earliest member with that parent.
    std::vector<std::uint32_t> children_of(std::uint32_t parent) const {
        std::vector<std::uint32_t> out;
        for (const auto& d : devices)
            if (d.parent == parent) out.push_back(d.dev_inst);
        return out;
    }
    // Returns a pointer into devices, or nullptr for a handle that no member has.
    const FakeDevice* find(std::uint32_t dev_inst) const {
        for (const auto& d : devices)
            if (d.dev_inst == dev_inst) return &d;
        return nullptr;
    }
    // outside_parents is checked first, then the member's own parent; an unknown handle gets none.
    // With circular_parents set, root 1 in the sample tree gets 1 as its own parent.
    std::optional<std::uint32_t> parent_of(std::uint32_t dev_inst) const {
        if (auto it = outside_parents.find(dev_inst); it != outside_parents.end()) return it->second;
        const FakeDevice* d = find(dev_inst);
        if (!d) return std::nullopt;
        if (d->parent == 0xFFFF) {
            if (circular_parents) return devices.front().dev_inst;
            return std::nullopt;
        }
        return d->parent;
    }

    // Every test or helper calls this on its own tree before gathering, since the returned
    // callbacks read whatever current points at.
    DevicePort port() {
        current = this;
        return DevicePort{
            [](/* open */) -> DeviceSet { return current->set_available ? current : nullptr; },
            [](DeviceSet) {},
            [](DeviceSet, std::int32_t member, DeviceRecord* out) {
                // Member numbers are indices into devices; any index outside that range ends the
                // enumeration.
                if (member < 0 || member >= static_cast<std::int32_t>(current->devices.size())) return false;
                out->member = member;
                out->dev_inst = current->devices[static_cast<std::size_t>(member)].dev_inst;
                return true;
            },
            [](DeviceSet, const DeviceRecord& device, std::uint32_t property, void* buffer, std::uint32_t size,
               std::uint32_t* required, std::uint32_t* error) {
                // Counted before any check, so failed and too-small reads add to the count too.
                ++current->property_reads;
                // The device is picked by the record's member number, not by its handle.
                const FakeDevice& d = current->devices[static_cast<std::size_t>(device.member)];
                std::u16string units;
                if (property == PROPERTY_HARDWARE_ID) {
                    // Error 5 is a real read failure, distinct from the invalid-data answer for an
                    // absent list; find_next_device reports the two differently (-2 against -1).
                    if (d.unreadable_ids) {
                        *error = 5;
                        return false;
                    }
                    if (!d.ids) {
                        *error = ERROR_CODE_INVALID_DATA;
                        return false;
                    }
                    // Builds a double-terminated string list: {"A", "B"} becomes "A\0B\0\0", so
                    // readers see every ID and the end of the list.
                    for (const auto& id : *d.ids) units += latin1_to_wide(id) + u'\0';
                    units += u'\0';
                } else if (property == PROPERTY_SERVICE || property == PROPERTY_CLASS) {
                    // Service and class names take the same path: one string with its terminator,
                    // or invalid data when absent.
                    const auto& value = property == PROPERTY_SERVICE ? d.service : d.class_name;
                    if (!value) {
                        *error = ERROR_CODE_INVALID_DATA;
                        return false;
                    }
                    units = latin1_to_wide(*value) + u'\0';
                } else {
                    // Every other property is answered with the description; wide_description wins
                    // over the Latin-1 description.
                    if (!d.description && !d.wide_description) {
                        *error = ERROR_CODE_INVALID_DATA;
                        return false;
                    }
                    units = (d.wide_description ? *d.wide_description : latin1_to_wide(*d.description)) + u'\0';
                }
                // The size includes the terminator: "Mouse" makes 6 units, which is 12 bytes.
                auto bytes = static_cast<std::uint32_t>(units.size() * sizeof(char16_t));
                // A short buffer gets nothing copied, only the needed size and
                // ERROR_CODE_INSUFFICIENT_BUFFER.
                if (size < bytes) {
                    *required = bytes;
                    *error = ERROR_CODE_INSUFFICIENT_BUFFER;
                    return false;
                }
                // Only the value's own bytes are written; whatever lies past them in the buffer is
                // left as it was.
                std::memcpy(buffer, units.data(), bytes);
                return true;
            },
            [](Relation relation, std::uint32_t dev_inst, std::uint32_t* out) {
                const FakeTree& t = *current;
                // The parent answer fails for a root unless circular_parents is set, and for a
                // handle outside devices unless outside_parents has it.
                if (relation == Relation::parent) {
                    auto p = t.parent_of(dev_inst);
                    if (!p) return false;
                    *out = *p;
                    return true;
                }
                // The child answer is the first child in member order.
                if (relation == Relation::child) {
                    auto kids = t.children_of(dev_inst);
                    if (kids.empty()) return false;
                    *out = kids.front();
                    return true;
                }
                // Any other relation is treated as the next sibling, meaning the next child of the
                // same parent. For example, the mouse (5) is followed by the keyboard (6), then
                // the camera (7), then nothing.
                auto p = t.parent_of(dev_inst);
                if (!p) return false;
                auto kids = t.children_of(*p);
                for (std::size_t i = 0; i + 1 < kids.size(); ++i)
                    if (kids[i] == dev_inst) {
                        *out = kids[i + 1];
                        return true;
                    }
                return false;
            },
            [](std::uint32_t dev_inst, std::uint32_t* status, std::uint32_t* problem) {
                // Counted per call, so a test can check that each present device was asked exactly
                // once.
                ++current->status_queries;
                for (const FakeDevice& d : current->devices)
                    if (d.dev_inst == dev_inst && d.status_known) {
                        *status = d.status;
                        *problem = d.problem;
                        return true;
                    }
                return false;
            },
            [](const char16_t* service) -> std::u16string {
                std::u16string name = service;
                // "nobinary" yields an empty path, so a device with that service gets no file
                // line; any other service gets C:\drivers\<name>.sys.
                return name == u"nobinary" ? u"" : u"C:\\drivers\\" + name + u".sys";
            },
            [](const std::u16string& path) {
                // Every path is reported as found, as a module, with file version 6.1.0.0.
                FileLine line;
                line.path = path;
                line.found = line.module = true;
                line.file_version = u"6.1.0.0";
                return line;
            },
            [](DeviceSet, const DeviceRecord& device, DriverField field, std::u16string* text, std::uint64_t* ticks) {
                const FakeDevice& d = current->devices[static_cast<std::size_t>(device.member)];
                // The date is handed back as ticks and counts as present only when it is non-zero.
                if (field == DriverField::date) {
                    *ticks = d.date_ticks;
                    return d.date_ticks != 0;
                }
                // Any other field is present only if the properties map holds it.
                auto it = d.properties.find(field);
                if (it == d.properties.end()) return false;
                *text = latin1_to_wide(it->second);
                return true;
            },
            [](DeviceSet, const DeviceRecord& device, const char* name, std::u16string* text) {
                const FakeDevice& d = current->devices[static_cast<std::size_t>(device.member)];
                auto it = d.driver_key.find(name);
                if (it == d.driver_key.end()) return false;
                *text = latin1_to_wide(it->second);
                return true;
            },
            [](const char16_t* service) {
                // The wide service name is turned back to Latin-1 to find it in services.
                auto it = current->services.find(wide_to_latin1(service));
                return it == current->services.end() ? ServiceState{} : it->second;
            },
            [](DeviceSet, const DeviceRecord& device, std::u16string* text) {
                const FakeDevice& d = current->devices[static_cast<std::size_t>(device.member)];
                // The instance read fails when the device has none.
                if (!d.instance) return false;
                *text = *d.instance;
                return true;
            },
        };
    }
};

FakeTree* FakeTree::current = nullptr;

// root(1) - pci(2) - { net(3), usbhub(4) - { mouse(5), keyboard(6), cam(7, ids on its second string) } }
//                 - lonely(8) - only(9)
//         - noid(10, no hardware IDs), nodesc(11, no description)
FakeTree sample_tree() {
    // Handles run from 1 to 11 in member order, so devices[i] has handle i + 1. The tests rely on
    // this: devices[4] is the mouse, devices[3] the hub and devices[5] the keyboard.
    FakeTree t;
    t.devices = {
        {1, 0xFFFF, std::vector<std::string>{"ROOT\\SYSTEM"}, "System"},
        {2, 1, std::vector<std::string>{"PCI\\ROOT"}, "PCI bus"},
        {3, 2, std::vector<std::string>{"PCI\\VEN_8086&DEV_1234", "PCI\\CC_0200"}, "Network adapter"},
        {4, 2, std::vector<std::string>{"USB\\ROOT_HUB"}, "USB hub"},
        {5, 4, std::vector<std::string>{"USB\\VID_1111&PID_0001"}, "Mouse"},
        {6, 4, std::vector<std::string>{"USB\\VID_1111&PID_0002"}, "Keyboard"},
        {7, 4, std::vector<std::string>{"USB\\VID_2222&PID_0003", "USB\\Class_0E"}, "Camera"},
        {8, 2, std::vector<std::string>{"PCI\\LONELY"}, "Lonely bridge"},
        {9, 8, std::vector<std::string>{"PCI\\ONLY_CHILD"}, "Only child"},
        {10, 1, std::nullopt, "No IDs"},
        {11, 1, std::vector<std::string>{"ACPI\\NODESC"}, std::nullopt},
    };
    return t;
}

// Gathers with the default trailing arguments of gather_device_report, then prints the record.
std::string report(FakeTree& tree, const char* pattern, const char* options) {
    DeviceEntryReport record;
    gather_device_report(tree.port(), pattern, options, &record);
    return device_report_text(record);
}

// A matched device prints as its first hardware ID with backslashes and ampersands turned into
// blanks, then its description, each indented by four, then a blank line.
const std::string MOUSE = "    USB VID_1111 PID_0001\n    Mouse\n\n";
const std::string KEYBOARD = "    USB VID_1111 PID_0002\n    Keyboard\n\n";
const std::string CAMERA = "    USB VID_2222 PID_0003\n    Camera\n\n";
const std::string NET = "    PCI VEN_8086 DEV_1234\n    Network adapter\n\n";
const std::string HUB = "    USB ROOT_HUB\n    USB hub\n\n";
const std::string LONELY = "    PCI LONELY\n    Lonely bridge\n\n";
// The line printed for a neighbourhood with no devices in it.
const std::string NOBODY = "    -- nobody --\n\n";

TEST(DeviceReport, OptionsTable) {
    // Each case runs against a fresh sample tree. The cases show that lower-case "p" adds nothing,
    // "P,P" prints the parents once, and "N" means "N0". For the mouse, N1 lists the hub's
    // siblings, and N-1 on the hub lists its children. Each parent level is indented four more
    // than the last.
    const struct {
        const char* pattern;
        const char* options;
        std::string text;
    } cases[] = {
        {"PID_0001", "", "device no.1:\n\n" + MOUSE + "\n\n"},
        {"PID_0001", "p", "device no.1:\n\n" + MOUSE + "\n\n"},
        {"PID_0001", "P",
         "device no.1:\n\n" + MOUSE + "parents:\n\n        USB ROOT_HUB\n        USB hub\n\n"
         "            PCI ROOT\n            PCI bus\n\n                ROOT SYSTEM\n                System\n\n\n\n"},
        {"PID_0001", "P,P",
         "device no.1:\n\n" + MOUSE + "parents:\n\n        USB ROOT_HUB\n        USB hub\n\n"
         "            PCI ROOT\n            PCI bus\n\n                ROOT SYSTEM\n                System\n\n\n\n"},
        {"PID_0001", "N", "device no.1:\n\n" + MOUSE + "neighbourhood lev.0:\n\n" + KEYBOARD + CAMERA + "\n\n"},
        {"PID_0001", "N0", "device no.1:\n\n" + MOUSE + "neighbourhood lev.0:\n\n" + KEYBOARD + CAMERA + "\n\n"},
        {"PID_0001", "N1,N0",
         "device no.1:\n\n" + MOUSE + "neighbourhood lev.1:\n\n" + NET + LONELY + "neighbourhood lev.0:\n\n" +
             KEYBOARD + CAMERA + "\n\n"},
        {"ROOT_HUB", "N-1", "device no.1:\n\n" + HUB + "neighbourhood lev.-1:\n\n" + MOUSE + KEYBOARD + CAMERA + "\n\n"},
        {"PID_0001", "N,P",
         "device no.1:\n\n" + MOUSE + "parents:\n\n        USB ROOT_HUB\n        USB hub\n\n"
         "            PCI ROOT\n            PCI bus\n\n                ROOT SYSTEM\n                System\n\n"
         "neighbourhood lev.0:\n\n" + KEYBOARD + CAMERA + "\n\n"},
        {"PID_0001", "N3", "device no.1:\n\n" + MOUSE + "neighbourhood lev.3:\n\n" + NOBODY + "\n\n"},
        {"PID_0001", "N99", "device no.1:\n\n" + MOUSE + "neighbourhood lev.99:\n\n" + NOBODY + "\n\n"},
        {"ONLY_CHILD", "N0", "device no.1:\n\n    PCI ONLY_CHILD\n    Only child\n\nneighbourhood lev.0:\n\n" + NOBODY + "\n\n"},
        {"PID_000", "",
         "device no.1:\n\n" + MOUSE + "\n\ndevice no.2:\n\n" + KEYBOARD + "\n\ndevice no.3:\n\n" + CAMERA + "\n\n"},
        {"Class_0E", "", "device no.1:\n\n" + CAMERA + "\n\n"},  // matches only the second ID
        {"usb\\vid", "", ""},                                    // case-sensitive
        {"", "P", ""},
        {"NOTHING", "P", ""},
        {"NODESC", "", "device no.1:\n\n    ACPI NODESC\n\n\n"},
    };
    // A fresh tree for each case keeps counters and changes from carrying over between cases.
    for (const auto& c : cases) {
        FakeTree tree = sample_tree();
        EXPECT_EQ(report(tree, c.pattern, c.options), c.text) << c.pattern << " / " << c.options;
    }
}

// ignorecase=1: a pattern in another letter case finds the device, by the
// platform's upper-case table (beyond ASCII too); without it, it does not.
TEST(DeviceReport, PatternsInAnyLetterCase) {
    // A table indexed by character code that gives its upper case; the one non-ASCII entry lets é
    // match É.
    CaseTable table = ascii_case_table();
    table[0xE9] = 0xC9;  // é
    FakeTree tree = sample_tree();
    // Device 12 has its accented ID only on its second string; matches are checked by their first
    // ID, so it shows up as "ACPI\X".
    tree.devices.push_back({12, 1, std::vector<std::string>{"ACPI\\X", "ROOT\\CAF\xC9"}, "Caf\xE9"});
    const struct {
        const char* pattern;
        std::vector<std::string> any_case;  // the first IDs of the devices found with the table
        std::vector<std::string> exact;     // and without it
    } cases[] = {
        {"pid_0001", {"USB\\VID_1111&PID_0001"}, {}},
        {"usb\\vid_1111", {"USB\\VID_1111&PID_0001", "USB\\VID_1111&PID_0002"}, {}},
        {"VID_1111", {"USB\\VID_1111&PID_0001", "USB\\VID_1111&PID_0002"}, {"USB\\VID_1111&PID_0001", "USB\\VID_1111&PID_0002"}},
        {"root\\caf\xE9", {"ACPI\\X"}, {}},
        {"CAF\xC9", {"ACPI\\X"}, {"ACPI\\X"}},
        {"class_0e", {"USB\\VID_2222&PID_0003"}, {}},  // found on the list's second string
        {"pci\\ven_9999", {}, {}},
    };
    for (const auto& c : cases) {
        // Each pattern runs with the case table and with a null table; the null table means the
        // match is case-sensitive.
        for (bool any_case : {true, false}) {
            DeviceEntryReport record;
            // The fifth argument, false, leaves details out; the sixth is the case table or null.
            ASSERT_TRUE(gather_device_report(tree.port(), c.pattern, "", &record, false, any_case ? table.data() : nullptr));
            std::vector<std::string> found;
            // Collects the first hardware ID of each match, in the order found.
            for (const MatchedDevice& m : record.matches) found.push_back(wide_to_latin1(m.device.hardware_id));
            EXPECT_EQ(found, any_case ? c.any_case : c.exact) << c.pattern << " " << any_case;
        }
    }
}

TEST(DeviceReport, NumberingStartsAgainForEveryEntry) {
    FakeTree tree = sample_tree();
    // Gathering twice from the same tree must number from 1 both times; the third match proves
    // both runs counted to 3.
    std::string first = report(tree, "USB\\VID", "");
    std::string second = report(tree, "USB\\VID", "");
    EXPECT_EQ(first, second);
    EXPECT_NE(first.find("device no.3:"), std::string::npos);
}

TEST(DeviceReport, NullPatternOrNoSetPrintsNothing) {
    FakeTree tree = sample_tree();
    CapturedReport capture;
    // report_device returns the number of devices reported: 0 both for a null pattern and for a
    // set that cannot be opened.
    EXPECT_EQ(report_device(tree.port(), nullptr, ""), 0);
    tree.set_available = false;
    EXPECT_EQ(report_device(tree.port(), "USB", ""), 0);
    EXPECT_EQ(capture.both(), "");
}

// The six package lines printed when none of the driver fields can be read.
const std::string UNKNOWN_PACKAGE =
    "    inf     : unknown\n    provider: unknown\n    date    : unknown\n    version : unknown\n"
    "    match id: unknown\n    class   : unknown\n";

TEST(DeviceReport, DetailsOfMatchedDevicesOnly) {
    FakeTree tree = sample_tree();
    FakeDevice& mouse = tree.devices[4];
    mouse.service = "mouhid";
    mouse.status_known = true;
    mouse.status = 0x0000000Au;  // DN_STARTED | DN_DRIVER_LOADED
    // From the expected blocks: ServiceState{3, 4} prints as start "on demand" and status
    // "running"; {4, nullopt} prints as "disabled" and "unknown".
    tree.services["mouhid"] = ServiceState{3, 4};
    FakeDevice& hub = tree.devices[3];
    hub.service = "usbhub";
    hub.status_known = true;
    hub.status = 0x00000400u;    // DN_HAS_PROBLEM
    hub.problem = 28;
    tree.services["usbhub"] = ServiceState{4, std::nullopt};
    // Its service has no binary path, so its block has no file line, and the manager does not know
    // it, so start and status are unknown.
    tree.devices[5].service = "nobinary";  // the keyboard: a service without a binary, unknown to the manager
    mouse.instance = u"USB\\VID_1111&PID_0001\\5&2C1A&0&1";
    hub.instance = u"USB\\ROOT_HUB\\4&10B0&0";
    // The PCI bus only ever appears as a parent, so this instance must never be printed.
    tree.devices[1].instance = u"PCI\\ROOT\\3&0";  // a parent: no details, so no instance line
    DeviceEntryReport record;
    // The trailing true asks for details of each match.
    ASSERT_TRUE(gather_device_report(tree.port(), "USB\\", "P", &record, true));
    // Matches come in member order: hub, mouse, keyboard, camera.
    ASSERT_EQ(record.matches.size(), 4u);  // hub, mouse, keyboard, camera
    // port() switches current back to this tree, so this extra gather leaves the record above
    // untouched.
    EXPECT_EQ(report(tree, "ROOT_HUB", ""), "device no.1:\n\n" + HUB + "\n\n");  // without the switch: as before
    std::string text = device_report_text(record);
    // The driver's line is the file report's: path in a column of 35, a tab, the fields.
    const std::string mouse_block = MOUSE + "    state   : started\n    instance: USB\\VID_1111&PID_0001\\5&2C1A&0&1\n"
                                    "    service : mouhid\n"
                                    "    file    : C:\\drivers\\mouhid.sys              \t6.1.0.0 : unknown : unknown [R]\n" +
                                    UNKNOWN_PACKAGE + "    start   : on demand\n    status  : running\n\n";
    const std::string hub_block = HUB + "    state   : not started, problem 28 (drivers not installed)\n"
                                  "    instance: USB\\ROOT_HUB\\4&10B0&0\n    service : usbhub\n"
                                  "    file    : C:\\drivers\\usbhub.sys              \t6.1.0.0 : unknown : unknown [R]\n" +
                                  UNKNOWN_PACKAGE + "    start   : disabled\n    status  : unknown\n\n";
    const std::string keyboard_block = KEYBOARD + "    state   : unknown\n    instance: unknown\n    service : nobinary\n" +
                                       UNKNOWN_PACKAGE +
                                       "    start   : unknown\n    status  : unknown\n\n";
    // Without a service there are no service lines; the package lines stay.
    const std::string camera_block = CAMERA + "    state   : unknown\n    instance: unknown\n" + UNKNOWN_PACKAGE + "\n";
    // Parents get no details, only the matches do.
    EXPECT_NE(text.find("device no.1:\n\n" + hub_block + "parents:\n\n        PCI ROOT"), std::string::npos) << text;
    EXPECT_NE(text.find("device no.2:\n\n" + mouse_block + "parents:\n\n        USB ROOT_HUB\n        USB hub\n\n        "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("device no.3:\n\n" + keyboard_block + "parents:"), std::string::npos) << text;
    EXPECT_NE(text.find("device no.4:\n\n" + camera_block + "parents:"), std::string::npos) << text;
    // The backslashed form would only appear through an instance line, since hardware IDs print
    // with blanks; so no instance of a parent is ever printed.
    EXPECT_EQ(text.find("PCI\\ROOT"), std::string::npos) << text;
}

// Every text comes exact from the platform's wide form and stays so in the
// record (the JSON prints it). The text shows it in the code page (Latin-1
// on the host) with "?" for a character the code page lacks and for a
// control character: a line break in a value never makes a line of its own.
TEST(DeviceReport, MachineTextsExactInTheRecordOneLineEachInTheText) {
    FakeTree tree = sample_tree();
    // A Cyrillic word, a Latin-1 letter, a control character and a CR LF pair followed by text
    // shaped like a report line.
    const std::u16string description = u"\u041C\u044B\u0448\u044C caf\u00E9\x01\r\nclass   : fake";
    const std::string provider = "A\"B\\C\r\nclass   : fake";
    FakeDevice& mouse = tree.devices[4];
    mouse.wide_description = description;
    mouse.ids = std::vector<std::string>{"USB\\VID_1111&PID_0001\tx"};
    mouse.driver_key = {{"ProviderName", provider}, {"DriverVersion", "1.0\x7f"}};
    mouse.instance = u"USB\\VID_1111&PID_0001\\\u03A9&0\r\nstate   : fake";
    DeviceEntryReport record;
    // Details are asked for so that the driver-key values reach the record.
    ASSERT_TRUE(gather_device_report(tree.port(), "PID_0001", "", &record, true));
    ASSERT_EQ(record.matches.size(), 1u);
    const MatchedDevice& match = record.matches[0];
    // The record keeps every value exactly as read, control characters and all.
    EXPECT_EQ(match.device.description, description);
    EXPECT_EQ(match.device.hardware_id, u"USB\\VID_1111&PID_0001\tx");
    EXPECT_EQ(match.details->package->provider, latin1_to_wide(provider));
    EXPECT_EQ(match.device.instance_id, u"USB\\VID_1111&PID_0001\\\u03A9&0\r\nstate   : fake");
    // The Cyrillic letters and each control character, tab, CR, LF and 0x7F alike, become "?",
    // while é stays as Latin-1. So the embedded "class   : fake" stays on the same line.
    EXPECT_EQ(device_report_text(record),
              "device no.1:\n\n    USB VID_1111 PID_0001?x\n    ???? caf\xE9???class   : fake\n\n"
              "    state   : unknown\n"
              "    instance: USB\\VID_1111&PID_0001\\?&0??state   : fake\n"
              "    inf     : unknown\n    provider: A\"B\\C??class   : fake\n    date    : unknown\n"
              "    version : 1.0?\n    match id: unknown\n    class   : unknown\n\n\n\n");
}

// device_state_text is checked straight on DeviceDetails, without any tree.
TEST(DeviceReport, StatesAndProblemNames) {
    const struct {
        bool known;
        std::uint32_t status, problem;
        const char* text;
    } cases[] = {
        {false, 0, 0, "unknown"},
        {true, 0, 0, "not started"},  // a status without flags is never gathered as known: see below
        {true, 0x0000000Au, 0, "started"},
        {true, 0x00000400u, 22, "not started, problem 22 (disabled)"},
        {true, 0x00000400u, 10, "not started, problem 10 (cannot start)"},
        {true, 0x0000040Au, 43, "started, problem 43 (stopped after reporting problems)"},
        {true, 0x00000400u, 99, "not started, problem 99"},  // no name: the number alone
    };
    // Problem numbers without a name print as the number alone, as 99 does.
    for (const auto& c : cases) {
        DeviceDetails d;
        d.status_known = c.known;
        d.status = c.status;
        d.problem = c.problem;
        EXPECT_EQ(device_state_text(d), c.text);
    }
}

// A call that reports success without any status flag (Wine's writes
// nothing) told nothing: the state is unknown, and no such device is counted
// in trouble, whatever problem number came with it.
TEST(DeviceReport, AnAnswerWithoutAStatusIsNoState) {
    const struct {
        std::uint32_t status, problem;
        const char* state;
        bool in_trouble;
    } cases[] = {
        {0, 0, "unknown", false},
        {0, 28, "unknown", false},
        {0x00000002u, 0, "not started", true},  // DN_DRIVER_LOADED alone: a real answer
        {0x0000000Au, 0, "started", false},
    };
    for (const auto& c : cases) {
        FakeTree tree = sample_tree();
        // devices[4] is the mouse; the fake's status call succeeds with whatever status and
        // problem the case sets.
        tree.devices[4].status_known = true;  // the fake's call succeeds
        tree.devices[4].status = c.status;
        tree.devices[4].problem = c.problem;
        DeviceEntryReport record;
        ASSERT_TRUE(gather_device_report(tree.port(), "PID_0001", "", &record, true));
        ASSERT_EQ(record.matches.size(), 1u);
        // A zero status gives "unknown" even with a problem number, while any flag makes a real
        // state.
        EXPECT_EQ(device_state_text(*record.matches[0].details), c.state) << c.status;
        ProblemDeviceReport problems;
        // The same tree is then checked through the problem-devices gathering.
        ASSERT_TRUE(gather_problem_devices(tree.port(), &problems, false));
        EXPECT_EQ(problems.devices.size(), c.in_trouble ? 1u : 0u) << c.status;
    }
}

TEST(DeviceReport, ServiceBinaryPaths) {
    const struct {
        std::u16string image_path;
        std::u16string full;
    } cases[] = {
        {u"\\SystemRoot\\System32\\drivers\\usbhub.sys", u"C:\\Windows\\System32\\drivers\\usbhub.sys"},
        {u"\\systemroot\\system32\\drivers\\x.sys", u"C:\\Windows\\system32\\drivers\\x.sys"},
        {u"System32\\drivers\\usbhub.sys", u"C:\\Windows\\System32\\drivers\\usbhub.sys"},
        {u"\\??\\C:\\Drivers\\x.sys", u"C:\\Drivers\\x.sys"},
        {u"C:\\windows\\system32\\winedevice.exe", u"C:\\windows\\system32\\winedevice.exe"},
        {u"\"C:\\Program Files\\App\\svc.exe\" -service", u"C:\\Program Files\\App\\svc.exe"},
        {u"C:\\Windows\\system32\\svchost.exe -k netsvcs", u"C:\\Windows\\system32\\svchost.exe"},
        {u"System32\\drivers\\\u03A9mega.sys", u"C:\\Windows\\System32\\drivers\\\u03A9mega.sys"},  // exact
        {u"  ", u""},
        {u"", u""},
    };
    // C:\Windows stands for the system root in every case.
    for (const auto& c : cases) EXPECT_EQ(service_binary_path(c.image_path, u"C:\\Windows"), c.full) << wide_to_latin1(c.image_path);
}

TEST(DeviceReport, TheWalkFillsARecordThatIsPrintedWhole) {
    FakeTree tree = sample_tree();
    tree.devices[6].description.reset();   // the camera: no description
    // Member 5, the keyboard, fails its hardware-ID read.
    tree.devices[5].unreadable_ids = true;  // the keyboard: no lines at all
    tree.devices[5].instance = u"USB\\VID_1111&PID_0002\\5&0";
    tree.devices[3].instance = u"USB\\ROOT_HUB\\4&0";
    DeviceEntryReport record;
    // The options come in as N0, P, N7; the neighbourhoods keep that order in the record.
    ASSERT_TRUE(gather_device_report(tree.port(), "PID_0001", "N0,P,N7", &record));
    ASSERT_EQ(record.matches.size(), 1u);
    const MatchedDevice& mouse = record.matches[0];
    // The record keeps the ID with its backslash and ampersand; only the printed text swaps them
    // for blanks.
    EXPECT_EQ(mouse.device.hardware_id, u"USB\\VID_1111&PID_0001");  // raw; the text makes blanks
    EXPECT_EQ(mouse.device.description, u"Mouse");
    EXPECT_TRUE(mouse.parents_asked);
    ASSERT_EQ(mouse.parents.size(), 3u);
    EXPECT_EQ(mouse.parents[0].hardware_id, u"USB\\ROOT_HUB");
    EXPECT_EQ(mouse.parents[0].instance_id, u"USB\\ROOT_HUB\\4&0");
    EXPECT_EQ(mouse.parents[1].instance_id, std::nullopt);  // the platform gave none
    EXPECT_EQ(mouse.parents[2].hardware_id, u"ROOT\\SYSTEM");
    // Indent grows by four per level: 8 for the hub, 12 for the root.
    EXPECT_EQ(mouse.parents[2].indent, 12);
    ASSERT_EQ(mouse.neighbourhoods.size(), 2u);
    EXPECT_EQ(mouse.neighbourhoods[0].level, 0);
    ASSERT_EQ(mouse.neighbourhoods[0].devices.size(), 2u);
    // The keyboard stays in the list, marked unreadable, and its instance is read all the same.
    EXPECT_FALSE(mouse.neighbourhoods[0].devices[0].readable);
    EXPECT_EQ(mouse.neighbourhoods[0].devices[0].instance_id, u"USB\\VID_1111&PID_0002\\5&0");  // read all the same
    // The camera had its description reset, so the record holds none and the text prints its ID
    // line alone.
    EXPECT_EQ(mouse.neighbourhoods[0].devices[1].description, std::nullopt);
    EXPECT_EQ(mouse.neighbourhoods[1].level, 7);
    // Level 7 reaches past every device, so it is empty and prints as NOBODY.
    EXPECT_TRUE(mouse.neighbourhoods[1].devices.empty());
    // The parents come before the neighbourhoods, whatever the order of the
    // options; an unreadable device prints nothing and still counts as listed.
    EXPECT_EQ(device_report_text(record),
              "device no.1:\n\n" + MOUSE + "parents:\n\n        USB ROOT_HUB\n        USB hub\n\n"
              "            PCI ROOT\n            PCI bus\n\n                ROOT SYSTEM\n                System\n\n"
              "neighbourhood lev.0:\n\n    USB VID_2222 PID_0003\n"
              "neighbourhood lev.7:\n\n" + NOBODY + "\n\n");
    CapturedReport capture;
    // report_device gathers the same record, prints it, and returns its one match.
    EXPECT_EQ(report_device(tree.port(), "PID_0001", "N0,P,N7"), 1);
    EXPECT_EQ(capture.both(), device_report_text(record));
}

TEST(DeviceReport, UnreadableHardwareIdsEndTheSearch) {
    FakeTree tree = sample_tree();
    tree.devices[5].unreadable_ids = true;  // the keyboard
    // The failed read on the keyboard ends the search after the mouse, so the camera is never
    // reported.
    EXPECT_EQ(report(tree, "USB\\VID", ""), "device no.1:\n\n" + MOUSE + "\n\n");
    DeviceRecord current;
    // Starting at member 5, the keyboard, the search hits the failed read and returns -2.
    EXPECT_EQ(find_next_device(tree.port(), &tree, "USB\\VID", &current, 5), -2);
    // An empty pattern returns -3 without a search; starting past the last member returns -1.
    EXPECT_EQ(find_next_device(tree.port(), &tree, "", &current, 0), -3);
    EXPECT_EQ(find_next_device(tree.port(), &tree, "USB", &current, 99), -1);
}

TEST(DeviceReport, ParentOutsideTheSetEndsTheChain) {
    FakeTree tree = sample_tree();
    // Handle 77 belongs to no member, so after the PCI bus the chain has nothing more to print.
    tree.devices[1].parent = 77;  // the PCI bus hangs below a device not in the set
    EXPECT_EQ(report(tree, "PID_0001", "P"),
              "device no.1:\n\n" + MOUSE + "parents:\n\n        USB ROOT_HUB\n        USB hub\n\n"
              "            PCI ROOT\n            PCI bus\n\n\n\n");
}

TEST(DeviceReport, CircularTreesNeverLoop) {
    FakeTree tree = sample_tree();
    // The sample tree's first device is the root, so parent_of(1) answers 1.
    tree.circular_parents = true;  // the root's parent is the root itself
    // N99 must also finish, even though every step upward meets the root again.
    std::string chain = report(tree, "PID_0001", "P,N99");
    // The chain ends where it meets the root again.
    EXPECT_EQ(chain, "device no.1:\n\n" + MOUSE + "parents:\n\n        USB ROOT_HUB\n        USB hub\n\n"
                     "            PCI ROOT\n            PCI bus\n\n                ROOT SYSTEM\n                System\n\n"
                     "neighbourhood lev.99:\n\n" + NOBODY + "\n\n");
}

TEST(DeviceReport, PropertyBufferGrowsToWhatThePlatformAsks) {
    FakeTree tree = sample_tree();
    tree.port();
    // Member 4, handle 5: the mouse.
    DeviceRecord mouse{4, 5};
    std::u16string text;
    // The first read is refused as too short, and the second fills 12 bytes. The text holds the 6
    // units asked for plus one more that the platform never wrote, all zero.
    EXPECT_EQ(get_device_property(tree.port(), &tree, mouse, PROPERTY_DEVICE_DESCRIPTION, &text), 0);
    // The size the platform asked for, 12 bytes, and a unit it is never offered.
    EXPECT_EQ(text, std::u16string(u"Mouse\0\0", 7));
    int reads = tree.property_reads;
    // "Keyboard" with its terminator makes 18 bytes, more than the 14 held, so a first read fails
    // and a second read fills the grown buffer.
    EXPECT_EQ(get_device_property(tree.port(), &tree, DeviceRecord{5, 6}, PROPERTY_DEVICE_DESCRIPTION, &text), 0);
    EXPECT_EQ(tree.property_reads - reads, 2);  // "Keyboard" needs more: asked twice
    EXPECT_EQ(std::u16string(text.c_str()), u"Keyboard");
    reads = tree.property_reads;
    // The buffer now holds 10 units, so one read is enough, and the units past "Mouse" come back
    // zeroed rather than as the rest of "Keyboard".
    EXPECT_EQ(get_device_property(tree.port(), &tree, mouse, PROPERTY_DEVICE_DESCRIPTION, &text), 0);
    EXPECT_EQ(tree.property_reads - reads, 1);  // fits in what "Keyboard" left; nothing of it stays behind
    EXPECT_EQ(text, std::u16string(u"Mouse\0\0\0\0\0", 10));
    // Member 9 is the device without hardware IDs, so its absent list gives -1.
    EXPECT_EQ(get_device_property(tree.port(), &tree, DeviceRecord{9, 10}, PROPERTY_HARDWARE_ID, &text), -1);
    tree.devices[0].unreadable_ids = true;
    // Member 0's read fails outright, which gives -2.
    EXPECT_EQ(get_device_property(tree.port(), &tree, DeviceRecord{0, 1}, PROPERTY_HARDWARE_ID, &text), -2);
}

}  // namespace

namespace {

// Gathers problem devices, failing the test if the device set cannot be opened, then prints the
// record.
std::string problem_text(FakeTree& tree, bool details) {
    ProblemDeviceReport record;
    EXPECT_TRUE(gather_problem_devices(tree.port(), &record, details));
    return problem_devices_text(record);
}

// Marks the device's status as known, so the fake's status call succeeds with these values.
void set_state(FakeDevice& device, std::uint32_t status, std::uint32_t problem = 0) {
    device.status_known = true;
    device.status = status;
    device.problem = problem;
}

TEST(ProblemDevices, ProblemsAndLoadedDriversThatDidNotStart) {
    FakeTree tree = sample_tree();
    // From the cases here: a device is listed when it has a problem, or when it carries a flag
    // without being started, as the keyboard does.
    set_state(tree.devices[0], 0x0000000Au);          // started with its driver: fine
    set_state(tree.devices[1], 0);                    // no driver, not started: fine
    set_state(tree.devices[2], 0x00000400u, 10);      // net
    set_state(tree.devices[3], 0x00000400u, 28);      // hub
    set_state(tree.devices[4], 0x0000040Au, 43);      // mouse: started, yet a problem
    set_state(tree.devices[5], 0x00000002u);          // keyboard: driver loaded, not started
    set_state(tree.devices[7], 0x00000400u, 22);      // lonely
    set_state(tree.devices[9], 0x00000400u, 10);      // no hardware IDs
    // Without details the instance is not printed, so this line must not show in the text below.
    tree.devices[2].instance = u"PCI\\VEN_8086&DEV_1234\\3&0";  // named only with devicedetails=1
    // The camera, the only child and the device without description: no status.
    EXPECT_EQ(problem_text(tree, false),
              "Problem device info\n\n" + NET + "    state   : not started, problem 10 (cannot start)\n\n" + HUB +
                  "    state   : not started, problem 28 (drivers not installed)\n\n" + MOUSE +
                  "    state   : started, problem 43 (stopped after reporting problems)\n\n" + KEYBOARD +
                  "    state   : not started\n\n" + LONELY + "    state   : not started, problem 22 (disabled)\n\n" +
                  "    unknown\n    No IDs\n\n    state   : not started, problem 10 (cannot start)\n\n");
    // One status query per device, eleven in all, whether or not the status is known.
    EXPECT_EQ(tree.status_queries, static_cast<int>(tree.devices.size()));  // one per present device
}

TEST(ProblemDevices, NoneAndNoDeviceList) {
    FakeTree tree = sample_tree();
    set_state(tree.devices[4], 0x0000000Au);
    // With only a started mouse, nothing is in trouble, and the section prints "none".
    EXPECT_EQ(problem_text(tree, true), "Problem device info\n\n    none\n\n");
    tree.set_available = false;
    ProblemDeviceReport record;
    // Gathering fails when the device set cannot be opened, and the section then prints "unknown".
    EXPECT_FALSE(gather_problem_devices(tree.port(), &record, false));
    EXPECT_EQ(problem_devices_section(false, record), "Problem device info\n\n    unknown\n\n");
}

TEST(ProblemDevices, DetailsAddTheDriverBlock) {
    FakeTree tree = sample_tree();
    set_state(tree.devices[3], 0x00000400u, 28);
    tree.devices[3].service = "usbhub";
    // The driver key supplies the inf and version lines, and class_name supplies the class line.
    tree.devices[3].driver_key = {{"InfPath", "usb.inf"}, {"DriverVersion", "10.0.1"}};
    tree.devices[3].class_name = "USB";
    // ServiceState{3, 1} prints as start "on demand" and status "stopped".
    tree.services["usbhub"] = ServiceState{3, 1};
    tree.devices[3].instance = u"USB\\ROOT_HUB\\4&10B0&0";
    EXPECT_EQ(problem_text(tree, true),
              "Problem device info\n\n" + HUB + "    state   : not started, problem 28 (drivers not installed)\n"
              "    instance: USB\\ROOT_HUB\\4&10B0&0\n    service : usbhub\n    file    : C:\\drivers\\usbhub.sys              \t6.1.0.0 : unknown : unknown [R]\n"
              "    inf     : usb.inf\n    provider: unknown\n    date    : unknown\n    version : 10.0.1\n"
              "    match id: unknown\n    class   : USB\n    start   : on demand\n    status  : stopped\n\n");
}

}  // namespace
