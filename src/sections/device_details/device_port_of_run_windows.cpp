#include "device_port_of_run.h"

#include "../../devices/device_port_windows.h"
#include "../file_line/native_file_line_windows.h"

namespace {

// The port's file_line is a plain function: the checks of the run it
// serves are kept here. A run is made once a process.
const FileTrustChecks* driver_file_checks = nullptr;

// A driver binary's line in a device's details: the file report's own line.
// The driver belongs to the 64-bit system, so the 32-bit program looks for
// it in the system's own folders, not in the ones WoW64 shows it.
FileLine driver_file_line(const WideText& path) { return native_system_file_line(path, driver_file_checks); }

}  // namespace

DevicePort device_port_of_run(const ReportRun& run) {
    driver_file_checks = run.file_trust_checks;
    DevicePort port = real_device_port();
    port.file_line = driver_file_line;
    return port;
}
