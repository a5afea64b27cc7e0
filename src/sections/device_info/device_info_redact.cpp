/*
 * Redacts every match of one [devices] entry: the matched device, its details when present, each
 * parent and each neighbourhood's devices, through the device_details redactors.
 */
#include "device_info_redact.h"

#include "../device_details/device_details_redact.h"

void redact_device_entry(Redactor& redactor, DeviceEntryReport* report) {
    for (MatchedDevice& match : report->matches) {
        redact_listed_device(redactor, &match.device);
        if (match.details) redact_device_details(redactor, &*match.details);
        for (ListedDevice& parent : match.parents) redact_listed_device(redactor, &parent);
        for (Neighbourhood& neighbourhood : match.neighbourhoods)
            for (ListedDevice& device : neighbourhood.devices) redact_listed_device(redactor, &device);
    }
}
