#include "device_port_of_run.h"

#include "../../devices/device_port_windows.h"
#include "../../files/file_queries_windows.h"
#include "../file_line/file_line.h"
#include "../../files/file_trust_windows.h"
#include "../../files/wow64_paths_windows.h"

namespace {

// The port's file_line is a plain function: the checks of the run it
// serves are kept here. A run is made once a process.
const FileTrustChecks* driver_file_checks = nullptr;

// A driver binary's line in a device's details: the file report's own line.
// The driver belongs to the 64-bit system, so the 32-bit program looks for
// it in the system's own folders, not in the ones WoW64 shows it.
FileLine driver_file_line(const WideText& path) {
    ScopedString<WideChar> name;
    wide_string_assign(name.get(), path.c_str());
    FileLine line;
    {
        // Only file reads while the redirection is off: the hash, not the
        // signature check, which loads DLLs of its own.
        FileTrustChecks reads;
        if (driver_file_checks) reads.hasher = driver_file_checks->hasher;
        load_file_line_libraries();
        NativeSystemFolders native;
        line = gather_file_line(name.get(), driver_file_checks ? &reads : nullptr);
    }
    if (driver_file_checks && driver_file_checks->signatures && line.found) {
        FileTrustChecks signature;
        signature.signatures = driver_file_checks->signatures;
        line.trust.signature =
            gather_file_trust(signature, openable_path(native_system_alias(line.path)), nullptr).signature;
    }
    return line;
}

}  // namespace

DevicePort device_port_of_run(const ReportRun& run) {
    driver_file_checks = run.file_trust_checks;
    DevicePort port = real_device_port();
    port.file_line = driver_file_line;
    return port;
}
