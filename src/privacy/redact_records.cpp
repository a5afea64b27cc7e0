#include "redact_records.h"

#include "../sections/file_line/file_line_redact.h"
#include "redact_optional.h"

namespace {

// The hardware and instance IDs are the device's identity, which the
// platform makes of bus and vendor numbers, never of a person's or the
// machine's name (a user "root" would otherwise turn every ROOT\ device
// into another).
void redact_listed_device(Redactor& redactor, ListedDevice* device) { redact(redactor, &device->description); }

void redact_device_details(Redactor& redactor, DeviceDetails* details) {
    redact(redactor, &details->service);
    if (details->binary) redact_file_line(redactor, &*details->binary);
    if (details->package) {
        DriverPackage& package = *details->package;
        redact(redactor, &package.inf_path);
        redact(redactor, &package.provider);
        redact(redactor, &package.matching_id);
        redact(redactor, &package.setup_class);
    }
}

}  // namespace

void redact_device_entry(Redactor& redactor, DeviceEntryReport* report) {
    for (MatchedDevice& match : report->matches) {
        redact_listed_device(redactor, &match.device);
        if (match.details) redact_device_details(redactor, &*match.details);
        for (ListedDevice& parent : match.parents) redact_listed_device(redactor, &parent);
        for (Neighbourhood& neighbourhood : match.neighbourhoods)
            for (ListedDevice& device : neighbourhood.devices) redact_listed_device(redactor, &device);
    }
}

void redact_problem_devices(Redactor& redactor, ProblemDeviceReport* report) {
    for (ProblemDevice& problem : report->devices) {
        redact_listed_device(redactor, &problem.device);
        redact_device_details(redactor, &problem.details);
    }
}
