/*
 * Runs the redactor over a listed device's description and over a device's details: its service,
 * its driver file's line when present, and the package's inf path, provider, matching ID and setup
 * class.
 */
#include "device_details_redact.h"

#include "../../privacy/redact_optional.h"
#include "../file_line/file_line_redact.h"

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
